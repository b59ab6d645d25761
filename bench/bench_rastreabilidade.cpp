// What the operator waits for at each side with the traceability hand-off
// on: from the badge typed and Enter to the screen free for the next side
// (identification, save, hand-off, labels), with the service simulator
// answering, down (connection refused) and slow (answers after 1500 ms, past
// the client's 1000 ms bound), against the same saves with no hand-off.
// Side A sends one banda, side B two. Mode 2 adds the quality query at
// identification. Last, the save's own send against the station's queue
// (integracao/envio = fila) with the service down and slow, how long the
// queue takes to empty once the service is back, and the screen's close
// (which waits for the sender thread); then the queue with one item the
// service refuses forever (parked; the others delivered).
//   bench_rastreabilidade [--carcacas N] [--lentas N]
//     --carcacas N  carcasses (sides A and B) per fast scenario (default 30)
//     --lentas N    carcasses per scenario with the service down or slow (default 3)
#include "comum.h"
#include "demobench.h"
#include "classification/tf_classificacaofinal.h"
#include "db/connection.h"
#include "db/query.h"
#include "dbtool/demo.h"
#include "integration/fila.h"
#include "session/globallibrary.h"
#include "simulators/servicosimulado.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <cmath>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>
#include <algorithm>
#include <cstdio>

using namespace korva;
using bench::percentil;
using namespace korva::classificacao;

namespace {

struct Medidas {
    QList<double> ms;
    int naoGravadas = 0, semEtiqueta = 0, mensagens = 0;
    qint64 comandos = 0, linhasLog = 0;
};

void imprime(const QString &rotulo, const Medidas &m)
{
    const int n = int(m.ms.size());
    std::printf("  %s n=%-3d mediana %8.1f ms  p99 %8.1f ms  máx %8.1f ms  %5.1f comandos  %3.1f linhas de log%s\n",
                qPrintable(rotulo.leftJustified(44)), n, percentil(m.ms, 50), percentil(m.ms, 99), percentil(m.ms, 100), n ? double(m.comandos) / n : 0.0,
                n ? double(m.linhasLog) / n : 0.0,
                m.naoGravadas + m.semEtiqueta + m.mensagens
                    ? qPrintable(QStringLiteral("  (INESPERADO: %1 não gravadas, %2 sem etiqueta, %3 mensagens)")
                                     .arg(m.naoGravadas)
                                     .arg(m.semEtiqueta)
                                     .arg(m.mensagens))
                    : "");
}

class Bancada {
public:
    Bancada()
    {
        hoje = db::fromDelphiDate(Global_Library->DataHoraServidor()).date();
        estacao = Global_Library->NomeEstacaoTrabalho();
        const dbtool::OpcoesDemo o = bench::opcoesDemo(ecotrace, ia);
        dbtool::gerarDemo(fx(), o);
        // A keyboard reader, and label printers that write into files.
        fx().exec(QStringLiteral("UPDATE KORVA_PCP.PARAMETRO_BALANCA SET TIPO_LEITOR = 'K', PORTA_IMPRESSORA_1 = 'LPT1' WHERE ESTACAO = :E"),
                  {{QStringLiteral("E"), estacao}});
        for (const QString &porta : {QStringLiteral("LPT1"), QStringLiteral("LPT2")})
            sessao.configurar(QStringLiteral("portas/") + porta, impressora(porta));
        // The chamber destination check asks the operator on the first save of
        // a screen whose address list is still open; its questions are not
        // what is measured here.
        fx().exec(QStringLiteral("UPDATE KORVA_PEC.PARAMETROS SET VALIDA_DESTINO_CAMARA = 0 WHERE CODIGO_EMPRESA = 1"));
        // Room at the demo's addresses for every side the scenarios save.
        fx().exec(QStringLiteral("UPDATE KORVA_MAT.ENDERECO_ALMOXARIFADO SET NUMERO_POSICOES = 100000"));
        ui::TesteDialogos::ativar();
        db::Query q(fx().conexao(), QStringLiteral("SELECT SUBSTR(CRACHA, 1, 4) C FROM KORVA_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 "
                                                   "AND DATA_ABATE = :D AND NVL(CLASSIFICADO, 0) = 0 AND NVL(CLASSIFICADO_BANDA_B, 0) = 0 "
                                                   "ORDER BY SEQUENCIA_ABATE"));
        q.bind(QStringLiteral("D"), hoje, db::FieldType::DateTime);
        q.open();
        for (int r = 0; r < q.recordCount(); ++r)
            livres << q.valueAt(r, QStringLiteral("C")).toString();
    }

    dbtool::Fixture &fx() { return sessao.fx(); }
    QString impressora(const QString &porta) const { return sessao.pastaTemporaria() + QStringLiteral("/impressora_") + porta; }

