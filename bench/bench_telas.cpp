// A host that opens and closes the classification screen all day: it loads
// the library by path, connects, then opens the screen (not modal) and closes
// it as the operator would, N times, on the demo day with the serial reader
// on a pty. Prints the process's memory and live widgets before and after.
//   bench_telas [--vezes 200] [--aquecimento 10] [--biblioteca CAMINHO]
#include "memoria.h"
#include "comum.h"
#include "dbtool/demo.h"
#include "devices/parpty.h"
#include "support/sessaoteste.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLibrary>
#include <QPixmapCache>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <sqlite3.h>


using namespace korva;
using namespace korva::bench;

namespace {

void esvaziaLaco()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QWidget *telaAberta()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_ClassificacaoFinal") && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray estacao = "ESTACAO-BENCH";
    qputenv("ClientName", estacao);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int vezes = bench::opcao(args, "--vezes", 200);
    const int aquecimento = bench::opcao(args, "--aquecimento", 10);
    const QString caminho = bench::opcao(args, "--biblioteca", QStringLiteral(KORVA_BIBLIOTECA));

    teste::SessaoTeste sessao;
    dbtool::OpcoesDemo o;
    o.dia = QDate::currentDate();
    o.estacao = QString::fromLatin1(estacao);
    dbtool::gerarDemo(sessao.fx(), o);
    teste::ParPty pty;
    sessao.configurar(QStringLiteral("portas/COM5"), pty.estacao());
    // The library finds its settings as a plant's host leaves them.
    qputenv("KORVA_CONFIG", sessao.arquivoConfiguracao().toLocal8Bit());

    QLibrary lib(caminho);
    if (!lib.load()) {
        std::fprintf(stderr, "biblioteca: %s\n", qPrintable(lib.errorString()));
        return 1;
    }
    auto dbSync = reinterpret_cast<void (*)(int, int, const char *)>(lib.resolve("DBSyncXE"));
    auto abrir = reinterpret_cast<void (*)(int, unsigned char)>(lib.resolve("Ex_F_ClassificacaoFinal"));
    auto libExit = reinterpret_cast<void (*)()>(lib.resolve("LibExit"));
    auto ultimoErro = reinterpret_cast<const char *(*)()>(lib.resolve("UltimoErro"));
    if (!dbSync || !abrir || !libExit || !ultimoErro)
        return 1;
    const QByteArray texto = QStringLiteral("SERVER NAME=%1\nUSER NAME=%2\nPASSWORD=%3\nDEFAULT COMPANY=1")
                                 .arg(sessao.banco().servidor(), sessao.banco().cred().usuario, sessao.banco().cred().senha)
                                 .toLocal8Bit();
    dbSync(0, 0, texto.constData());
    if (*ultimoErro()) {
        std::fprintf(stderr, "DBSyncXE: %s\n", ultimoErro());
        return 1;
    }

    // A box the screen might raise would stop the run: it is closed and counted.
    int caixas = 0;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            ++caixas;
            m->close();
        }
    });
    vigia.start(50);

    // The toolkit's drawing cache (QPixmapCache, bounded by Qt at 10 MiB)
    // fills with each new window's pieces: measured with it and without it.
    struct Medida {
        long rss, heap, heapSemCache;
        qint64 sqlite;
        int widgets;
    };
    auto mede = [] {
        esvaziaLaco();
        Medida m;
        m.rss = memoriaResidenteKiB();
        m.heap = heapEmUsoKiB();
        m.sqlite = sqlite3_memory_used() / 1024;
        m.widgets = int(QApplication::allWidgets().size());
        QPixmapCache::clear();
        m.heapSemCache = heapEmUsoKiB();
        return m;
    };
    Medida antes{};
    QElapsedTimer relogio;
    for (int i = 0; i < aquecimento + vezes; ++i) {
        if (i == aquecimento) {
            antes = mede();
            relogio.start();
        }
        abrir(0, 0);
        if (*ultimoErro()) {
            std::fprintf(stderr, "Ex_F_ClassificacaoFinal: %s\n", ultimoErro());
            return 1;
        }
        esvaziaLaco();
        QWidget *tela = telaAberta();
        if (!tela) {
            std::fprintf(stderr, "a tela não abriu (abertura %d)\n", i + 1);
            return 1;
        }
        tela->close(); // the operator's close button
        esvaziaLaco();
    }
    const double segundos = relogio.elapsed() / 1000.0;
    const Medida depois = mede();
    auto linha = [&](const char *nome, double a, double d) {
        std::printf("%s: antes %.1f MiB, depois %.1f MiB, diferença %+.1f MiB (%+.1f KiB por abertura)\n", nome, a / 1024.0,
                    d / 1024.0, (d - a) / 1024.0, (d - a) / vezes);
    };
    std::printf("%d aberturas e fechamentos da tela (após %d de aquecimento), %.1f s\n", vezes, aquecimento, segundos);
    linha("memória residente", antes.rss, depois.rss);
    linha("heap em uso", antes.heap, depois.heap);
    linha("heap em uso sem o cache de desenho do Qt", antes.heapSemCache, depois.heapSemCache);
    linha("banco embarcado (sqlite)", double(antes.sqlite), double(depois.sqlite));
    std::printf("widgets vivos: antes %d, depois %d; caixas de mensagem fechadas: %d\n", antes.widgets, depois.widgets, caixas);
    libExit();
    return 0;
}
