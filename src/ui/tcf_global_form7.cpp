/*
 * A fixed-size base dialog for the screens: a white toolbar strip at the top with a bevel under
 * it, and a key preview that lets the form see each key before the focused control does. Keys
 * reach the form through an application-wide filter that is installed on construction and removed
 * on destruction. The form's hooks run inside the error guard. FormCreate runs once, from Criar or
 * on the first show. A close through done() or closeEvent asks FormCloseQuery first and then runs
 * FormClose once for that close.
 */
#include "ui/tcf_global_form7.h"

#include "db/rowset.h"
#include "ui/estiloestavel.h"
#include "ui/protegido.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>

namespace korva::ui {

// The application-wide filter of one form (kept apart from the form so that
// screens may use eventFilter for their own controls).
class PreviaTeclado : public QObject {
public:
    explicit PreviaTeclado(TCF_Global_Form7 *form) : QObject(form), m_form(form) {}
    // Every event of the application passes through here, so filtraTecla must let anything not
    // meant for this form through with false.
    bool eventFilter(QObject *o, QEvent *e) override { return m_form->filtraTecla(o, e); }

private:
    TCF_Global_Form7 *m_form;
};

// Autofill with a white Window colour makes the frame paint white behind its children.
static QFrame *painelBranco(QWidget *pai, const QString &nome)
{
    auto *p = new QFrame(pai);
    p->setObjectName(nome);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, Qt::white);
    p->setPalette(pal);
    return p;
}

TCF_Global_Form7::TCF_Global_Form7(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    // The size is fixed; resizeEvent then lays out the strip across the full width.
    setTamanhoCliente(615, 335);

    Panel_ToolBar = painelBranco(this, QStringLiteral("Panel_ToolBar"));
    Panel_TopToolBar = painelBranco(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setAutoFillBackground(true);
    ToolBar1->setPalette(Panel_ToolBar->palette());
    ToolBar1->setContentsMargins(0, 0, 0, 0);
    auto *separador = new QWidget(ToolBar1);
    separador->setFixedWidth(4);
    ToolBar1->addWidget(separador);
    auto *filete = painelBranco(ToolBar1, QStringLiteral("Panel_Filete"));
    filete->setFixedWidth(1);
    ToolBar1->addWidget(filete);

    Bevel_Panel = new QFrame(this);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);

    // It is called by hand once so the strip has its geometry before any real resize; the null
    // event skips the base handler.
    resizeEvent(nullptr);
    // Key preview: the form looks at the keys of its controls first.
    m_previa = new PreviaTeclado(this);
    // Filtering the whole application, not just the form, lets the form see keys that are sent
    // straight to its child controls.
    qApp->installEventFilter(m_previa);
}

TCF_Global_Form7::~TCF_Global_Form7()
{
    if (qApp)
        qApp->removeEventFilter(m_previa);
}

void TCF_Global_Form7::Criar()
{
    // m_criado is shared with showEvent, so FormCreate runs at most once, whichever comes first.
    // This call is not guarded, so a throw reaches the caller with m_criado already set.
    if (m_criado)
        return;
    m_criado = true;
    FormCreate();
}

void TCF_Global_Form7::setTamanhoCliente(int largura, int altura) { setFixedSize(largura, altura); }

QToolButton *botaoBarra(QToolBar *barra, const QString &nome, const QString &texto, const QString &dica, QAction *antes)
{
    auto *b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setFixedSize(70, 26);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoFillBackground(true);
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, Qt::white);
    b->setPalette(pal);
    if (antes)
        barra->insertWidget(antes, b);
    else
        barra->addWidget(b);
    b->setAutoRaise(false); // after adding: the toolbar makes its buttons flat
    return b;
}

QToolButton *TCF_Global_Form7::adicionaBotao(const QString &nome, const QString &texto, const QString &dica)
{
    // Each new button goes in front of m_ancoraBotoes, or at the end when it is null, so the
    // buttons keep the order in which they were added.
    return botaoBarra(ToolBar1, nome, texto, dica, m_ancoraBotoes);
}

void TCF_Global_Form7::resizeEvent(QResizeEvent *e)
{
    if (e)
        QDialog::resizeEvent(e);
    // The 37-pixel strip is a 5-pixel top band plus the 32-pixel toolbar at y 5, with the 2-pixel
    // bevel just below it at y 37.
    Panel_ToolBar->setGeometry(0, 0, width(), 37);
    Panel_TopToolBar->setGeometry(0, 0, width(), 5);
    ToolBar1->setGeometry(0, 5, width(), 32);
    Bevel_Panel->setGeometry(0, 37, width(), 2);
}

