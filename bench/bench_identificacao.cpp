// Time from a badge packet's carriage return to the located record on the
// screen, on the demo day and, with --dias N, on N days of history.
//   bench_identificacao [--dias 365] [--leituras 200]
#include "comum.h"
#include "classification/tf_classificacaofinal.h"
#include "db/query.h"
#include "dbtool/demo.h"
#include "devices/parpty.h"
#include "devices/portaleitor.h"
#include "session/globallibrary.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>

using namespace korva;
using bench::percentil;

int main(int argc, char **argv)
{
    // The offscreen platform lets the screen run with no display; it must be set before the
    // QApplication is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // With the default of 0 no history is generated, and the readings run against the demo day
    // alone.
    const int dias = bench::opcao(args, "--dias", 0);
    const int leituras = bench::opcao(args, "--leituras", 200);

    teste::SessaoTeste sessao;
    // The demo day, the badge codes and the UPDATE below all use this one date, so every code
    // points at a record of the same day.
    const QDate hoje = db::fromDelphiDate(Global_Library->DataHoraServidor()).date();
    dbtool::OpcoesDemo o;
    o.dia = hoje;
    o.estacao = Global_Library->NomeEstacaoTrabalho();
    dbtool::gerarDemo(sessao.fx(), o);
    QElapsedTimer t;
    if (dias > 0) {
        t.start();
        // The history is timed on its own, so its generation never counts in the reading times.
        dbtool::gerarHistorico(sessao.fx(), hoje, dias, 400);
        std::printf("histórico de %d dias gerado em %.1f s\n", dias, t.elapsed() / 1000.0);
    }
    // Many carcasses waiting today, so every reading finds a different one.
    sessao.fx().exec(QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO = 0, CLASSIFICADO_BANDA_B = 0 WHERE DATA_ABATE = :D"),
                     {{QStringLiteral("D"), hoje}});
    teste::ParPty pty;
    // The pty's station end is set as COM5, so the screen's reader opens the pty.
    sessao.configurar(QStringLiteral("portas/COM5"), pty.estacao());
    ui::TesteDialogos::ativar();

    auto tela = ui::TCF_Global_Form7::cria<classificacao::TF_ClassificacaoFinal>();
    tela->show();
    QApplication::setActiveWindow(tela.get());
    // Waits at most 100 rounds of up to 20 ms for the reader to open; if it never opens, the run
    // goes on and each serial reading below ends at its 2000 ms bound.
    for (int i = 0; i < 100 && !tela->ComPortLeitor->aberta(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    tela->EditCracha->setFocus();
    QCoreApplication::processEvents();

    // 1. The handler alone: packet in, record shown.
    QList<double> handler, serial;
    // The statements run during the loop, divided by the reading count, give the commands per
    // reading.
    const quint64 antes = Global_Library->DBXConnection.statementCount();
    for (int i = 0; i < leituras; ++i) {
        // seq cycles through 1..300: i = 0 gives code "1001" + date + "A", and i = 300 reads
        // sequence 1 again.
        const int seq = 1 + i % 300;
        const QString codigo = QStringLiteral("%1").arg(1000 + seq) + hoje.toString(QStringLiteral("ddMMyyyy")) + u'A';
        t.start();
        tela->DataPacketLeitorPacket(codigo);
        handler << t.nsecsElapsed() / 1e6;
        // A miss is only printed; its time stays in the list.
        if (tela->DBEditSequencialAbate->text() != QString::number(seq))
            std::printf("leitura %d não localizou a sequência %d\n", i, seq);
    }
    const double comandos = double(Global_Library->DBXConnection.statementCount() - antes) / leituras;

    // 2. Through the serial reader (a pty): carriage return written to record shown.
    for (int i = 0; i < qMin(leituras, 100); ++i) {
        // Steps of 7 over 300: i = 0, 1, 2 give 1, 8, 15, and no sequence repeats within the 100
        // readings.
        const int seq = 1 + (i * 7) % 300;
        // Cleared so the wait ends only when this packet's record is shown, not on a value left by
        // an earlier reading.
        tela->DBEditSequencialAbate->clear();
        tela->EditCracha->setFocus();
        const QByteArray pacote = (QStringLiteral("%1").arg(1000 + seq) + hoje.toString(QStringLiteral("ddMMyyyy")) + u'B').toLatin1() + "\r";
        t.start();
        pty.enviar(pacote);
        // A reading that never shows its record is kept at about 2000 ms.
        while (tela->DBEditSequencialAbate->text() != QString::number(seq) && t.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        serial << t.nsecsElapsed() / 1e6;
    }
    std::printf("identificação (%d leituras, %s): manipulador mediana %.2f ms, p99 %.2f ms; %.1f comandos por leitura\n",
                leituras, dias ? qPrintable(QStringLiteral("%1 dias de histórico").arg(dias)) : "dia de demonstração",
                percentil(handler, 50), percentil(handler, 99), comandos);
    std::printf("leitor serial (pty): mediana %.2f ms, p99 %.2f ms\n", percentil(serial, 50), percentil(serial, 99));
    ui::TesteDialogos::ativar(false);
    return 0;
}
