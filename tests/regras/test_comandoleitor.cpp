// Which command barcode does what, without the screen: the first step on the
// text as read, and what the second finds in what the first left.
#include "regras/comandoleitor.h"

#include <QtTest>

using namespace korva::regras;

// Both enums are registered so that they can be QTest data columns.
Q_DECLARE_METATYPE(korva::regras::ComandoLeitor)
Q_DECLARE_METATYPE(korva::regras::ComandoFinal)

class TestComandoLeitor : public QObject {
    Q_OBJECT

private slots:
    // Keys typed one by one ("\r" is Enter): what each does, and the buffer at the end.
    void coleta_data()
    {
        QTest::addColumn<QString>("antes");
        QTest::addColumn<QString>("teclas");
        // Each key typed adds exactly one letter to the expected string.
        QTest::addColumn<QString>("resultados"); // L livre, C coletada, F fim, one a key
        QTest::addColumn<QString>("depois");
        // "x" starts a command, each following key is collected, and Enter finishes it. The buffer
        // keeps "xF6" without the Enter.
        QTest::newRow("comando completo") << "" << "xF6\r" << "CCCF" << "xF6";
        QTest::newRow("X maiúsculo") << "" << "XALTS\r" << "CCCCCF" << "XALTS";
        QTest::newRow("dígitos sem comando") << "" << "0123" << "LLLL" << "";
        // Inside a command begun with a lowercase x, another x starts over with the buffer "x".
        // Inside one begun with an uppercase X, x is simply collected.
        QTest::newRow("x dentro de um comando em x minúsculo recomeça") << "xF" << "x" << "C" << "x";
        QTest::newRow("x dentro de um comando em X fica") << "XF" << "x6" << "CC" << "XFx6";
        // Digits and Enter with no command under way are left free, and the buffer stays empty.
        QTest::newRow("Enter sem comando") << "" << "\r" << "L" << "";
    }
    void coleta()
    {
        QFETCH(QString, antes);
        QFETCH(QString, teclas);
        QFETCH(QString, resultados);
        QFETCH(QString, depois);
        QString buffer = antes, obtidos;
        // Keys are fed in order, and coletaComando changes the buffer in place.
        for (const QChar t : teclas) {
            const TeclaComando r = coletaComando(buffer, t);
            obtidos += r == TeclaComando::Livre ? u'L' : r == TeclaComando::Coletada ? u'C' : u'F';
        }
        QCOMPARE(obtidos, resultados);
        QCOMPARE(buffer, depois);
    }