void TCF_Global_Form7::SetFlagKey(db::RowSet &ds, const QStringList &chaves) { db::marcaChaves(ds, chaves); }

void TCF_Global_Form7::SetFlagField(db::RowSet &ds, const QStringList &campos, db::UpdateFlags flags)
{
    for (const QString &nome : campos) {
        db::FieldInfo &f = ds.field(ds.fieldIndex(nome));
        f.flags = flags;
        f.required = false;
    }
}

void TCF_Global_Form7::FormKeyPress(QChar &Key)
{
    // Only Enter (13) is handled. Setting Key to 0 swallows the key, because previaTecla treats a
    // null character as consumed.
    if (Key != QChar(13))
        return;
    QWidget *foco = focusWidget();
    if (auto *grade = qobject_cast<QTableView *>(foco)) {
        moveColunaGrade(grade); // the grid still gets the key
        return;
    }
    if (auto *botao = qobject_cast<QAbstractButton *>(foco)) {
        Key = QChar(0);
        botao->click(); // Enter on a focused button presses it
        return;
    }
    // On any other control, Enter acts like Tab and moves the focus on.
    Key = QChar(0);
    focusNextChild();
}

void TCF_Global_Form7::moveColunaGrade(QTableView *grade)
{
    // Enter in a grid steps to the next visible column in the order shown, and wraps to the first.
    // With visible logical columns [2, 0, 3] and column 0 current, it moves to 3, and from 3 back
    // to 2. With no current cell it starts at the first visible column of row 0.
    QAbstractItemModel *m = grade->model();
    if (!m || m->columnCount() == 0)
        return;
    const QHeaderView *h = grade->horizontalHeader();
    QVector<int> visiveis; // logical columns in the order shown
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (!h->isSectionHidden(l))
            visiveis.append(l);
    }
    if (visiveis.isEmpty())
        return;
    const QModelIndex atual = grade->currentIndex();
    const int linha = atual.isValid() ? atual.row() : 0;
    const int pos = atual.isValid() ? int(visiveis.indexOf(atual.column())) : -1;
    const int proxima = (pos < 0 || pos + 1 >= visiveis.size()) ? visiveis.first() : visiveis.at(pos + 1);
    if (m->rowCount() == 0)
        return;
    grade->setCurrentIndex(m->index(linha, proxima));
}

static QChar caractereDaTecla(const QKeyEvent *k)
{
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QChar(13);
    case Qt::Key_Escape: return QChar(27);
    case Qt::Key_Backspace: return QChar(8);
    case Qt::Key_Tab:
    // A null character makes previaTecla skip FormKeyPress and leave the key to the control.
    case Qt::Key_Backtab: return QChar(); // moves the focus; never typed
    default: break;
    }
    const QString t = k->text();
    return t.isEmpty() ? QChar() : t.at(0);
}

bool TCF_Global_Form7::previaTecla(QWidget *alvo, QKeyEvent *k)
{
    // FormKeyDown may set key to 0 to swallow the key. If it throws, the key is also swallowed,
    // after the error box.
    int key = k->key();
    if (!protegido(this, [&] { FormKeyDown(key, k->modifiers()); }))
        return true;
    if (key == 0)
        return true;
    const QChar original = caractereDaTecla(k);
    if (original.isNull())
        return false;
    QChar c = original;
    if (!protegido(this, [&] { FormKeyPress(c); }))
        return true;
    // A null character after the handler means the key was swallowed; a changed character is sent
    // in place of the original.
    if (c.isNull())
        return true;
    if (c != original) {
        // The handler changed the character: the control gets the new one.
        QKeyEvent novo(QEvent::KeyPress, k->key(), k->modifiers(), QString(c), k->isAutoRepeat());
        // m_reenviando keeps filtraTecla from previewing the resent event a second time.
        m_reenviando = true;
        QPointer<QWidget> guarda(alvo);
        QCoreApplication::sendEvent(alvo, &novo);
        if (guarda)
            m_reenviando = false;
        return true;
    }
    return false;
}

