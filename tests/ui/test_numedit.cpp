// The numeric edit: typing rules, the value read from the text, and what it
// shows with and without the focus. Regional settings fixed to pt_BR.
#include "ui/tnumedit.h"

#include <QApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using korva::ui::TNumEdit;

// Every test builds its own TNumEdit; the focus tests put it in a Janela because entering and
// leaving the edit is what reformats, selects and range-checks its text.
class TestNumEdit : public QObject {
    Q_OBJECT

    // A window with the edit and a second control to move the focus to.
    struct Janela {
        // Owns both controls through the parent chain, so they are destroyed with the Janela.
        QWidget w;
        TNumEdit *num;
        QLineEdit *outro;
        // Shows and activates the window; callers wait with qWaitForWindowActive before moving the
        // focus, since focus changes need an active window.
        Janela()
        {
            auto *l = new QVBoxLayout(&w);
            num = new TNumEdit(&w);
            outro = new QLineEdit(&w);
            l->addWidget(num);
            l->addWidget(outro);
            w.show();
            w.activateWindow();
        }
    };

private slots:
    // pt_BR makes the comma the decimal separator and the dot the thousands one, which every
    // expected text below relies on.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    // Each row sets the decimals, the starting text, cursor and selection, types the keys, and
    // expects the final text, the cursor and whether any key was refused. In "separador corta as
    // decimais", a comma typed at 2 in "12345" leaves "345" after it, cut to two decimals:
    // "12,34", cursor 3.
    void digitacao_data()
    {
        QTest::addColumn<int>("decimais");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("selecao"); // characters selected from the cursor (0 none)
        QTest::addColumn<QString>("teclas"); // "\b" is backspace
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<int>("cursorEsperado");
        QTest::addColumn<bool>("recusada");

        QTest::newRow("vírgula vira separador") << 2 << "12" << 2 << 0 << "," << "12," << 3 << false;
        QTest::newRow("ponto vira separador") << 2 << "12" << 2 << 0 << "." << "12," << 3 << false;
        QTest::newRow("letra recusada") << 2 << "12" << 2 << 0 << "a" << "12" << 2 << true;
        QTest::newRow("espaço recusado") << 2 << "12" << 1 << 0 << " " << "12" << 1 << true;
        QTest::newRow("dígito antes do sinal recusado") << 2 << "-5" << 0 << 0 << "3" << "-5" << 0 << true;
        QTest::newRow("separador antes do sinal recusado") << 2 << "-5" << 0 << 0 << "," << "-5" << 0 << true;
        QTest::newRow("dígito sobre a seleção do negativo") << 2 << "-5" << 0 << 2 << "3" << "3" << 1 << false;
        QTest::newRow("menos no meio torna negativo") << 2 << "12,5" << 2 << 0 << "-" << "-12,5" << 3 << false;
        QTest::newRow("menos no meio volta a positivo") << 2 << "-12,5" << 3 << 0 << "-" << "12,5" << 2 << false;
        QTest::newRow("menos no início do negativo alterna") << 2 << "-5" << 0 << 0 << "-" << "5" << 0 << false;
        QTest::newRow("menos com tudo selecionado substitui") << 2 << "12,50" << 0 << 5 << "-" << "-" << 1 << false;
        QTest::newRow("separador existente só move o cursor") << 2 << "12,50" << 1 << 0 << "," << "12,50" << 3 << false;
        QTest::newRow("separador corta as decimais") << 2 << "12345" << 2 << 0 << "," << "12,34" << 3 << false;
        QTest::newRow("separador no fim") << 3 << "7" << 1 << 0 << ".5" << "7,5" << 3 << false;
        QTest::newRow("sem decimais recusa o separador") << 0 << "12" << 2 << 0 << "," << "12" << 2 << true;
        QTest::newRow("decimais completas recusam no fim") << 2 << "1,25" << 4 << 0 << "7" << "1,25" << 4 << true;
        // With both decimals taken, a digit typed just after the comma is inserted and the last
        // decimal dropped: "1,25" becomes "1,72".
        QTest::newRow("decimais completas descartam a última") << 2 << "1,25" << 2 << 0 << "7" << "1,72" << 3 << false;
        QTest::newRow("backspace no fim das decimais") << 2 << "1,25" << 4 << 0 << "\b" << "1,2" << 3 << false;
        QTest::newRow("parte inteira com decimais completas") << 2 << "1,25" << 1 << 0 << "7" << "17,25" << 2 << false;
        // "1234" is typed, the dot becomes the comma and "56" fills the decimals; the final 7 is
        // refused, so the row counts as refused even though the text was built.
        QTest::newRow("número digitado do zero") << 2 << "" << 0 << 0 << "1234.567" << "1234,56" << 7 << true;
        QTest::newRow("negativo digitado do zero") << 2 << "" << 0 << 0 << "-12,5" << "-12,5" << 5 << false;
    }