    void primeiro_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<ComandoLeitor>("comando");
        // The number of characters the command's code takes up. It is 0 when no key follows, 3 for
        // F5 to F8, and 4 for F10 and F11.
        QTest::addColumn<int>("corte");
        QTest::newRow("sair") << "XALTS" << ComandoLeitor::Sair << 0;
        QTest::newRow("configurar") << "XALTC" << ComandoLeitor::Configurar << 0;
        QTest::newRow("última etiqueta") << "XALTU" << ComandoLeitor::UltimaEtiqueta << 0;
        QTest::newRow("etiqueta em branco") << "XALTB" << ComandoLeitor::EtiquetaBranco << 0;
        // A trailing Enter does not change the command.
        QTest::newRow("segunda via") << "XALTV\r" << ComandoLeitor::SegundaVia << 0;
        QTest::newRow("manual") << "XF2" << ComandoLeitor::Manual << 0;
        QTest::newRow("impressão automática") << "XF4" << ComandoLeitor::ImpressaoAutomatica << 0;
        QTest::newRow("grava") << "XF9" << ComandoLeitor::Grava << 0;
        QTest::newRow("espécie com chave") << "XF512" << ComandoLeitor::Especie << 3;
        QTest::newRow("tipificação") << "XF612" << ComandoLeitor::Tipificacao << 3;
        QTest::newRow("tipificação da carcaça") << "XF7 3" << ComandoLeitor::TipificacaoCarcaca << 3;
        QTest::newRow("qualidade") << "XF81" << ComandoLeitor::Qualidade << 3;
        // F10 is recognized before F1, so "XF1002" becomes an age command with the cut after
        // "XF10".
        QTest::newRow("idade: F10, não F1") << "XF1002" << ComandoLeitor::Idade << 4;
        QTest::newRow("endereço") << "XF11C01" << ComandoLeitor::Endereco << 4;
        // F12 and ALT+F12 give Nenhum here, because the second step handles them.
        QTest::newRow("F12 fica para o segundo passo") << "XF12-A" << ComandoLeitor::Nenhum << 0;
        QTest::newRow("ALT+F12 não é ALTS") << "XALT+F12 07" << ComandoLeitor::Nenhum << 0;
        QTest::newRow("F3") << "XF3" << ComandoLeitor::Nenhum << 0;
        QTest::newRow("só o X") << "X" << ComandoLeitor::Nenhum << 0;
        // The code must come right after the X, so "X1F9" is no command.
        QTest::newRow("código no começo, não no meio") << "X1F9" << ComandoLeitor::Nenhum << 0;
    }
    void primeiro()
    {
        QFETCH(QString, texto);
        QFETCH(ComandoLeitor, comando);
        QFETCH(int, corte);
        const PrimeiroComando p = primeiroComando(texto);
        QCOMPARE(p.comando, comando);
        QCOMPARE(p.corte, corte);
    }

    void segundo_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<ComandoFinal>("comando");
        QTest::addColumn<QString>("argumento");
        // The text comes back in upper case with every X, Enter and line feed removed. Inner and
        // outer spaces are kept, as " XF12-EX " gives " F12-E ".
        QTest::addColumn<QString>("valor");
        // "-EX" after F12 turns exclusion on, while "-C-EX" turns it off.
        QTest::newRow("exclusão ligada") << " XF12-EX " << ComandoFinal::AtivaExclusao << "" << " F12-E ";
        QTest::newRow("exclusão desligada") << "XF12-C-EX" << ComandoFinal::DesativaExclusao << "" << "F12-C-E";
        // Any other suffix after F12 is the occurrence's band. A bare F12 gives an empty band.
        QTest::newRow("banda da ocorrência") << "XF12-B" << ComandoFinal::BandaOcorrencia << "B" << "F12-B";
        QTest::newRow("banda AB") << "XF12-AB\r" << ComandoFinal::BandaOcorrencia << "AB" << "F12-AB";
        QTest::newRow("banda ausente") << "XF12" << ComandoFinal::BandaOcorrencia << "" << "F12";
        // ALT+F12 followed by a code adds that occurrence, and the code becomes the argument.
        QTest::newRow("código da ocorrência") << "XALT+F12-07\r\n" << ComandoFinal::AdicionaOcorrencia << "07" << "ALT+F12-07";
        QTest::newRow("foco no crachá") << "XF3" << ComandoFinal::FocaCracha << "" << "F3";
        // Any text that is not one of these, including first-step commands such as F9, is searched
        // for as a key.
        QTest::newRow("chave que o primeiro passo deixou") << "12" << ComandoFinal::Localiza << "" << "12";
        QTest::newRow("minúsculas e X somem do valor") << "xab\r" << ComandoFinal::Localiza << "" << "AB";
        QTest::newRow("comando do primeiro passo, inteiro") << "XF9" << ComandoFinal::Localiza << "" << "F9";
    }
    void segundo()
    {
        QFETCH(QString, texto);
        QFETCH(ComandoFinal, comando);
        QFETCH(QString, argumento);
        QFETCH(QString, valor);
        const SegundoComando s = segundoComando(texto);
        QCOMPARE(s.comando, comando);
        QCOMPARE(s.argumento, argumento);
        QCOMPARE(s.valor, valor);
    }
};

QTEST_GUILESS_MAIN(TestComandoLeitor)
#include "test_comandoleitor.moc"
