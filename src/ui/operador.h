#pragma once
// One way for every screen to show a message, ask a question or take a
// choice from the operator, with a test hook: while the hook is active no
// dialog blocks; each one is recorded and answered from a queue (the way
// some Qt applications expose MessageBox::setNextAnswer).
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace korva::ui {

struct DialogoMostrado {
    QString tipo;   // "erro", "aviso", "informacao", "pergunta", "TF_Mensagem7", ...
    QString titulo;
    QString texto;
    int fonte = 0;  // font size where the caller set one
    QString modo;   // layout of a TF_Mensagem7: "aviso", "exibeMensagem", "pergunta", "porta"
    bool autoFechar = false; // a notice that closes by itself
};

class TesteDialogos {
public:
    static void ativar(bool ativo = true);
    static bool ativo();
    // Answer for the next dialog (true/false for questions, a text for a
    // choice, QDialog::Accepted/Rejected ...). Without one, dialogs accept.
    static void proximaResposta(const QVariant &resposta);
    // Records the dialog and returns the queued answer (or an invalid variant).
    static QVariant responder(const DialogoMostrado &d);
    static QList<DialogoMostrado> mostrados();
    static QString ultimoTexto();
    static void limpar();
    // Called as each dialog is shown (tests look at the world at that moment).
    static void aoMostrar(std::function<void(const DialogoMostrado &)> observador);
};

// The standard boxes (one OK button, or OK and Cancel for a question).
void erro(QWidget *pai, const QString &texto, const QString &titulo = QStringLiteral("Erro"));
void aviso(QWidget *pai, const QString &texto, const QString &titulo = QStringLiteral("Atenção"));
void informacao(QWidget *pai, const QString &texto, const QString &titulo = QStringLiteral("Informação"));
bool pergunta(QWidget *pai, const QString &texto, const QString &titulo = QStringLiteral("Confirmação"));

// A line of text asked in an input box with Portuguese buttons. Returns false
// when the operator cancelled. Under the test hook the queued answer is the
// text (an invalid answer cancels).
bool entradaTexto(QWidget *pai, const QString &titulo, const QString &rotulo, QString &resposta);

// The system's texts break lines with a lone CR, which Qt's labels and boxes
// do not honour: CR, LF and CR LF all become one line break for display.
QString textoExibicao(const QString &texto);

} // namespace korva::ui
