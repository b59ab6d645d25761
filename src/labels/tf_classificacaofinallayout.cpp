/*
 * Asks for an export layout, a label quantity and, when ports were added, a printer port.
 * NumEdit1Exit checks the code against KORVA_VEN.LAYOUT_EXP, requiring that it exists and is
 * active. It records the checked text in m_textoVerificado and the outcome in m_layoutAceito, so
 * OK re-checks only when the text changed or the last check refused. The check runs when focus
 * leaves the field (deferred by the event filter), after a lookup via the button or F3, and from
 * OK. The port list stays hidden until adicionaPorta, and OK then needs a selection; callers read
 * layout(), quantidade() and porta() once the dialog is accepted.
 */
#include "labels/tf_classificacaofinallayout.h"

#include "db/types.h"
#include "dialogs/tf_pesquisaglobal7.h"
#include "session/globallibrary.h"
#include "ui/operador.h"
#include "ui/protegido.h"
#include "ui/tnumedit.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace korva {

TF_ClassificacaoFinalLayout::TF_ClassificacaoFinalLayout(QWidget *parent) : TDialogoEtiqueta(parent)
{
    setObjectName(QStringLiteral("F_ClassificacaoFinalLayout"));
    setWindowTitle(QStringLiteral("Selecione o Layout para Impressão de Etiquetas"));
    setTamanhoCliente(430, 170);
    btnOK = adicionaBotao(QStringLiteral("btnOK"), QStringLiteral("&OK"));
    btnCancela = adicionaBotao(QStringLiteral("btnCancela"), QStringLiteral("&Cancela"));
    // "&Cancela" is this dialog's way out.
    for (QAction *a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == B_Sair)
            a->setVisible(false);

    lblLayout = new QLabel(QStringLiteral("LayOut"), this);
    lblLayout->setObjectName(QStringLiteral("lblLayout"));
    lblLayout->setGeometry(8, 50, 90, 20);
    NumEdit1 = new ui::TNumEdit(this);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(false);
    NumEdit1->setGeometry(100, 48, 80, 24);
    // Lets eventFilter see focus leaving the layout field and run the check.
    NumEdit1->installEventFilter(this);
    btnPesquisaLayout = new QToolButton(this);
    btnPesquisaLayout->setObjectName(QStringLiteral("btnPesquisaLayout"));
    btnPesquisaLayout->setText(QStringLiteral("..."));
    btnPesquisaLayout->setToolTip(QStringLiteral("Pesquisar layout <F3>"));
    // Clicking the lookup does not pull focus off the layout field, so no focus-out check races
    // the lookup's own check.
    btnPesquisaLayout->setFocusPolicy(Qt::NoFocus);
    btnPesquisaLayout->setGeometry(182, 48, 24, 24);
    lblDescricaoLayout = new QLabel(QStringLiteral("-"), this);
    lblDescricaoLayout->setObjectName(QStringLiteral("lblDescricaoLayout"));
    lblDescricaoLayout->setGeometry(212, 50, 210, 20);

    lblQuantidade = new QLabel(QStringLiteral("Qtd. Etiquetas"), this);
    lblQuantidade->setObjectName(QStringLiteral("lblQuantidade"));
    lblQuantidade->setGeometry(8, 86, 90, 20);
    ed_quantidade = new QSpinBox(this);
    ed_quantidade->setObjectName(QStringLiteral("ed_quantidade"));
    ed_quantidade->setRange(0, 100);
    // Defaults to two labels within 0 to 100; zero is accepted.
    ed_quantidade->setValue(2);
    ed_quantidade->setGeometry(100, 84, 80, 24);

    lblPorta = new QLabel(QStringLiteral("Porta"), this);
    lblPorta->setObjectName(QStringLiteral("lblPorta"));
    lblPorta->setGeometry(8, 122, 90, 20);
    cmbPortaImpressora = new QComboBox(this);
    cmbPortaImpressora->setObjectName(QStringLiteral("cmbPortaImpressora"));
    cmbPortaImpressora->setEditable(false);
    cmbPortaImpressora->setGeometry(100, 120, 106, 24);
    // Both stay hidden until adicionaPorta, and btnOKClick requires a port only while the list is
    // shown.
    lblPorta->hide();
    cmbPortaImpressora->hide();

    // Handlers go through ui::guardado because they can raise, as the lookup does when it is
    // unavailable.
    connect(btnOK, &QToolButton::clicked, this, ui::guardado(this, [this] { btnOKClick(); }));
    connect(btnCancela, &QToolButton::clicked, this, ui::guardado(this, [this] { btnCancelaClick(); }));
    connect(btnPesquisaLayout, &QToolButton::clicked, this, ui::guardado(this, [this] { btnPesquisaLayoutClick(); }));
}

