// Two stations saving at the same moment on one embedded database, each
// with its own connection in its own thread: pairs of saves started
// together, each save followed by its printer marks. Prints, per station,
// saves per minute, the wait of each save (median, p99, maximum) and the
// saves refused because the other station held the database.
//   bench_estacoes [--pares 100] [--limite-ms 10000] [--empresa 2|1]
//                  [--pergunta-ms 0 [--pergunta-na-transacao]]
// --empresa 2: two carcasses of a lot; 1: side A of a carcass at station 1,
// its side B at station 2. --pergunta-ms: station 1 asks the chamber's
// question for that long at each save, before its transaction (as the screen
// does) or, with --pergunta-na-transacao, inside it (as it did before).
#include "comum.h"
#include "db/embedded/engine.h"
#include "support/duasestacoes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

using namespace korva;
using bench::percentil;

namespace {

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int pares = bench::opcao(args, "--pares", 100);
    const int limite = bench::opcao(args, "--limite-ms", 10000);
    const int empresa = bench::opcao(args, "--empresa", 2) == 1 ? 1 : 2;
    const int perguntaMs = bench::opcao(args, "--pergunta-ms", 0);
    const bool naTransacao = args.contains(QStringLiteral("--pergunta-na-transacao"));
    db::EmbeddedEngine::setLimiteEsperaMs(limite);

    teste::BancoTeste banco;
    teste::preparaDuasEstacoes(banco, 2 * pares);
    QList<double> esperas[2];
    int recusas[2] = {0, 0};
    QElapsedTimer inicio[2];
    qint64 duracao[2] = {0, 0};
    teste::paresSimultaneos(banco, pares, [&](db::Connection &c, int n, int par) {
        const teste::LadoDoPar lado = teste::ladoDoPar(empresa, par, n);
        if (!inicio[n].isValid())
            inicio[n].start();
        // The operator's answer is not the station's wait.
        const bool pergunta = n == 0 && perguntaMs > 0;
        if (pergunta && !naTransacao)
            QThread::msleep(perguntaMs);
        QElapsedTimer t;
        t.start();
        qint64 respondendo = 0;
        try {
            teste::gravaBanda(c, lado.id, lado.banda, [&] {
                if (pergunta && naTransacao) {
                    QElapsedTimer r;
                    r.start();
                    QThread::msleep(perguntaMs);
                    respondendo = r.nsecsElapsed();
                }
            });
            teste::marcaImpressao(c, lado.id);
        } catch (const Erro &) {
            ++recusas[n];
        }
        esperas[n] << double(t.nsecsElapsed() - respondendo) / 1e6;
        duracao[n] = inicio[n].elapsed();
    });

    std::printf("%d pares de gravações simultâneas (empresa %d), limite de espera %d ms", pares, empresa, limite);
    if (perguntaMs > 0)
        std::printf(", pergunta da câmara de %d ms na estação 1 %s", perguntaMs, naTransacao ? "dentro da transação" : "antes da transação");
    std::printf("\n");
    std::printf("%-10s %14s %12s %10s %10s %9s\n", "estação", "gravações/min", "mediana ms", "p99 ms", "máximo ms", "recusas");
    for (int n : {0, 1})
        std::printf("%-10d %14.0f %12.1f %10.1f %10.1f %9d\n", n + 1,
                    duracao[n] > 0 ? (pares - recusas[n]) * 60000.0 / double(duracao[n]) : 0.0, percentil(esperas[n], 50),
                    percentil(esperas[n], 99), percentil(esperas[n], 100), recusas[n]);
    return 0;
}
