/*
 * Builds a fixed-size message dialog whose one layout serves several uses: a big notice in Panel1,
 * a large label below it, a question with Cancel, or a printer port list. Callers show or hide the
 * parts, and on a real show FormShow plays the error sound and places the OK button. executar
 * either answers through the operator-interface test hook, choosing the mode from which parts are
 * visible, or converts the label texts and runs the dialog modally. In that modal run a timer can
 * click OK by itself.
 */
#include "dialogs/tf_mensagem7.h"

#include "dialogs/som.h"
#include "ui/operador.h"
#include "ui/protegido.h"
#include "ui/tnumedit.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace korva::dialogs {

static const QColor kVermelhoEscuro(128, 0, 0);

static void pintaTexto(QWidget *w, int pontos, bool negrito)
{
    QFont f = w->font();
    f.setPointSize(pontos);
    f.setBold(negrito);
    w->setFont(f);
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, kVermelhoEscuro);
    w->setPalette(p);
}

TF_Mensagem7::TF_Mensagem7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Mensagem7"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(766, 198);

    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFrameShape(QFrame::Panel);
    Panel->setFrameShadow(QFrame::Sunken);
    auto *fora = new QVBoxLayout(this);
    fora->setContentsMargins(0, 0, 0, 0);
    fora->addWidget(Panel);
    auto *dentro = new QVBoxLayout(Panel);
    dentro->setContentsMargins(2, 2, 2, 2);
    dentro->setSpacing(0);

    Panel1 = new QLabel(QStringLiteral("Text"), Panel);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(110);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setWordWrap(true); // long notices take two lines rather than being cut
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    {
        QPalette p = Panel1->palette();
        p.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
        Panel1->setPalette(p);
    }
    pintaTexto(Panel1, 20, true);
    dentro->addWidget(Panel1);

    // lblMensagem2 lives inside Panel1 and copies its palette, so when shown it covers Panel1's
    // own text with the same background.
    lblMensagem2 = new QLabel(Panel1);
    lblMensagem2->setObjectName(QStringLiteral("lblMensagem2"));
    lblMensagem2->setAlignment(Qt::AlignCenter);
    lblMensagem2->setAutoFillBackground(true);
    lblMensagem2->setPalette(Panel1->palette());
    pintaTexto(lblMensagem2, 12, true);
    lblMensagem2->hide();
    {
        auto *l = new QVBoxLayout(Panel1);
        l->setContentsMargins(2, 2, 2, 2);
        l->addWidget(lblMensagem2);
    }

    // The port list and edtSeq occupy the same rectangle inside Panel1, to the right of its text.
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("PRN"), QStringLiteral("TSPRN"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
                         QStringLiteral("LPT3"), QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")});
    {
        QFont f = ComboBox1->font();
        f.setPointSize(14);
        f.setBold(false);
        ComboBox1->setFont(f);
    }
    ComboBox1->setGeometry(535, 40, 145, 30);
    ComboBox1->hide();

    edtSeq = new ui::TNumEdit(Panel1);
    edtSeq->setObjectName(QStringLiteral("edtSeq"));
    edtSeq->SetDecimals(0);
    edtSeq->setGeometry(535, 40, 145, 30);
    edtSeq->hide();

    lblMensagem = new QLabel(Panel);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setAlignment(Qt::AlignCenter);
    lblMensagem->setWordWrap(true);
    lblMensagem->setFixedHeight(40);
    pintaTexto(lblMensagem, 12, true);
    lblMensagem->hide();
    dentro->addWidget(lblMensagem);
    dentro->addStretch(1);

    // The buttons sit at fixed places: OK moves to the centre when alone.
    auto *botoes = new QWidget(Panel);
    botoes->setObjectName(QStringLiteral("pnlBotoes"));
    botoes->setFixedHeight(56);
    dentro->addWidget(botoes);
    // OK at x=296 with width 174 is centred in the 766-pixel dialog (296+87=383); FormShow moves
    // it to 234 when Cancel is shown, so it ends at 408, just left of Cancel at 416.
    SpeedButton1 = new QPushButton(QStringLiteral("&OK"), botoes);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(296, 8, 174, 41);
    SpeedButton1->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), botoes);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setGeometry(416, 8, 174, 41);
    btnCancelar->setAutoDefault(false);
    btnCancelar->hide();
    for (QPushButton *b : {SpeedButton1, btnCancelar}) {
        QFont f = b->font();
        f.setPointSize(12);
        f.setBold(true);
        b->setFont(f);
    }

    connect(SpeedButton1, &QPushButton::clicked, this, ui::guardado(this, [this] { SpeedButton1Click(); }));
    connect(btnCancelar, &QPushButton::clicked, this, ui::guardado(this, [this] { btnCancelarClick(); }));
}