QString TF_ClassificacaoFinalLayout::sqlPesquisaLayout()
{
    // Only active layouts are listed, matching the active check in NumEdit1Exit.
    return QStringLiteral("Select ID_LAYOUT_EXP \"Código\", DESCRICAO \"Descrição\" From Korva_Ven.LAYOUT_EXP Where ATIVO = 1");
}

// Value is a double, rounded to the nearest integer.
qint64 TF_ClassificacaoFinalLayout::layout() const { return qRound64(NumEdit1->Value()); }

int TF_ClassificacaoFinalLayout::quantidade() const { return ed_quantidade->value(); }

QString TF_ClassificacaoFinalLayout::porta() const { return cmbPortaImpressora->currentText(); }

void TF_ClassificacaoFinalLayout::defineLayout(qint64 layout, const QString &descricao)
{
    NumEdit1->SetValue(layout);
    mostraDescricao(descricao);
}

void TF_ClassificacaoFinalLayout::adicionaPorta(const QString &porta)
{
    cmbPortaImpressora->addItem(porta);
    // The selection is cleared on every addition, so even a single port must be picked; OK warns
    // while the index is -1.
    cmbPortaImpressora->setCurrentIndex(-1); // the operator chooses
    lblPorta->show();
    cmbPortaImpressora->show();
}

void TF_ClassificacaoFinalLayout::adicionaPortaSelecionada(const QComboBox &lista)
{
    // Index -1 means nothing is selected; a selected entry with empty text is still added.
    if (lista.currentIndex() >= 0)
        adicionaPorta(lista.currentText());
}

void TF_ClassificacaoFinalLayout::mostraDescricao(const QString &descricao)
{
    lblDescricaoLayout->setText(descricao.isEmpty() ? QStringLiteral("-") : descricao);
}

bool TF_ClassificacaoFinalLayout::NumEdit1Exit()
{
    // Recording the text before checking means unchanged text, accepted or refused, is not checked
    // again on focus-out.
    m_textoVerificado = NumEdit1->text();
    m_layoutAceito = false;
    const qint64 id = layout();
    // An empty or zero layout is accepted with no description, so layout() may return 0 after OK.
    if (NumEdit1->text().trimmed().isEmpty() || id == 0) {
        mostraDescricao(QString());
        m_layoutAceito = true;
        return true;
    }
    const QString tabela = QStringLiteral("KORVA_VEN.LAYOUT_EXP");
    const QString chave = QStringLiteral("ID_LAYOUT_EXP");
    const QVariant descricao = Global_Library->BuscaCampo(tabela, QStringLiteral("DESCRICAO"), chave, QString(), id);
    // A null DESCRICAO is treated the same as a missing layout.
    if (db::isNull(descricao)) {
        ui::erro(this, QStringLiteral("Layout (") + NumEdit1->text() + QStringLiteral(") inexistente! Por favor, verifique!"));
        mostraDescricao(QString());
        NumEdit1->setFocus();
        return false;
    }
    const QVariant ativo = Global_Library->BuscaCampo(tabela, QStringLiteral("ATIVO"), chave, QString(), id);
    // A null ATIVO counts as active; only a value equal to 0 refuses the layout.
    if (!db::isNull(ativo) && ativo.toDouble() == 0) {
        ui::erro(this, QStringLiteral("O Layout (") + QString::number(id)
                           + QStringLiteral(") encontra-se inativo! Por favor, verifique! "));
        mostraDescricao(QString());
        NumEdit1->setFocus();
        return false;
    }
    mostraDescricao(descricao.toString());
    m_layoutAceito = true;
    return true;
}

