#pragma once
// Asks a database user and password and checks them by logging in on a
// connection of its own; the workstation uses it to let a supervisor
// authorise manual badge entry. The caller shows it and reads Conectou and
// the text of Usuario.
#include "db/connection.h"
#include "ui/tcf_global_form7.h"

class QLabel;
class QLineEdit;

namespace korva::dialogs {

class TF_VerificaSenha : public ui::TCF_Global_Form7 {
    Q_OBJECT
public:
    explicit TF_VerificaSenha(QWidget *parent = nullptr);
    ~TF_VerificaSenha() override;

    QLabel *Image1;
    QLabel *Label1;
    QLabel *lblUsuario;
    QLineEdit *Usuario;
    QLabel *lblSenha;
    QLineEdit *Senha;
    QToolButton *B_Ok;
    QToolButton *B_Cancelar;

    bool Conectou = false;

    // Used only to test the credentials; closed when the dialog goes.
    db::Connection Conexao;

    void FormShow() override;
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift) override;
    void UsuarioExit();
    void B_OkClick();
    void B_CancelarClick();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
};

} // namespace korva::dialogs
