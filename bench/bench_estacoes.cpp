// Two stations saving at the same moment on one embedded database, each
// with its own connection in its own thread: pairs of saves started
// together, each save followed by its printer marks. Prints, per station,
// saves per minute, the wait of each save (median, p99, maximum) and the
// saves refused because the other station held the database.
//   bench_estacoes [--pares 100] [--limite-ms 10000]
#include "db/embedded/engine.h"
#include "support/duasestacoes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSemaphore>
#include <algorithm>
#include <cstdio>

using namespace korva;

namespace {

QString opcao(const QStringList &args, const QString &nome, const QString &padrao)
{
    const int i = args.indexOf(nome);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : padrao;
}

double percentil(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min<qsizetype>(v.size() - 1, qsizetype(p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int pares = opcao(args, QStringLiteral("--pares"), QStringLiteral("100")).toInt();
    const int limite = opcao(args, QStringLiteral("--limite-ms"), QStringLiteral("10000")).toInt();
    db::EmbeddedEngine::setLimiteEsperaMs(limite);

    teste::BancoTeste banco;
    teste::preparaDuasEstacoes(banco, 2 * pares);
    QSemaphore largada[2];
    QSemaphore chegada;
    QList<double> esperas[2];
    int recusas[2] = {0, 0};
    qint64 duracao[2] = {0, 0};
    auto estacao = [&](int n) {
        return [&, n] {
            auto c = banco.conectar();
            QElapsedTimer total;
            for (int i = 0; i < pares; ++i) {
                largada[n].acquire();
                if (i == 0)
                    total.start();
                QElapsedTimer t;
                t.start();
                try {
                    teste::gravaLado(*c, 1 + 2 * i + n);
                    teste::marcaImpressao(*c, 1 + 2 * i + n);
                } catch (const Erro &) {
                    ++recusas[n];
                }
                esperas[n] << double(t.nsecsElapsed()) / 1e6;
                chegada.release();
            }
            duracao[n] = total.elapsed();
        };
    };
    teste::Estacao a(estacao(0)), b(estacao(1));
    a.start();
    b.start();
    for (int i = 0; i < pares; ++i) {
        largada[0].release();
        largada[1].release();
        chegada.acquire(2);
    }
    a.wait();
    b.wait();

    std::printf("%d pares de gravações simultâneas, limite de espera %d ms\n", pares, limite);
    std::printf("%-10s %14s %12s %10s %10s %9s\n", "estação", "gravações/min", "mediana ms", "p99 ms", "máximo ms", "recusas");
    for (int n : {0, 1})
        std::printf("%-10d %14.0f %12.1f %10.1f %10.1f %9d\n", n + 1,
                    duracao[n] > 0 ? (pares - recusas[n]) * 60000.0 / double(duracao[n]) : 0.0, percentil(esperas[n], 0.5),
                    percentil(esperas[n], 0.99), percentil(esperas[n], 1.0), recusas[n]);
    return 0;
}