    void digitacao()
    {
        QFETCH(int, decimais);
        QFETCH(QString, texto);
        QFETCH(int, cursor);
        QFETCH(int, selecao);
        QFETCH(QString, teclas);
        QFETCH(QString, esperado);
        QFETCH(int, cursorEsperado);
        QFETCH(bool, recusada);

        TNumEdit e;
        e.SetDecimals(decimais);
        e.setText(texto);
        // A selection is replaced by the first typed key, as in "dígito sobre a seleção do
        // negativo", where "-5" wholly selected becomes "3".
        if (selecao > 0)
            e.setSelection(cursor, selecao);
        else
            e.setCursorPosition(cursor);
        // Created after the setup, so setText and the cursor moves are not counted as refusals.
        QSignalSpy recusas(&e, &TNumEdit::teclaRecusada);
        for (QChar c : teclas) {
            if (c == u'\b')
                QTest::keyClick(&e, Qt::Key_Backspace);
            else
                QTest::keyClick(&e, c.toLatin1());
        }
        QCOMPARE(e.text(), esperado);
        QCOMPARE(e.cursorPosition(), cursorEsperado);
        // Only whether any key was refused is compared, not how many.
        QCOMPARE(!recusas.isEmpty(), recusada);
    }

    // Navigation and the clipboard shortcuts pass untouched, while Ctrl+A is refused and selects
    // nothing. From the end of "12,50", three backspaces leave "12"; pasting the copied "12,50"
    // after it gives "1212,50", with no key refused.
    void teclasDeControle()
    {
        TNumEdit e;
        e.setText(QStringLiteral("12,50"));
        QSignalSpy recusas(&e, &TNumEdit::teclaRecusada);
        e.setCursorPosition(0);
        QTest::keyClick(&e, Qt::Key_End); // navigation is not typing
        QCOMPARE(e.cursorPosition(), 5);
        QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier);
        QVERIFY(!recusas.isEmpty());
        QVERIFY(!e.hasSelectedText());
        // Drops the Ctrl+A refusal so that the check after the paste counts only the clipboard
        // keys.
        recusas.clear();
        e.selectAll();
        QTest::keyClick(&e, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(&e, Qt::Key_End);
        QTest::keyClick(&e, Qt::Key_Backspace);
        QTest::keyClick(&e, Qt::Key_Backspace);
        QTest::keyClick(&e, Qt::Key_Backspace);
        QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(recusas.isEmpty());
        QCOMPARE(e.text(), QStringLiteral("1212,50"));
    }

