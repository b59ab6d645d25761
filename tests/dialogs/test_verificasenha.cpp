// The login dialog against real database users of the embedded engine.
#include "db/embedded/setup.h"
#include "dialogs/tf_verificasenha.h"
#include "support/sessaoteste.h"
#include "ui/operador.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace korva;
using namespace korva::dialogs;

// Tests the login dialog against a real user created in the embedded database; the hook is on in
// every test, so error messages are recorded instead of shown.
class TestVerificaSenha : public QObject {
    Q_OBJECT

    std::unique_ptr<teste::SessaoTeste> sessao;

    static void mostra(TF_VerificaSenha &d)
    {
        d.show();
        // Key events reach the dialog only once its window is active, so the helper waits for
        // that.
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
    }

    static void digita(QLineEdit *e, const QString &texto)
    {
        // Typing key by key rather than setText lets the field's own key handling run; the
        // password's lower-casing is checked on text that arrives this way.
        e->setFocus();
        e->clear();
        QTest::keyClicks(e, texto);
    }

private slots:
    void initTestCase()
    {
        sessao = std::make_unique<teste::SessaoTeste>();
        // Creates the SUPERVISOR user with password segredo in the session's database folder.
        db::setDatabaseUser(sessao->banco().pasta(), QStringLiteral("SUPERVISOR"), QStringLiteral("segredo"));
    }
    void cleanupTestCase() { sessao.reset(); }
    void init() { ui::TesteDialogos::ativar(true); }
    void cleanup() { ui::TesteDialogos::ativar(false); }

    void padroesEUsuarioDaSessao()
    {
        TF_VerificaSenha d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Login"));
        QCOMPARE(d.size(), QSize(365, 172));
        QCOMPARE(d.Label1->text(), QStringLiteral("Digite o nome do usuário e a senha"));
        QCOMPARE(d.lblUsuario->text(), QStringLiteral("Usuário"));
        QCOMPARE(d.lblSenha->text(), QStringLiteral("Senha"));
        QCOMPARE(d.B_Ok->text(), QStringLiteral("&OK"));
        QCOMPARE(d.B_Cancelar->text(), QStringLiteral("&Cancela"));
        QCOMPARE(d.Senha->echoMode(), QLineEdit::Password);
        // Set true before showing, to prove that showing resets it.
        d.Conectou = true;
        mostra(d);
        // The user field is filled with the library's database user, and focus goes straight to
        // the password.
        QCOMPARE(d.Usuario->text(), Global_Library->UsuarioBanco());
        QVERIFY(!d.Usuario->text().isEmpty());
        QCOMPARE(d.focusWidget(), d.Senha);
        QVERIFY(!d.Conectou);
    }

    void credenciais_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("senha");
        QTest::addColumn<bool>("conecta");
        QTest::addColumn<QString>("usuarioFinal");
        QTest::newRow("certa") << "SUPERVISOR" << "segredo" << true << "SUPERVISOR";
        // The user name is upper-cased and the typed password lower-cased, so "supervisor" and
        // "SEGREDO" both log in as SUPERVISOR with "segredo".
        QTest::newRow("usuário em minúsculas") << "supervisor" << "segredo" << true << "SUPERVISOR";
        QTest::newRow("senha em maiúsculas chega minúscula") << "SUPERVISOR" << "SEGREDO" << true << "SUPERVISOR";
        QTest::newRow("senha errada") << "SUPERVISOR" << "errada" << false << "SUPERVISOR";
        QTest::newRow("usuário desconhecido") << "FULANO" << "segredo" << false << "FULANO";
        // A password with quotes is only a wrong password.
        QTest::newRow("senha com aspas") << "SUPERVISOR" << "' or '1'='1" << false << "SUPERVISOR";
    }

    void credenciais()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, senha);
        QFETCH(bool, conecta);
        QFETCH(QString, usuarioFinal);
        TF_VerificaSenha d;
        mostra(d);
        digita(d.Usuario, usuario);
        digita(d.Senha, senha);
        QCOMPARE(d.Senha->text(), senha.toLower());
        QTest::keyClick(d.Senha, Qt::Key_Return); // both filled: Enter is OK
        QCOMPARE(d.Conectou, conecta);
        QCOMPARE(d.Usuario->text(), usuarioFinal);
        // A good login closes the dialog as accepted; a bad one keeps it open with one recorded
        // error and focus back on the password.
        QCOMPARE(d.isVisible(), !conecta);
        if (conecta) {
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QVERIFY(ui::TesteDialogos::mostrados().isEmpty());
        } else {
            QCOMPARE(ui::TesteDialogos::mostrados().size(), 1);
            QCOMPARE(ui::TesteDialogos::mostrados().first().tipo, QStringLiteral("erro"));
            QCOMPARE(ui::TesteDialogos::ultimoTexto(), QStringLiteral("Senha e usuário não combinam !"));
            QCOMPARE(d.focusWidget(), d.Senha);
        }
    }

    void enterComSenhaVaziaVaiParaASenha()
    {
        TF_VerificaSenha d;
        mostra(d);
        digita(d.Usuario, QStringLiteral("supervisor"));
        d.Senha->clear();
        QTest::keyClick(d.Usuario, Qt::Key_Return);
        // QTRY polls because the focus move may happen after the key event returns.
        QTRY_COMPARE(d.focusWidget(), d.Senha);
        QVERIFY(ui::TesteDialogos::mostrados().isEmpty()); // no login tried
        QVERIFY(!d.Conectou);
        QVERIFY(d.isVisible());
        QCOMPARE(d.Usuario->text(), QStringLiteral("SUPERVISOR")); // upper case on leaving too
    }

    void escCancela()
    {
        TF_VerificaSenha d;
        mostra(d);
        digita(d.Senha, QStringLiteral("segredo"));
        QTest::keyClick(d.Senha, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.Conectou);
    }

    void modalComoOChamadorUsa()
    {
        TF_VerificaSenha d;
        // Driven through exec; setText skips key events, so the password is given already in lower
        // case.
        QTimer::singleShot(0, &d, [&d] {
            d.Usuario->setText(QStringLiteral("SUPERVISOR"));
            d.Senha->setText(QStringLiteral("segredo"));
            d.B_Ok->click();
            if (d.isVisible())
                d.reject();
        });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QVERIFY(d.Conectou);
        // Its own session, not the library's.
        QVERIFY(d.Conexao.isOpen());
        QCOMPARE(d.Conexao.userName(), QStringLiteral("SUPERVISOR"));
        // The library keeps its own session user unchanged.
        QCOMPARE(Global_Library->UsuarioBanco(), sessao->banco().cred().usuario);
    }

    void capturaDeTela()
    {
        TF_VerificaSenha d;
        mostra(d);
        // The shots folder sits beside the folder holding the test executable; mkpath creates it
        // when missing.
        const QString pasta = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../shots"));
        QVERIFY(QDir().mkpath(pasta));
        QVERIFY(d.grab().save(QDir(pasta).filePath(QStringLiteral("tf_verificasenha.png"))));
    }
};

QTEST_MAIN(TestVerificaSenha)
#include "test_verificasenha.moc"
