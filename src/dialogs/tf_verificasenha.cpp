/*
 * Checks a database user and password by logging in with them on a connection of its own, aimed at
 * the same database as the session's connection. FormShow clears the result and fills in the
 * session's user. Enter or OK runs B_OkClick, which closes, reconfigures and reopens Conexao.
 * Success sets Conectou and accepts; failure shows an error and leaves the dialog open for another
 * try. Conexao is closed again when the dialog is destroyed.
 */
#include "dialogs/tf_verificasenha.h"

#include "session/globallibrary.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace korva::dialogs {

// Keeps the letters of an edit in one case while typing, caret in place.
static void mantemCaixa(QLineEdit *e, bool maiusculas)
{
    // textEdited is emitted only for the operator's edits, not for setText, so the setText below
    // does not trigger this lambda again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e, maiusculas](const QString &t) {
        const QString novo = maiusculas ? t.toUpper() : t.toLower();
        // Returning early when the case is already right avoids resetting the text and moving the
        // caret on every keystroke.
        if (novo == t)
            return;
        // setText moves the caret to the end, so the position is saved first and restored
        // afterwards.
        const int pos = e->cursorPosition();
        e->setText(novo);
        e->setCursorPosition(pos);
    });
}

TF_VerificaSenha::TF_VerificaSenha(QWidget *parent) : TCF_Global_Form7(parent)
{
    setObjectName(QStringLiteral("F_VerificaSenha"));
    setWindowTitle(QStringLiteral("Login"));
    setTamanhoCliente(365, 172);

    B_Ok = adicionaBotao(QStringLiteral("B_Ok"), QStringLiteral("&OK"));
    B_Cancelar = adicionaBotao(QStringLiteral("B_Cancelar"), QStringLiteral("&Cancela"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    Image1->setGeometry(16, 56, 48, 48);

    Label1 = new QLabel(QStringLiteral("Digite o nome do usuário e a senha"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(80, 48, 270, 18);

    lblUsuario = new QLabel(QStringLiteral("Usuário"), this);
    lblUsuario->setObjectName(QStringLiteral("lblUsuario"));
    lblUsuario->setGeometry(80, 80, 60, 18);
    Usuario = new QLineEdit(this);
    Usuario->setObjectName(QStringLiteral("Usuario"));
    Usuario->setGeometry(144, 78, 200, 22);
    lblUsuario->setBuddy(Usuario);
    mantemCaixa(Usuario, true);

    lblSenha = new QLabel(QStringLiteral("Senha"), this);
    lblSenha->setObjectName(QStringLiteral("lblSenha"));
    lblSenha->setGeometry(80, 112, 60, 18);
    Senha = new QLineEdit(this);
    Senha->setObjectName(QStringLiteral("Senha"));
    Senha->setGeometry(144, 110, 200, 22);
    Senha->setEchoMode(QLineEdit::Password);
    Senha->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // "*"
    lblSenha->setBuddy(Senha);
    mantemCaixa(Senha, false);

    setTabOrder(Usuario, Senha);
    // The filter watches Usuario's focus-out so UsuarioExit can upper-case the name even when it
    // was pasted or set from code.
    Usuario->installEventFilter(this); // its exit

    connect(B_Ok, &QToolButton::clicked, this, ui::guardado(this, [this] { B_OkClick(); }));
    connect(B_Cancelar, &QToolButton::clicked, this, ui::guardado(this, [this] { B_CancelarClick(); }));
}

TF_VerificaSenha::~TF_VerificaSenha() { Conexao.close(); }

bool TF_VerificaSenha::eventFilter(QObject *o, QEvent *e)
{
    if (o == Usuario && e->type() == QEvent::FocusOut)
        ui::protegido(this, [this] { UsuarioExit(); });
    // Focus-out still reaches the base class, so the edit loses focus normally.
    return TCF_Global_Form7::eventFilter(o, e); // never consumes
}

void TF_VerificaSenha::FormShow()
{
    // Clearing the flag on each show keeps an earlier successful login from counting for this one.
    Conectou = false;
    Usuario->setText(Global_Library ? Global_Library->UsuarioBanco() : QString());
    // When the session already supplies a user, only the password is left to type, so the caret
    // starts there.
    if (!Usuario->text().isEmpty())
        Senha->setFocus();
    else
        Usuario->setFocus();
}

void TF_VerificaSenha::UsuarioExit() { Usuario->setText(Usuario->text().toUpper()); }

void TF_VerificaSenha::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    Q_UNUSED(Shift);
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
        if (!Usuario->text().trimmed().isEmpty() && !Senha->text().trimmed().isEmpty()) {
            // Setting Key to 0 tells the caller the key was handled. Enter with both fields filled
            // logs in directly.
            Key = 0;
            B_OkClick();
        } else if (focusWidget() == Usuario && Senha->text().trimmed().isEmpty()) {
            Key = 0;
            Senha->setFocus();
        }
    } else if (Key == Qt::Key_Escape) {
        Key = 0;
        B_CancelarClick();
    }
}

void TF_VerificaSenha::B_OkClick()
{
    // The connection is closed before it is reconfigured, so a retry opens again with the new user
    // and password.
    Conexao.close();
    Conexao.setDatabase(Global_Library ? Global_Library->DBXConnection.database() : QString());
    Conexao.setUserName(Usuario->text());
    Conexao.setPassword(Senha->text());
    // Any exception from open is swallowed; isOpen alone decides the result.
    try {
        Conexao.open();
    } catch (...) {
        // Any failure to log in means the same to the operator.
    }
    Conectou = Conexao.isOpen();
    if (Conectou) {
        accept();
        return;
    }
    ui::erro(this, QStringLiteral("Senha e usuário não combinam !"));
    // After a failed login the caret goes back to the password so the operator can retype it.
    Senha->setFocus();
}

void TF_VerificaSenha::B_CancelarClick()
{
    Conectou = false;
    reject();
}

} // namespace korva::dialogs