    // Value reads the text leniently: dots are thousands and skipped, a second comma is dropped
    // ("12,3,4" is 12.34), a minus counts only at the start ("12-3" is 123), and an empty text or
    // a lone sign gives 0.
    void valorLidoDoTexto_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::newRow("vazio") << "" << 0.0;
        QTest::newRow("decimal") << "1234,56" << 1234.56;
        QTest::newRow("negativo") << "-12,5" << -12.5;
        QTest::newRow("só o sinal") << "-" << 0.0;
        QTest::newRow("com milhares") << "1.234,50" << 1234.5;
        QTest::newRow("segundo separador ignorado") << "12,3,4" << 12.34;
        QTest::newRow("sinal fora do início") << "12-3" << 123.0;
        QTest::newRow("só decimais") << ",5" << 0.5;
    }

    void valorLidoDoTexto()
    {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        TNumEdit e;
        e.setText(texto);
        QCOMPARE(e.Value(), valor);
    }

    // textoExibido is what shows without focus, with thousands dots when SetShowSeparator is on;
    // text() keeps the edit form, with no dots and the decimals padded. -1234567.891 at two
    // decimals shows "-1.234.567,89".
    void exibicaoSemFoco_data()
    {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimais");
        QTest::addColumn<bool>("separador");
        QTest::addColumn<QString>("exibido");
        QTest::addColumn<QString>("edicao");
        QTest::newRow("milhares") << 1234.5 << 2 << true << "1.234,50" << "1234,50";
        QTest::newRow("sem milhares") << 1234.5 << 2 << false << "1234,50" << "1234,50";
        QTest::newRow("milhões negativos") << -1234567.891 << 2 << true << "-1.234.567,89" << "-1234567,89";
        QTest::newRow("sem decimais") << 12.0 << 0 << true << "12" << "12";
        QTest::newRow("menor que um") << 0.5 << 3 << true << "0,500" << "0,500";
    }

    void exibicaoSemFoco()
    {
        QFETCH(double, valor);
        QFETCH(int, decimais);
        QFETCH(bool, separador);
        QFETCH(QString, exibido);
        QFETCH(QString, edicao);
        TNumEdit e;
        e.SetDecimals(decimais);
        e.SetShowSeparator(separador);
        e.SetValue(valor);
        QCOMPARE(e.textoExibido(), exibido);
        QCOMPARE(e.text(), edicao);
    }

    // Entering the edit rewrites its text with the decimals padded, "1234,5" to "1234,50" (two
    // decimals with none set), and selects it all.
    void focoMostraValorSimplesSelecionado()
    {
        Janela j;
        QVERIFY(QTest::qWaitForWindowActive(&j.w));
        j.num->SetValue(1234.5);
        j.outro->setFocus();
        QTRY_VERIFY(j.outro->hasFocus());
        j.num->setText(QStringLiteral("1234,5")); // typed elsewhere: reformatted on entry
        j.num->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(j.num->hasFocus());
        QCOMPARE(j.num->text(), QStringLiteral("1234,50"));
        // QTRY lets the event loop run, so a selection made after the focus event still counts.
        QTRY_COMPARE(j.num->selectedText(), QStringLiteral("1234,50"));
        // Disabled and unfocused: painted, no crash in the custom paint.
        j.outro->setFocus();
        // grab forces a paint of the disabled, unfocused edit through its own paint code.
        j.num->setEnabled(false);
        QVERIFY(!j.num->grab().isNull());
    }

    // The limits are 1 and 100 and inclusive, so 100 is accepted. Out-of-range values keep the
    // focus whether or not OnOutOfRange is set, and the text is still padded to two decimals.
    void foraDaFaixaMantemOFoco_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("comTratador");
        QTest::addColumn<bool>("fora");
        QTest::addColumn<QString>("textoFinal");
        QTest::newRow("acima do máximo") << "150" << true << true << "150,00";
        QTest::newRow("abaixo do mínimo sem tratador") << "0,5" << false << true << "0,50";
        QTest::newRow("dentro da faixa") << "50" << true << false << "50,00";
        QTest::newRow("no limite") << "100" << true << false << "100,00";
    }

    // Leaving the edit with an out-of-range value sends the focus back to it with the whole text
    // selected and calls OnOutOfRange when one is set; in range, the focus stays on the other
    // control.
    void foraDaFaixaMantemOFoco()
    {
        QFETCH(QString, digitado);
        QFETCH(bool, comTratador);
        QFETCH(bool, fora);
        QFETCH(QString, textoFinal);
        Janela j;
        QVERIFY(QTest::qWaitForWindowActive(&j.w));
        j.num->SetMinValue(1);
        j.num->SetMaxValue(100);
        bool chamado = false;
        if (comTratador)
            j.num->OnOutOfRange = [&](TNumEdit &) { chamado = true; };
        j.num->setFocus();
        QTRY_VERIFY(j.num->hasFocus());
        j.num->setText(digitado);
        j.outro->setFocus(Qt::TabFocusReason);
        if (fora) {
            QTRY_VERIFY(j.num->hasFocus());
            QTRY_COMPARE(j.num->selectedText(), textoFinal);
            QCOMPARE(chamado, comTratador);
        } else {
            // Gives any deferred return of the focus time to happen before checking that it did
            // not.
            QTest::qWait(20);
            QVERIFY(j.outro->hasFocus());
            QVERIFY(!chamado);
            QCOMPARE(j.num->text(), textoFinal);
        }
    }
};

// QTEST_MAIN creates the QApplication the widgets need and runs every private slot in order.
QTEST_MAIN(TestNumEdit)
#include "test_numedit.moc"
