// The message dialog and the layouts the screens use: button places, the
// port choice, confirmation and refusal, the auto-close, the test hook, and
// a sound file that cannot be played.
#include "dialogs/mensagens.h"
#include "dialogs/tf_mensagem7.h"
#include "platform/configuracao.h"
#include "ui/operador.h"
#include "ui/tnumedit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace korva;
using namespace korva::dialogs;

// Tests the message dialog both directly and through the free functions perguntaMensagem,
// escolhePortaImpressora, mostraAviso and exibeMensagem; the settings file used by the sound test
// lives in a temporary folder owned by the test object.
class TestMensagem : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Acts on the message dialog once it is showing modally.
    static void quandoAparecer(std::function<void(TF_Mensagem7 *)> acao)
    {
        // A zero-delay timer runs only when control is back in an event loop, which here is the
        // modal loop of the dialog call made right after this is scheduled; the call must follow
        // at once, and the action then finds the dialog already showing.
        QTimer::singleShot(0, [acao] {
            // The dialog is found as the application's active modal widget, because the free
            // functions create it themselves and hand the test no pointer to it.
            auto *m = qobject_cast<TF_Mensagem7 *>(QApplication::activeModalWidget());
            if (!m) {
                // QFAIL inside the lambda ends only the lambda: the failure is recorded and
                // returning skips the action.
                QFAIL("a mensagem não apareceu");
                return;
            }
            acao(m);
            if (m->isVisible()) // a failed check must not leave the test waiting
                m->reject();
        });
    }

    void configurarSom(const QString &arquivo)
    {
        // Writes the error sound path into the same INI file the platform reads, so
        // TF_Mensagem7::arquivoSomErro sees it; the QSettings object writes it out when it goes
        // out of scope at the end of the method.
        QSettings s(platform::arquivoConfiguracao(), QSettings::IniFormat);
        s.setValue(QStringLiteral("sons/erro"), arquivo);
    }