void TF_ClassificacaoFinalLayout::FormShow() { NumEdit1->setFocus(); }

void TF_ClassificacaoFinalLayout::btnPesquisaLayoutClick()
{
    // Raises while the lookup dialog is unavailable; the guarded connection handles the error.
    if (!dialogs::F_PesquisaGlobal7)
        throw Erro(QStringLiteral("A pesquisa de layouts não está disponível."));
    // Opens on "Descrição" with "Iniciado": the operator types the start of a description.
    const QVariant codigo = dialogs::F_PesquisaGlobal7->Open(sqlPesquisaLayout(), 1, QString(), dialogs::pgWordSearch, 1, 2);
    // A cancelled lookup returns null and leaves the field as it was.
    if (db::isNull(codigo))
        return;
    NumEdit1->SetValue(codigo.toDouble());
    // The result is not needed here: a refusal shows its own message and leaves m_layoutAceito
    // false for OK to see.
    NumEdit1Exit();
}

void TF_ClassificacaoFinalLayout::btnOKClick()
{
    // Pressing OK leaves the layout field: a layout refused there is not confirmed.
    if ((NumEdit1->text() != m_textoVerificado || !m_layoutAceito) && !NumEdit1Exit())
        return;
    if (!cmbPortaImpressora->isHidden() && cmbPortaImpressora->currentIndex() < 0) {
        ui::aviso(this, QStringLiteral("É necessário informar a porta onde será realizada a impressão."));
        return;
    }
    accept();
}

void TF_ClassificacaoFinalLayout::btnCancelaClick() { reject(); }

void TF_ClassificacaoFinalLayout::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    TDialogoEtiqueta::FormKeyDown(Key, Shift);
    // F3 opens the lookup only while the layout field has focus; Key is set to 0 to mark it
    // handled.
    if (Key == Qt::Key_F3 && focusWidget() == NumEdit1) {
        Key = 0;
        btnPesquisaLayoutClick();
    }
}

bool TF_ClassificacaoFinalLayout::eventFilter(QObject *o, QEvent *e)
{
    if (o == NumEdit1 && e->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        // Switching windows (a message box) or opening a menu is not leaving the field.
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
            // After the focus change has finished: the check may show a box.
            QTimer::singleShot(0, this, [this] {
                // isVisible skips a check that arrives after the dialog already closed; unchanged
                // text is not checked twice.
                if (isVisible() && NumEdit1->text() != m_textoVerificado)
                    ui::protegido(this, [this] { NumEdit1Exit(); });
            });
        }
    }
    return TDialogoEtiqueta::eventFilter(o, e);
}

void TF_ClassificacaoFinalLayout::respondeTeste(const QVariant &resposta)
{
    // A string response is typed into the layout field and checked, and the dialog is cancelled if
    // ui::protegido reports failure or the layout is refused.
    if (resposta.userType() == QMetaType::QString) {
        NumEdit1->setText(resposta.toString());
        if (!ui::protegido(this, [this] { NumEdit1Exit(); }) || !m_layoutAceito) {
            btnCancelaClick();
            return;
        }
    }
    // When OK leaves the dialog open, for example with no port chosen, it is cancelled so the test
    // never waits on it.
    ui::protegido(this, [this] { btnOKClick(); });
    if (!fechado())
        btnCancelaClick();
}

} // namespace korva
