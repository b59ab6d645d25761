#pragma once
// The root of the system's screens: the white toolbar on top, the fixed
// border, and the keyboard behaviour every screen shares. The form sees
// every key before the focused control (FormKeyDown, then FormKeyPress), and
// Enter moves on to the next control.
//
// Screens are dialogs so that the host can show them modally (exec) or as
// windows of their own (show). Their handlers run through the event guard:
// an exception reaches the operator as the standard error box, never Qt.
#include "db/resultset.h"

#include <QDialog>
#include <QStringList>
#include <memory>

class QFrame;
class QToolBar;
class QToolButton;
class QAction;
class QTableView;

namespace korva::db {
class RowSet;
}

namespace korva::ui {

// A white toolbar button (70 x 26) with its object name, before `antes` or at the end.
QToolButton *botaoBarra(QToolBar *barra, const QString &nome, const QString &texto, const QString &dica = {},
                        QAction *antes = nullptr);

class TCF_Global_Form7 : public QDialog {
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget *parent = nullptr);
    ~TCF_Global_Form7() override;

    QFrame *Panel_ToolBar;
    QFrame *Panel_TopToolBar;
    QToolBar *ToolBar1;
    QFrame *Bevel_Panel;

    // Runs FormCreate once. What it throws reaches the caller, as a failing
    // constructor's would; a screen not created this way runs FormCreate
    // (guarded) when it is first shown.
    void Criar();
    bool criado() const { return m_criado; }

    // Builds a screen and runs its FormCreate.
    template <class T, class... A>
    static std::unique_ptr<T> cria(A &&...args)
    {
        auto f = std::make_unique<T>(std::forward<A>(args)...);
        f->Criar();
        return f;
    }

    // Handlers the screens override. Setting Key to 0 swallows the key: a key
    // swallowed by FormKeyDown does not reach FormKeyPress nor the control.
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormCloseQuery(bool &CanClose) { Q_UNUSED(CanClose); }
    virtual void FormClose() {}
    virtual void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
    {
        Q_UNUSED(Key);
        Q_UNUSED(Shift);
    }
    // Key is the character typed ('\r' for Enter). The base moves on with Enter.
    virtual void FormKeyPress(QChar &Key);

    // Update rules of a dataset's columns. SetFlagKey: the named columns get
    // exactly update, WHERE and key; every other column leaves the WHERE clause.
    static void SetFlagKey(db::RowSet &ds, const QStringList &chaves);
    // Sets the flags of each named column and makes it optional.
    static void SetFlagField(db::RowSet &ds, const QStringList &campos, db::UpdateFlags flags);

    // Client size of this screen (the border is fixed).
    void setTamanhoCliente(int largura, int altura);
    // A toolbar button (26 x 70) with its object name.
    QToolButton *adicionaBotao(const QString &nome, const QString &texto, const QString &dica = QString());

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

    // New toolbar buttons go before this one (the close button of a screen).
    QAction *m_ancoraBotoes = nullptr;

private:
    friend class PreviaTeclado;
    bool filtraTecla(QObject *o, QEvent *e);
    bool previaTecla(QWidget *alvo, QKeyEvent *k);
    void moveColunaGrade(QTableView *grade);
    bool perguntaFechar();

    bool m_criado = false;
    bool m_fechando = false;
    bool m_reenviando = false;
    bool m_jaMostrado = false;
    bool m_estiloEstavel = false;
    QObject *m_previa = nullptr;
};

} // namespace korva::ui