QString TF_Mensagem7::arquivoSomErro() { return arquivoSom(Som::Erro); }

void TF_Mensagem7::FormShow()
{
    // Each non-spontaneous show plays the error sound, whatever the layout.
    tocaSom(this, Som::Erro);
    // The list goes back to its first entry, "PRN", on every show.
    ComboBox1->setCurrentIndex(0);
    ComboBox1->move(535, 40);
    // The prompt stays left of the port list it asks about.
    if (!ComboBox1->isHidden()) {
        Panel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Panel1->setIndent(16);
    }
    SpeedButton1->move(btnCancelar->isHidden() ? 296 : 234, SpeedButton1->y());
}

void TF_Mensagem7::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous shows, such as restoring a minimised window, skip the centring and FormShow, so
    // the sound plays once per show asked for by code.
    if (e->spontaneous())
        return;
    // Without a parent the dialog is centred on the primary screen's available area.
    if (!parentWidget()) {
        if (QScreen *s = QApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
    }
    ui::protegido(this, [this] { FormShow(); });
}

void TF_Mensagem7::SpeedButton1Click()
{
    vConfirmado = true;
    // The port is taken only when the list was shown; otherwise m_porta keeps its earlier value.
    if (!ComboBox1->isHidden())
        m_porta = ComboBox1->currentText();
    accept();
}

void TF_Mensagem7::btnCancelarClick()
{
    vConfirmado = false;
    reject();
}

int TF_Mensagem7::executar()
{
    // With the test hook active nothing is shown: FormShow and its sound do not run, and the
    // answer comes from TesteDialogos::responder.
    if (ui::TesteDialogos::ativo()) {
        ui::DialogoMostrado d;
        d.tipo = QStringLiteral("TF_Mensagem7");
        d.titulo = windowTitle();
        d.autoFechar = autoFechar;
        // Modes are tested in this order: a visible list wins over a visible Cancel, and a hidden
        // Panel1 counts only when neither is shown.
        if (!ComboBox1->isHidden()) {
            d.modo = QStringLiteral("porta");
            d.texto = Panel1->text();
            d.fonte = Panel1->font().pointSize();
        } else if (!btnCancelar->isHidden()) {
            d.modo = QStringLiteral("pergunta");
            d.texto = lblMensagem2->isHidden() ? Panel1->text() : lblMensagem2->text();
            d.fonte = (lblMensagem2->isHidden() ? Panel1 : lblMensagem2)->font().pointSize();
        } else if (Panel1->isHidden()) {
            d.modo = QStringLiteral("exibeMensagem");
            d.texto = lblMensagem->text();
            d.fonte = lblMensagem->font().pointSize();
        } else {
            d.modo = QStringLiteral("aviso");
            d.texto = Panel1->text();
            d.fonte = Panel1->font().pointSize();
        }
        const QVariant r = ui::TesteDialogos::responder(d);
        // Only a question can be refused, and only by a valid false answer; an invalid answer, or
        // any answer in another mode, confirms.
        if (d.modo == u"pergunta" && r.isValid() && !r.toBool()) {
            vConfirmado = false;
            setResult(QDialog::Rejected);
            return QDialog::Rejected;
        }
        vConfirmado = true;
        if (d.modo == u"porta") {
            // A non-string or empty answer picks the list's first item.
            const QString escolhida = r.userType() == QMetaType::QString ? r.toString() : QString();
            m_porta = escolhida.isEmpty() ? ComboBox1->itemText(0) : escolhida;
        }
        setResult(QDialog::Accepted);
        return QDialog::Accepted;
    }
    // Texts break their lines with CR, as the floor's messages always did.
    for (QLabel *l : {Panel1, lblMensagem2, lblMensagem})
        l->setText(ui::textoExibicao(l->text()));
    if (autoFechar) {
        // Started before showing; a dialog already closed is left alone.
        QPointer<TF_Mensagem7> eu(this);
        // The timer belongs to this dialog and the QPointer is checked as well; the click goes
        // through SpeedButton1Click, so closing by itself counts as confirmed.
        QTimer::singleShot(kAutoFecharMs, this, [eu] {
            if (eu && eu->isVisible())
                eu->SpeedButton1->click();
        });
    }
    // Returns Accepted or Rejected from exec; vConfirmado is set by the button handlers.
    return exec();
}

} // namespace korva::dialogs
