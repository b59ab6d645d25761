// Which function key does what, with and without modifiers; no widget.
#include "regras/teclas.h"

#include <QtTest>

using namespace korva::regras;

// Tecla must be a registered metatype to be a QTest column and a QFETCH target.
Q_DECLARE_METATYPE(korva::regras::Tecla)

class TestTeclas : public QObject {
    Q_OBJECT

private slots:
    void tecla_data()
    {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("modificadores");
        QTest::addColumn<Tecla>("acao");
        // Modifiers travel through the rows as int and are rebuilt into Qt::KeyboardModifiers at
        // the call.
        const int nada = Qt::NoModifier, alt = Qt::AltModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
        QTest::newRow("F2") << int(Qt::Key_F2) << nada << Tecla::Manual;
        // F2 ignores Shift but refuses Alt or Ctrl, so modifiers are checked key by key rather
        // than with one rule.
        QTest::newRow("Shift+F2 ainda é o manual") << int(Qt::Key_F2) << shift << Tecla::Manual;
        QTest::newRow("Alt+F2 não") << int(Qt::Key_F2) << alt << Tecla::Nenhuma;
        QTest::newRow("Ctrl+F2 não") << int(Qt::Key_F2) << ctrl << Tecla::Nenhuma;
        QTest::newRow("F3") << int(Qt::Key_F3) << nada << Tecla::FocaCracha;
        QTest::newRow("F4") << int(Qt::Key_F4) << nada << Tecla::ImpressaoAutomatica;
        QTest::newRow("F5") << int(Qt::Key_F5) << nada << Tecla::Especie;
        QTest::newRow("F6") << int(Qt::Key_F6) << nada << Tecla::Tipificacao;
        QTest::newRow("F7") << int(Qt::Key_F7) << nada << Tecla::TipificacaoCarcaca;
        // F8 still selects quality when Ctrl is held.
        QTest::newRow("Ctrl+F8 ainda é a qualidade") << int(Qt::Key_F8) << ctrl << Tecla::Qualidade;
        QTest::newRow("F9") << int(Qt::Key_F9) << nada << Tecla::Grava;
        QTest::newRow("F10") << int(Qt::Key_F10) << nada << Tecla::Idade;
        QTest::newRow("F11") << int(Qt::Key_F11) << nada << Tecla::Endereco;
        QTest::newRow("F12") << int(Qt::Key_F12) << nada << Tecla::BandaOcorrencia;
        // F12 alone chooses the occurrence's banda; with Alt it opens the occurrence list instead.
        QTest::newRow("Alt+F12") << int(Qt::Key_F12) << alt << Tecla::ListaOcorrencia;
        // D acts only with both Ctrl and Shift held: Ctrl alone or a bare D gives Nenhuma.
        QTest::newRow("Ctrl+Shift+D") << int(Qt::Key_D) << (ctrl | shift) << Tecla::DataAbate;
        QTest::newRow("Ctrl+D não") << int(Qt::Key_D) << ctrl << Tecla::Nenhuma;
        QTest::newRow("D sozinho não") << int(Qt::Key_D) << nada << Tecla::Nenhuma;
        // Unmapped keys such as F1 and Enter give Nenhuma rather than an action.
        QTest::newRow("F1 não") << int(Qt::Key_F1) << nada << Tecla::Nenhuma;
        QTest::newRow("Enter não") << int(Qt::Key_Return) << nada << Tecla::Nenhuma;
    }
    void tecla()
    {
        QFETCH(int, tecla);
        QFETCH(int, modificadores);
        QFETCH(Tecla, acao);
        QCOMPARE(teclaDeFuncao(tecla, Qt::KeyboardModifiers(modificadores)), acao);
    }
};

QTEST_GUILESS_MAIN(TestTeclas)
#include "test_teclas.moc"