private slots:
    void initTestCase()
    {
        // Fixes the locale to Brazilian Portuguese so the results do not depend on the machine
        // running the tests.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        // Points the configuration at a file inside the temporary folder, so the sound settings
        // written by these tests never reach a real configuration file.
        platform::definirArquivoConfiguracao(m_dir.filePath(QStringLiteral("classificacaofinal.ini")));
    }
    // Resets the configuration path before the temporary folder is removed along with the test
    // object.
    void cleanupTestCase() { platform::definirArquivoConfiguracao(QString()); }
    // Turns the test hook off after every test, so a test that enabled it cannot make the next one
    // skip its real dialog.
    void cleanup() { ui::TesteDialogos::ativar(false); }

    void padroes()
    {
        // A fresh dialog that is never shown: these are its design defaults before any free
        // function sets a mode.
        TF_Mensagem7 m;
        QCOMPARE(m.windowTitle(), QStringLiteral("Mensagem"));
        QCOMPARE(m.size(), QSize(766, 198));
        QCOMPARE(m.Panel1->text(), QStringLiteral("Text"));
        QCOMPARE(m.Panel1->height(), 110);
        QVERIFY(m.Panel1->font().bold());
        // The port list is filled up front with eight entries; the other tests also rely on index
        // 5 being PRN and index 6 being COM2.
        QCOMPARE(m.ComboBox1->count(), 8);
        QCOMPARE(m.ComboBox1->itemText(1), QStringLiteral("TSPRN"));
        QCOMPARE(m.ComboBox1->itemText(7), QStringLiteral("COM3"));
        QCOMPARE(m.edtSeq->Decimals(), 0);
        QCOMPARE(m.SpeedButton1->text(), QStringLiteral("&OK"));
        QCOMPARE(m.btnCancelar->text(), QStringLiteral("&Cancelar"));
        // Every optional part starts hidden; the object name in the failure message tells which
        // one was visible.
        for (QWidget *w : {static_cast<QWidget *>(m.lblMensagem2), static_cast<QWidget *>(m.ComboBox1),
                           static_cast<QWidget *>(m.edtSeq), static_cast<QWidget *>(m.lblMensagem),
                           static_cast<QWidget *>(m.btnCancelar)})
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        // The confirmation flag starts false, so a dialog left without OK counts as refused.
        QVERIFY(!m.vConfirmado);
    }

    void lugarDoBotaoOk_data()
    {
        QTest::addColumn<bool>("comCancelar");
        QTest::addColumn<int>("esquerda");
        // With Cancel visible the OK button sits further left, at 234, than when it stands alone,
        // at 296.
        QTest::newRow("pergunta") << true << 234;
        QTest::newRow("aviso") << false << 296;
    }

    void lugarDoBotaoOk()
    {
        QFETCH(bool, comCancelar);
        QFETCH(int, esquerda);
        TF_Mensagem7 m;
        m.ComboBox1->setCurrentIndex(5);
        // The combo is moved to the origin on purpose: showing the dialog must put it back at its
        // layout place, (535, 40), whatever position it had, so positions are read only after
        // show().
        m.ComboBox1->move(0, 0);
        m.btnCancelar->setVisible(comCancelar);
        m.show();
        QCOMPARE(m.SpeedButton1->x(), esquerda);
        QCOMPARE(m.ComboBox1->currentText(), QStringLiteral("PRN"));
        QCOMPARE(m.ComboBox1->pos(), QPoint(535, 40));
        if (comCancelar) // side by side, not on top of each other
            QVERIFY(m.SpeedButton1->geometry().right() < m.btnCancelar->x());
        m.close();
    }

    void perguntaConfirmadaOuRecusada_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<bool>("confirmado");
        // OK and Enter confirm; Cancel, the title-bar close box and Esc all refuse.
        QTest::newRow("OK") << "ok" << true;
        QTest::newRow("Cancelar") << "cancelar" << false;
        QTest::newRow("caixa de fechar") << "fechar" << false;
        QTest::newRow("Esc") << "esc" << false;
        QTest::newRow("Enter") << "enter" << true;
    }

    void perguntaConfirmadaOuRecusada()
    {
        QFETCH(QString, acao);
        QFETCH(bool, confirmado);
        // A long question, to check that the second label wraps it and shows it unchanged.
        const QString texto = QStringLiteral("Confirma o estorno da última classificação da banda A do crachá 0123?");
        // In question mode the wrapped second label and Cancel are shown, the port list is hidden,
        // and OK takes the left-hand place beside Cancel.
        quandoAparecer([=](TF_Mensagem7 *m) {
            QVERIFY(!m->lblMensagem2->isHidden());
            QVERIFY(m->lblMensagem2->wordWrap());
            QCOMPARE(m->lblMensagem2->text(), texto);
            QVERIFY(!m->btnCancelar->isHidden());
            QVERIFY(m->ComboBox1->isHidden());
            QCOMPARE(m->SpeedButton1->x(), 234);
            if (acao == u"ok")
                m->SpeedButton1->click();
            else if (acao == u"cancelar")
                m->btnCancelar->click();
            else if (acao == u"fechar")
                m->close();
            else if (acao == u"esc")
                QTest::keyClick(m, Qt::Key_Escape);
            else
                QTest::keyClick(m->SpeedButton1, Qt::Key_Return);
        });
        // perguntaMensagem blocks in its modal loop while the scheduled action answers; the return
        // value is the confirmation.
        QCOMPARE(perguntaMensagem(nullptr, texto), confirmado);
    }

    void escolhaDaPorta_data()
    {
        QTest::addColumn<int>("indice"); // -1: list left as shown
        QTest::addColumn<QString>("porta");
        // Untouched, the list returns the PRN entry it opens on; picking index 6 or 1 returns COM2
        // or TSPRN, so the result is the text of the chosen entry.
        QTest::newRow("sem mudar") << -1 << "PRN";
        QTest::newRow("COM2") << 6 << "COM2";
        QTest::newRow("spooler") << 1 << "TSPRN";
    }

    void escolhaDaPorta()
    {
        QFETCH(int, indice);
        QFETCH(QString, porta);
        quandoAparecer([=](TF_Mensagem7 *m) {
            // The prompt is compared with its trailing spaces, exactly as port mode sets it; OK
            // stands alone at 296 here.
            QCOMPARE(m->Panel1->text(), QStringLiteral("Selecione a porta da Impressora                 "));
            QVERIFY(!m->ComboBox1->isHidden());
            QCOMPARE(m->SpeedButton1->x(), 296);
            if (indice >= 0)
                m->ComboBox1->setCurrentIndex(indice);
            m->SpeedButton1->click();
        });
        // escolhePortaImpressora returns the text of the entry selected when OK is clicked.
        QCOMPARE(escolhePortaImpressora(nullptr), porta);
    }

    // The prompt never runs under the port list, and a long notice wraps
    // inside its panel instead of being cut.
    void textoCabeNoPainel()
    {
        quandoAparecer([](TF_Mensagem7 *m) {
            QVERIFY(m->Panel1->alignment() & Qt::AlignLeft);
            // The visible end of the prompt is its indent plus the width of the text without its
            // trailing spaces; it must fall before the combo's left edge.
            const int fimDoTexto = m->Panel1->indent() + m->Panel1->fontMetrics().horizontalAdvance(m->Panel1->text().trimmed());
            QVERIFY(fimDoTexto < m->ComboBox1->x());
            m->SpeedButton1->click();
        });
        // Only the layout checked inside the action matters here, so the returned port is ignored.
        escolhePortaImpressora(nullptr);
        quandoAparecer([](TF_Mensagem7 *m) {
            QVERIFY(m->Panel1->wordWrap());
            const QRect area = m->Panel1->contentsRect();
            // Laying the text out wrapped at the label's content width gives the height it needs,
            // which must not exceed the content height, or lines would be cut off.
            QVERIFY(m->Panel1->fontMetrics().boundingRect(QRect(0, 0, area.width(), 0), Qt::TextWordWrap, m->Panel1->text()).height()
                    <= area.height());
            m->SpeedButton1->click();
        });
        // The second check is on a long notice shown by mostraAviso, which writes into Panel1.
        mostraAviso(nullptr, QStringLiteral("Operação não permitida! Endereço não localizado ou não disponível!"));
    }

    // CR, LF and CR LF all break the line on screen; the text kept for the
    // record is the system's own.
    void quebrasDeLinha_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("exibido");
        // Each CR becomes a line break, so a leading CR gives a leading break: "\rA \rB" shows as
        // "\nA \nB"; a text without breaks passes through unchanged.
        QTest::newRow("CR") << "\rUsuário sem permissão! \rVerifique!" << "\nUsuário sem permissão! \nVerifique!";
        QTest::newRow("LF") << "linha 1\nlinha 2" << "linha 1\nlinha 2";
        QTest::newRow("CR LF") << "linha 1\r\nlinha 2" << "linha 1\nlinha 2";
        QTest::newRow("sem quebra") << "Crachá inexistente ou Já foi Lido ! " << "Crachá inexistente ou Já foi Lido ! ";
    }
    void quebrasDeLinha()
    {
        QFETCH(QString, texto);
        QFETCH(QString, exibido);
        // textoExibicao gives the same text the dialog later shows in its label.
        QCOMPARE(ui::textoExibicao(texto), exibido);
        quandoAparecer([=](TF_Mensagem7 *m) {
            QCOMPARE(m->lblMensagem->text(), exibido);
            m->SpeedButton1->click();
        });
        // First run: the dialog is really shown and the action reads its label.
        exibeMensagem(nullptr, texto, 18);
        ui::TesteDialogos::ativar(true);
        // Second run with the hook on: nothing is shown, and the hook keeps the text as passed,
        // CRs included, not the converted one.
        exibeMensagem(nullptr, texto, 18);
        QCOMPARE(ui::TesteDialogos::ultimoTexto(), texto);
    }

    void exibeMensagemUsaORotuloGrande()
    {
        quandoAparecer([](TF_Mensagem7 *m) {
            // exibeMensagem swaps the normal panel for the large label, 104 pixels high, in the
            // point size passed as its third argument.
            QVERIFY(m->Panel1->isHidden());
            QVERIFY(m->lblMensagem->isVisible());
            QCOMPARE(m->lblMensagem->height(), 104);
            QCOMPARE(m->lblMensagem->font().pointSize(), 18);
            QCOMPARE(m->lblMensagem->text(), QStringLiteral("Endereço lotado"));
            m->SpeedButton1->click();
        });
        exibeMensagem(nullptr, QStringLiteral("Endereço lotado"), 18);
    }

    void avisoComFonteEFechamentoAutomatico()
    {
        // Run through executar with nothing scheduled to click: autoFechar alone must end the
        // modal run as accepted and set vConfirmado.
        TF_Mensagem7 m;
        m.Panel1->setText(QStringLiteral("Crachá já classificado!"));
        m.autoFechar = true;
        QCOMPARE(m.executar(), int(QDialog::Accepted)); // nobody clicks: the timer does
        QVERIFY(m.vConfirmado);

        quandoAparecer([](TF_Mensagem7 *d) {
            // mostraAviso's third argument sets the panel's point size, 15 here.
            QCOMPARE(d->Panel1->font().pointSize(), 15);
            QCOMPARE(d->Panel1->text(), QStringLiteral("Banda inválida"));
            d->SpeedButton1->click();
        });
        mostraAviso(nullptr, QStringLiteral("Banda inválida"), 15);
    }

    void ganchoDeTesteRespondeSemMostrar()
    {
        // With the hook on, every call below returns at once and is recorded instead of shown; a
        // queued answer is used by the next call only.
        ui::TesteDialogos::ativar(true);
        ui::TesteDialogos::proximaResposta(false);
        // The queued false refuses the first question; the second finds no answer left and
        // accepts.
        QVERIFY(!perguntaMensagem(nullptr, QStringLiteral("Deseja estornar?")));
        QVERIFY(perguntaMensagem(nullptr, QStringLiteral("Deseja gravar?"))); // no answer: accepts
        // A queued text is returned as the port; without one the function returns PRN, the entry
        // the list opens on.
        ui::TesteDialogos::proximaResposta(QStringLiteral("LPT2"));
        QCOMPARE(escolhePortaImpressora(nullptr), QStringLiteral("LPT2"));
        QCOMPARE(escolhePortaImpressora(nullptr), QStringLiteral("PRN"));
        // The fourth argument turns auto-close on, and the record keeps it along with the font
        // size.
        mostraAviso(nullptr, QStringLiteral("Crachá não encontrado"), 15, true);
        exibeMensagem(nullptr, QStringLiteral("Sem endereço"), 12);

        // Six calls give six records in call order: two questions, two port choices, one notice
        // and one exibeMensagem, each tagged with the dialog's class name.
        const auto d = ui::TesteDialogos::mostrados();
        QCOMPARE(d.size(), 6);
        for (const auto &x : d)
            QCOMPARE(x.tipo, QStringLiteral("TF_Mensagem7"));
        QCOMPARE(d[0].modo, QStringLiteral("pergunta"));
        QCOMPARE(d[0].texto, QStringLiteral("Deseja estornar?"));
        QCOMPARE(d[2].modo, QStringLiteral("porta"));
        QCOMPARE(d[4].modo, QStringLiteral("aviso"));
        QCOMPARE(d[4].fonte, 15);
        QVERIFY(d[4].autoFechar);
        QCOMPARE(d[5].modo, QStringLiteral("exibeMensagem"));
        QCOMPARE(d[5].texto, QStringLiteral("Sem endereço"));
        QCOMPARE(d[5].fonte, 12);
    }

    void somQueNaoTocaNaoAtrapalha_data()
    {
        QTest::addColumn<QString>("arquivo");
        // Three sound settings that cannot play: none at all, a path to a file that does not
        // exist, and a file whose content is not a WAV.
        QTest::newRow("sem configuração") << "";
        QTest::newRow("arquivo ausente") << "ausente.wav";
        QTest::newRow("arquivo inválido") << "invalido.wav";
    }

    void somQueNaoTocaNaoAtrapalha()
    {
        QFETCH(QString, arquivo);
        QString caminho;
        // Only the non-empty cases get a path in the temporary folder; the invalid one is also
        // written with plain text, while the missing one is never created.
        if (!arquivo.isEmpty()) {
            caminho = m_dir.filePath(arquivo);
            if (arquivo == u"invalido.wav") {
                QFile f(caminho);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("isto não é um wav");
            }
        }
        configurarSom(caminho);
        // The dialog reads the path back exactly as written.
        QCOMPARE(TF_Mensagem7::arquivoSomErro(), caminho);
        quandoAparecer([](TF_Mensagem7 *m) { m->SpeedButton1->click(); });
        // The dialog must still open and return Accepted on OK even though its error sound cannot
        // play.
        TF_Mensagem7 m;
        m.Panel1->setText(QStringLiteral("Erro"));
        QCOMPARE(m.executar(), int(QDialog::Accepted));
        // Clears the setting so later tests run with no sound configured.
        configurarSom(QString());
    }

    void capturaDeTela()
    {
        TF_Mensagem7 m;
        // A long notice in the default panel, saved as a picture for visual checks.
        m.Panel1->setText(QStringLiteral("Crachá 0123 não encontrado no abate de hoje!"));
        m.show();
        // The shots folder sits beside the folder holding the test executable; mkpath creates it
        // when missing and also succeeds when it already exists.
        const QString pasta = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../shots"));
        QVERIFY(QDir().mkpath(pasta));
        QVERIFY(m.grab().save(QDir(pasta).filePath(QStringLiteral("tf_mensagem7.png"))));
        m.close();
    }
};

QTEST_MAIN(TestMensagem)
#include "test_mensagem.moc"