    // One scenario: a screen opened with the settings of the moment, then
    // sides A and B of `carcacas` carcasses, each typed and saved with F9.
    void cenario(const QString &nome, int carcacas)
    {
        Medidas a, b;
        auto t = ui::TCF_Global_Form7::cria<TF_ClassificacaoFinal>();
        t->show();
        QApplication::setActiveWindow(t.get());
        QApplication::processEvents();
        t->TimerClassificados->stop();
        t->TimerFocoAutomatico->stop();
        for (int i = 0; i < carcacas && !livres.isEmpty(); ++i) {
            const QString cracha = livres.takeFirst();
            grava(*t, cracha, QStringLiteral("A"), a);
            grava(*t, cracha, QStringLiteral("B"), b);
        }
        imprime(nome + QStringLiteral(", lado A"), a);
        imprime(nome + QStringLiteral(", lado B"), b);
    }

    void configurar(const QString &chave, const QString &valor) { sessao.configurar(chave, valor); }

    // A screen open until the station's queue is empty: how long that took
    // and how long the screen's close waited for the sender.
    void esvazia()
    {
        QElapsedTimer relogio;
        relogio.start();
        auto t = ui::TCF_Global_Form7::cria<TF_ClassificacaoFinal>();
        t->show();
        QApplication::processEvents();
        t->TimerClassificados->stop();
        t->TimerFocoAutomatico->stop();
        const int antes = integracao::estadoFila().pendentes;
        integracao::FilaRastreabilidade fila(integracao::arquivoFila());
        while (!fila.pendentes().isEmpty() && relogio.elapsed() < 600000)
            QTest::qWait(50);
        const double esvaziou = relogio.nsecsElapsed() / 1e6;
        relogio.restart();
        t->close();
        const double fechou = relogio.nsecsElapsed() / 1e6;
        std::printf("  fila com %d pendentes esvaziada em %.0f ms depois da volta do serviço; fechar a tela esperou o remetente %.1f ms\n",
                    antes, esvaziou, fechou);
        std::printf("  no arquivo: %d enviados (últimos 30 dias), %d recusados\n", int(fila.enviados(1000000).size()),
                    int(fila.recusados().size()));
    }

    // The slaughter sequence of the next carcass a scenario will save.
    int proximaSequencia()
    {
        return livres.isEmpty() ? 0
                                : fx().scalar(QStringLiteral("SELECT MIN(SEQUENCIA_ABATE) FROM KORVA_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 "
                                                             "AND DATA_ABATE = :D AND SUBSTR(CRACHA, 1, 4) = :C"),
                                              {{QStringLiteral("D"), hoje}, {QStringLiteral("C"), livres.first()}})
                                      .toInt();
    }

    sim::ServicoEmThread ecotrace{sim::TipoServico::EcoTrace};
    sim::ServicoEmThread ia{sim::TipoServico::ClassificacaoIA};

private:
    qint64 linhasDeLog() { return fx().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.INTEGRACAO_LOG")).toLongLong(); }

    void grava(TF_ClassificacaoFinal &t, const QString &cracha, const QString &banda, Medidas &m)
    {
        db::Connection &c = Global_Library->DBXConnection;
        ui::TesteDialogos::limpar();
        const qint64 etiquetas = QFileInfo(impressora(QStringLiteral("LPT1"))).size();
        const qint64 log = linhasDeLog();
        t.EditCracha->setFocus();
        t.EditCracha->setText(cracha + hoje.toString(QStringLiteral("ddMMyyyy")) + banda);
        const quint64 comandos = c.statementCount();
        QElapsedTimer relogio;
        relogio.start();
        ui::protegido(&t, [&] {
            t.IdentificaCarcaca();
            t.B_GravaClick();
        });
        const double ms = relogio.nsecsElapsed() / 1e6;
        m.comandos += qint64(c.statementCount() - comandos);
        const QString coluna = banda == u"B" ? QStringLiteral("CLASSIFICADO_BANDA_B") : QStringLiteral("CLASSIFICADO");
        const bool gravou = fx().scalar(QStringLiteral("SELECT NVL(MAX(%1), 0) FROM KORVA_PEC.REGISTRO_ABATE WHERE CODIGO_EMPRESA = 1 "
                                                       "AND DATA_ABATE = :D AND SUBSTR(CRACHA, 1, 4) = :C")
                                            .arg(coluna),
                                        {{QStringLiteral("D"), hoje}, {QStringLiteral("C"), cracha}})
                                .toInt()
            == 1;
        if (!gravou) {
            ++m.naoGravadas;
            for (const auto &d : ui::TesteDialogos::mostrados())
                std::printf("    %s%s: %s\n", qPrintable(cracha), qPrintable(banda), qPrintable(d.texto));
            return;
        }
        m.ms << ms;
        m.linhasLog += linhasDeLog() - log;
        if (QFileInfo(impressora(QStringLiteral("LPT1"))).size() <= etiquetas)
            ++m.semEtiqueta;
        m.mensagens += int(ui::TesteDialogos::mostrados().size());
    }

    teste::SessaoTeste sessao;
    QDate hoje;
    QString estacao;
    QStringList livres;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("carcacas"), QStringLiteral("Carcaças por cenário rápido."), QStringLiteral("N"), QStringLiteral("30")});
    p.addOption({QStringLiteral("lentas"), QStringLiteral("Carcaças por cenário com o serviço fora do ar ou lento."), QStringLiteral("N"),
                 QStringLiteral("3")});
    p.addOption({QStringLiteral("fila"), QStringLiteral("Carcaças por cenário da fila com o serviço fora do ar ou lento."), QStringLiteral("N"),
                 QStringLiteral("10")});
    p.process(app);
    const int carcacas = p.value(QStringLiteral("carcacas")).toInt();
    const int lentas = p.value(QStringLiteral("lentas")).toInt();
    const int naFila = p.value(QStringLiteral("fila")).toInt();

