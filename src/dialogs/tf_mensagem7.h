#pragma once
// The system's message box, made for the slaughter floor: large dark red
// text, an error sound, optionally a question (OK and Cancel) or the choice
// of a printer port. The caller sets texts and visibilities, then calls
// executar() (which honours the operator-interface test hook) and reads
// vConfirmado and porta().
#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace korva::ui {
class TNumEdit;
}

namespace korva::dialogs {

class TF_Mensagem7 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Mensagem7(QWidget *parent = nullptr);

    QFrame *Panel;          // the lowered panel holding everything
    QLabel *Panel1;         // its text is the big message
    QLabel *lblMensagem2;   // long message with word wrap (question)
    QComboBox *ComboBox1;   // printer port choice
    ui::TNumEdit *edtSeq;   // not used by this system
    QLabel *lblMensagem;    // the ExibeMensagem text
    QPushButton *SpeedButton1;
    QPushButton *btnCancelar;

    bool vConfirmado = false;
    // The port chosen with OK while ComboBox1 was visible.
    QString porta() const { return m_porta; }

    // Closes the dialog with OK after the auto-close time when it is still showing.
    bool autoFechar = false;
    static constexpr int kAutoFecharMs = 2800;

    // Shows it modally, or, while the test hook is active, records it and
    // takes the answer from the hook's queue. Returns the dialog result.
    int executar();

    // The sound file: the setting "sons/erro" (a fixed local path on Windows).
    static QString arquivoSomErro();

    void SpeedButton1Click();
    void btnCancelarClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FormShow();

    QString m_porta;
};

} // namespace korva::dialogs