bool TCF_Global_Form7::filtraTecla(QObject *o, QEvent *e)
{
    // A modal dialog of this screen closed: the screen is active again, as
    // the owner of a closed dialog always is (even without a window manager,
    // a serial reading goes only to a focused badge field).
    if (e->type() == QEvent::Hide && o->isWidgetType()) {
        // This applies only to a modal dialog whose parent lies inside this form while the form is
        // still shown.
        auto *d = qobject_cast<QDialog *>(o);
        if (d && d != this && d->isModal() && d->parentWidget() && d->parentWidget()->window() == this && isVisible()) {
            QPointer<TCF_Global_Form7> eu(this);
            // This is deferred to the next pass of the event loop, once Qt has settled which modal
            // widget is active. It is skipped when the form was destroyed or hidden, or when some
            // other modal widget is still up.
            QTimer::singleShot(0, this, [eu] {
                QWidget *modal = QApplication::activeModalWidget();
                if (eu && eu->isVisible() && (!modal || modal == eu))
                    eu->activateWindow();
            });
        }
        // Hide events are never consumed.
        return false;
    }
    if (e->type() != QEvent::KeyPress || m_reenviando || !o->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(o);
    if (w->window() != this)
        return false;
    // Only the first delivery, to the focused control: a key the control
    // ignores travels up to its parents and must not be seen twice.
    QWidget *foco = focusWidget();
    if (w != (foco ? foco : this))
        return false;
    QPointer<TCF_Global_Form7> eu(this);
    const bool consumida = previaTecla(w, static_cast<QKeyEvent *>(e));
    // When the form was destroyed during its handlers, the key is reported as consumed, so it goes
    // no further.
    return consumida || !eu;
}

void TCF_Global_Form7::keyPressEvent(QKeyEvent *e)
{
    // Neither Enter (already handled by the key preview) nor Escape closes a
    // screen by themselves, unlike a plain dialog.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Only bare or keypad Enter and Escape are absorbed; with Ctrl, Alt or Shift they go on to
        // QDialog's own handling.
        if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
            e->accept();
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

void TCF_Global_Form7::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Shows that come from the window system, such as restoring the window, do not run the hooks;
    // only shows from the program do.
    if (e->spontaneous())
        return;
    if (!m_jaMostrado) {
        m_jaMostrado = true;
        // On the first show, a top-level form is centred on the primary screen's available area;
        // Qt places a form that has a parent.
        if (!parentWidget()) {
            if (QScreen *s = QApplication::primaryScreen())
                move(s->availableGeometry().center() - rect().center());
        }
    }
    if (!m_criado) {
        m_criado = true;
        protegido(this, [this] { FormCreate(); });
    }
    if (!m_estiloEstavel) {
        // Once the controls exist: each open of a screen paints with the
        // same cache keys (see estiloestavel.h).
        m_estiloEstavel = true;
        aplicaEstiloEstavel(this);
    }
    protegido(this, [this] { FormShow(); });
}

bool TCF_Global_Form7::perguntaFechar()
{
    bool pode = true;
    // A FormCloseQuery that throws keeps the form open, the same as pode = false.
    if (!protegido(this, [&] { FormCloseQuery(pode); }))
        return false;
    return pode;
}

void TCF_Global_Form7::done(int r)
{
    // m_fechando marks a close that was already approved. A re-entrant call, such as closeEvent's
    // base rejecting the dialog, goes straight to QDialog without asking again or running
    // FormClose twice.
    if (m_fechando) {
        QDialog::done(r);
        return;
    }
    if (!perguntaFechar())
        return;
    m_fechando = true;
    protegido(this, [this] { FormClose(); });
    QPointer<TCF_Global_Form7> eu(this);
    QDialog::done(r);
    // The base call may delete the form, so the flag is reset only while the object still exists.
    if (eu)
        m_fechando = false;
}

void TCF_Global_Form7::closeEvent(QCloseEvent *e)
{
    if (m_fechando) {
        QDialog::closeEvent(e);
        return;
    }
    if (!perguntaFechar()) {
        // Ignoring the event keeps the window open.
        e->ignore();
        return;
    }
    m_fechando = true;
    protegido(this, [this] { FormClose(); });
    QPointer<TCF_Global_Form7> eu(this);
    QDialog::closeEvent(e); // rejects a visible dialog, which comes back through done()
    if (eu)
        m_fechando = false;
}

} // namespace korva::ui
