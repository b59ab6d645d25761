// Memory over a long day at one station: company 2's whole carcasses read
// one after another through the real screen (badge typed, Enter, the save
// the identification makes), labels to files, the services on loopback.
// Every --passo sides it prints the process's resident memory (after the
// allocator hands freed pages back), the heap in use and SQLite's own
// memory; at the end, the growth per 1,000 sides after the first --passo
// (the warm-up: caches and the first pages of each table).
//   bench_memoria [--lados 600] [--passo 100]
#include "comum.h"
#include "demobench.h"
#include "memoria.h"
#include "classification/tf_classificacaofinal.h"
#include "db/query.h"
#include "dbtool/demo.h"
#include "dbtool/linha.h"
#include "session/globallibrary.h"
#include "simulators/servicosimulado.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPixmapCache>
#include <QTimer>
#include <cstdio>
#include <sqlite3.h>


using namespace korva;
using classificacao::TF_ClassificacaoFinal;

namespace {

struct Medida {
    long rss = -1, heap = -1;
    long long sqlite = 0;
};

Medida mede()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QPixmapCache::clear(); // the toolkit's drawing cache, bounded by Qt
    Medida m;
    m.rss = bench::memoriaResidenteKiB();
    m.heap = bench::heapEmUsoKiB();
    m.sqlite = sqlite3_memory_used() / 1024;
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int lados = bench::opcao(args, "--lados", 600);
    const int passo = bench::opcao(args, "--passo", 100);

    sim::ServicoEmThread ecotrace{sim::TipoServico::EcoTrace};
    sim::ServicoEmThread ia{sim::TipoServico::ClassificacaoIA};
    teste::SessaoTeste sessao;
    dbtool::OpcoesDemo o = bench::opcoesDemo(ecotrace, ia);
    o.carcacasEmpresa2 = lados;
    o.portaEmpresa2 = QStringLiteral("LPT1");
    dbtool::gerarDemo(sessao.fx(), o);
    sessao.fx().exec(QStringLiteral("UPDATE KORVA_PCP.PARAMETRO_BALANCA SET TIPO_LEITOR = 'K' WHERE ESTACAO = :E"),
                     {{QStringLiteral("E"), o.estacao}});
    for (const QString &porta : {QStringLiteral("LPT1"), QStringLiteral("LPT2")})
        sessao.configurar(QStringLiteral("portas/") + porta, sessao.pastaTemporaria() + QStringLiteral("/impressora_") + porta);
    ui::TesteDialogos::ativar();

    // What the reader sends for each free carcass of company 2, in line order.
    QStringList codigos;
    for (const dbtool::LadoLivre &l : dbtool::ladosLivres(sessao.fx(), 2, o.dia, lados))
        codigos << l.codigo;

    Global_Library->SetEmpresa(2);
    auto t = ui::TCF_Global_Form7::cria<TF_ClassificacaoFinal>();
    t->show();
    QApplication::processEvents();
    t->TimerFocoAutomatico->stop();

    std::printf("%8s %12s %12s %12s %8s %10s\n", "lados", "RSS (KiB)", "heap (KiB)", "sqlite (KiB)", "caixas", "na lista");
    Medida base;
    int feitos = 0;
    for (const QString &codigo : codigos) {
        ui::TesteDialogos::limpar();
        // The simulators keep what they received: not the station's memory.
        ecotrace.servico().limpaRequisicoes();
        ia.servico().limpaRequisicoes();
        t->EditCracha->setFocus();
        t->EditCracha->setText(codigo);
        ui::protegido(t.get(), [&] { t->IdentificaCarcaca(); });
        QCoreApplication::processEvents();
        ++feitos;
        if (feitos % passo == 0 || feitos == codigos.size()) {
            const Medida m = mede();
            if (feitos == passo)
                base = m;
            // The screen's list of classified sides not yet weighed: nothing
            // weighs here, so it holds every side of the run.
            std::printf("%8d %12ld %12ld %12lld %8lld %10d\n", feitos, m.rss, m.heap, m.sqlite,
                        (long long)ui::TesteDialogos::mostrados().size(),
                        t->CDS_CarcacasClassificadas.isOpen() ? t->CDS_CarcacasClassificadas.recordCount() : 0);
            std::fflush(stdout);
            if (feitos == codigos.size() && feitos > passo) {
                const double k = 1000.0 / (feitos - passo);
                std::printf("por 1.000 lados (depois dos primeiros %d): RSS %+.0f KiB, heap %+.0f KiB, sqlite %+.0f KiB\n", passo,
                            (m.rss - base.rss) * k, (m.heap - base.heap) * k, double(m.sqlite - base.sqlite) * k);
            }
        }
    }
    return 0;
}