    Bancada bancada;
    auto modo = [&](sim::ServicoEmThread &s, bool fora, int atrasoMs) {
        sim::ModoSimulador m;
        m.fora = fora;
        m.atrasoMs = atrasoMs;
        s.servico().defineModo(m);
    };
    auto nomeApi = [&](const QString &nome) {
        bancada.fx().exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET NOME = :N WHERE ID_INTEGRACAO_API = 1"), {{QStringLiteral("N"), nome}});
    };
    auto modoIA = [&](int m) {
        bancada.fx().exec(QStringLiteral("UPDATE KORVA_PEC.PARAMETROS SET UTILIZA_CLASS_AUTO_CARCACA = :M WHERE CODIGO_EMPRESA = 1"),
                          {{QStringLiteral("M"), m}});
    };

    std::printf("Espera do operador por lado, do crachá à tela livre (gravação, rastreabilidade e etiquetas), empresa 1:\n");
    bancada.cenario(QStringLiteral("aquecimento"), 2);
    nomeApi(QStringLiteral("SEM ECOTRACE"));
    bancada.cenario(QStringLiteral("sem rastreabilidade"), carcacas);
    nomeApi(QStringLiteral("ECOTRACE"));
    bancada.cenario(QStringLiteral("simulador respondendo"), carcacas);
    modo(bancada.ecotrace, true, 0);
    bancada.cenario(QStringLiteral("serviço fora do ar"), lentas);
    modo(bancada.ecotrace, false, 1500);
    bancada.cenario(QStringLiteral("serviço lento (1500 ms)"), lentas);
    modo(bancada.ecotrace, false, 0);

    std::printf("\nClassificação automática modo 2 (consulta da qualidade na identificação):\n");
    modoIA(2);
    bancada.cenario(QStringLiteral("IA e rastreabilidade respondendo"), carcacas);
    modo(bancada.ia, true, 0);
    bancada.cenario(QStringLiteral("IA fora do ar (qualidade padrão)"), lentas);
    modo(bancada.ia, false, 1500);
    bancada.cenario(QStringLiteral("IA lenta (1500 ms, qualidade padrão)"), lentas);
    modo(bancada.ia, false, 0);
    modoIA(0);

    std::printf("\nEnvio na gravação (imediato) contra a fila da estação (fila; pausas de 500 ms a 2000 ms):\n");
    bancada.configurar(QStringLiteral("integracao/fila_pausa_ms"), QStringLiteral("500"));
    bancada.configurar(QStringLiteral("integracao/fila_pausa_max_ms"), QStringLiteral("2000"));
    modo(bancada.ecotrace, true, 0);
    bancada.configurar(QStringLiteral("integracao/envio"), QStringLiteral("imediato"));
    bancada.cenario(QStringLiteral("imediato, serviço fora do ar"), lentas);
    bancada.configurar(QStringLiteral("integracao/envio"), QStringLiteral("fila"));
    bancada.cenario(QStringLiteral("fila, serviço fora do ar"), naFila);
    modo(bancada.ecotrace, false, 1500);
    bancada.configurar(QStringLiteral("integracao/envio"), QStringLiteral("imediato"));
    bancada.cenario(QStringLiteral("imediato, serviço lento (1500 ms)"), lentas);
    bancada.configurar(QStringLiteral("integracao/envio"), QStringLiteral("fila"));
    bancada.cenario(QStringLiteral("fila, serviço lento (1500 ms)"), naFila);
    modo(bancada.ecotrace, false, 0);
    bancada.esvazia();
    bancada.cenario(QStringLiteral("fila, simulador respondendo"), carcacas);
    bancada.esvazia();

    // One item the service refuses forever (a 200 with "success" false): it
    // is parked, the others go, and the save does not wait for any of it.
    std::printf("\nFila com um item recusado para sempre (a primeira carcaça do cenário):\n");
    {
        sim::ModoSimulador m;
        m.recusaSequencia = bancada.proximaSequencia();
        bancada.ecotrace.servico().defineModo(m);
    }
    bancada.cenario(QStringLiteral("fila, um item recusado"), carcacas);
    bancada.esvazia();
    {
        sim::ModoSimulador m;
        m.recusaSequencia = bancada.proximaSequencia();
        m.recusaStatus = 422;
        bancada.ecotrace.servico().defineModo(m);
    }
    bancada.cenario(QStringLiteral("fila, um item com erro 422 em toda rodada"), carcacas);
    bancada.esvazia();
    return 0;
}
