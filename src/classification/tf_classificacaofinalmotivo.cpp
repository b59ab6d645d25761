/*
 * Asks the operator for the disqualification reasons when a side goes to a destination of priority
 * vPrioridade. FormShow loads the reasons through kMotivos and fills a ComboMultiplaEscolha with
 * their codes. Opening the list refills it with descriptions and closing it swaps the codes back,
 * keeping each row's check. btnOkClick asks regras::DestinoCamara whether the checked codes are
 * accepted and sets vOK and vMotivos, which the caller reads after executar. executar runs the
 * dialog modally, or answers it through ui::TesteDialogos when that is active.
 */
#include "classification/tf_classificacaofinalmotivo.h"

#include "classification/tf_classificacaofinal.h"
#include "db/erros.h"
#include "dialogs/mensagens.h"
#include "labels/dialogoetiqueta.h"
#include "regras/valores.h"
#include "regras/destinocamara.h"
#include "session/globallibrary.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::classificacao {

namespace {

// Reasons that disqualify at a destination of the given priority and at none
// of a higher priority (priority 1 ranks first: a smaller number).
const QString kMotivos = QStringLiteral(
    "SELECT DISTINCT M.SIGLA, SUBSTR(M.DESCRICAO, 1, 20) DESCRICAO, D.PRIORIDADE, D.SIGLA DESTINO\n"
    "  FROM KORVA_PEC.MOTIVO_DESCLASSIFICACAO M\n"
    "  JOIN KORVA_PEC.DESTINO_ABATE_MOTIVO DM ON DM.MOTIVO_DESCLASSIFICACAO = M.SIGLA\n"
    "  JOIN KORVA_PEC.DESTINO_ABATE D ON D.ID_DESTINO_ABATE = DM.ID_DESTINO_ABATE\n"
    " WHERE M.ATIVO = 1\n"
    "   AND M.VISIB_ENDERECAMENTO = 1\n"
    "   AND DM.DESCLASSIFICA = 1\n"
    "   AND D.PRIORIDADE = :prioridade\n"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.DESTINO_ABATE_MOTIVO DM2\n"
    "                     JOIN KORVA_PEC.DESTINO_ABATE D2 ON D2.ID_DESTINO_ABATE = DM2.ID_DESTINO_ABATE\n"
    "                    WHERE DM2.MOTIVO_DESCLASSIFICACAO = M.SIGLA\n"
    "                      AND DM2.DESCLASSIFICA = 1\n"
    "                      AND D2.PRIORIDADE < :prioridade)\n"
    " ORDER BY M.SIGLA");

} // namespace

// A combo box whose rows carry check boxes; the closed box paints the checked texts instead of a
// current row.
ComboMultiplaEscolha::ComboMultiplaEscolha(QWidget *parent) : QComboBox(parent), m_itens(new QStandardItemModel(this))
{
    setModel(m_itens);
    setMaxVisibleItems(6);
    // A click on an item toggles its check and keeps the list open.
    connect(view(), &QAbstractItemView::pressed, this, [this](const QModelIndex &i) {
        QStandardItem *item = m_itens->itemFromIndex(i);
        // A press that hits no item gives a null item and is ignored.
        if (item)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

// m_aberta is set and aoAbrir runs before the list is drawn, so the refill with descriptions is
// what the operator sees.
void ComboMultiplaEscolha::showPopup()
{
    m_aberta = true;
    if (aoAbrir)
        aoAbrir();
    QComboBox::showPopup();
}

// hidePopup can also be called while the list is closed; the m_aberta guard makes aoFechar run
// only once for each opening.
void ComboMultiplaEscolha::hidePopup()
{
    QComboBox::hidePopup();
    if (!m_aberta)
        return;
    m_aberta = false;
    if (aoFechar)
        aoFechar();
}

// While the list is closed the texts are codes, so checking rows "A" and "C" paints "A; C".
QString ComboMultiplaEscolha::textoMarcados() const
{
    QStringList marcados;
    for (int i = 0; i < m_itens->rowCount(); ++i)
        if (m_itens->item(i)->checkState() == Qt::Checked)
            marcados << m_itens->item(i)->text();
    return marcados.join(QStringLiteral("; "));
}

// A plain combo box shows its current row; this one shows what is checked.
void ComboMultiplaEscolha::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionComboBox opcao;
    initStyleOption(&opcao);
    // Replaces the current row's text with the checked texts and drops any icon, so the label
    // shows only the choice.
    opcao.currentText = textoMarcados();
    opcao.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opcao);
    p.drawControl(QStyle::CE_ComboBoxLabel, opcao);
}

TF_ClassificacaoFinalMotivo::TF_ClassificacaoFinalMotivo(TF_ClassificacaoFinal *tela) : ui::TCF_Single_Form7(tela), m_tela(tela)
{
    setObjectName(QStringLiteral("TF_ClassificacaoFinalMotivo"));
    setWindowTitle(QStringLiteral("Motivo de Desclassificação"));
    btnOk = adicionaBotao(QStringLiteral("btnOk"), QStringLiteral("&Ok"), QStringLiteral("Confirma a operação"));
    B_Sair->setText(QStringLiteral("&Cancelar"));
    // The Ok handler goes through ui::guardado, and the list callbacks below go through
    // ui::protegido.
    connect(btnOk, &QToolButton::clicked, this, ui::guardado(this, [this] { btnOkClick(); }));

    auto *corpo = new QWidget(this);
    corpo->setGeometry(0, 60, 420, 90);
    auto *l = new QVBoxLayout(corpo);
    auto *rotulo = new QLabel(QStringLiteral("Motivo de Desclassificação"), corpo);
    dblkDesclassificacao = new ComboMultiplaEscolha(corpo);
    dblkDesclassificacao->setObjectName(QStringLiteral("dblkDesclassificacao"));
    QFont f = dblkDesclassificacao->font();
    f.setPointSize(14);
    f.setBold(true);
    dblkDesclassificacao->setFont(f);
    l->addWidget(rotulo);
    l->addWidget(dblkDesclassificacao);
    dblkDesclassificacao->aoAbrir = [this] { ui::protegido(this, [this] { dblkDesclassificacaoPropertiesInitPopup(); }); };
    dblkDesclassificacao->aoFechar = [this] { ui::protegido(this, [this] { dblkDesclassificacaoPropertiesCloseUp(); }); };
    setTamanhoCliente(420, 160);
}

void TF_ClassificacaoFinalMotivo::FormCreate() { ui::TCF_Single_Form7::FormCreate(); }

void TF_ClassificacaoFinalMotivo::FormShow()
{
    // "&Ok" first, then the separator, then "&Cancelar".
    QAction *acaoOk = nullptr, *acaoSair = nullptr;
    // The tool bar is reordered only when both buttons are found. Every separator is removed and a
    // single one is put back between "&Ok" and "&Cancelar", ahead of any other action.
    for (QAction *a : ToolBar1->actions()) {
        if (ToolBar1->widgetForAction(a) == btnOk)
            acaoOk = a;
        else if (ToolBar1->widgetForAction(a) == B_Sair)
            acaoSair = a;
    }
    if (acaoOk && acaoSair) {
        ToolBar1->removeAction(acaoOk);
        ToolBar1->removeAction(acaoSair);
        for (QAction *a : ToolBar1->actions())
            if (a->isSeparator())
                ToolBar1->removeAction(a);
        QAction *primeira = ToolBar1->actions().value(0);
        ToolBar1->insertAction(primeira, acaoOk);
        ToolBar1->insertSeparator(primeira);
        ToolBar1->insertAction(primeira, acaoSair);
    }

    db::Query q(Global_Library->DBXConnection, kMotivos);
    // vPrioridade is bound as a float for both :prioridade markers of kMotivos. Only reasons whose
    // best (smallest) disqualifying priority is exactly this one are listed.
    q.bind(QStringLiteral("prioridade"), vPrioridade, db::FieldType::Float);
    q.open();
    m_motivos.clear();
    for (int r = 0; r < q.recordCount(); ++r)
        m_motivos.append({{QStringLiteral("SIGLA"), q.valueAt(r, QStringLiteral("SIGLA"))},
                          {QStringLiteral("DESCRICAO"), q.valueAt(r, QStringLiteral("DESCRICAO"))},
                          {QStringLiteral("PRIORIDADE"), q.valueAt(r, QStringLiteral("PRIORIDADE"))},
                          {QStringLiteral("DESTINO"), q.valueAt(r, QStringLiteral("DESTINO"))}});
    // Each showing starts over: no answer, no reasons. Clearing the model first leaves
    // preencheItens no old checks to carry, so only the first reason starts checked. The box stays
    // empty when no reason is registered.
    vOK = false;
    vMotivos.clear();
    dblkDesclassificacao->itens()->clear();
    preencheItens(QStringLiteral("SIGLA"));
    if (QStandardItem *primeiro = dblkDesclassificacao->itens()->item(0))
        primeiro->setCheckState(Qt::Checked);
}

// Checks are carried by row position, which holds because m_motivos keeps its order between
// refills. For example, rows 0 and 2 checked under codes stay checked under descriptions. The code
// in Qt::UserRole lets marcaMotivos match rows whatever column is displayed.
void TF_ClassificacaoFinalMotivo::preencheItens(const QString &coluna)
{
    QStandardItemModel *m = dblkDesclassificacao->itens();
    QList<bool> marcados;
    for (int i = 0; i < m->rowCount(); ++i)
        marcados << (m->item(i)->checkState() == Qt::Checked);
    m->clear();
    for (int i = 0; i < m_motivos.size(); ++i) {
        auto *item = new QStandardItem(m_motivos[i].value(coluna).toString());
        item->setData(m_motivos[i].value(QStringLiteral("SIGLA")), Qt::UserRole);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(marcados.value(i) ? Qt::Checked : Qt::Unchecked);
        m->appendRow(item);
    }
    // The closed box paints the checked items itself (ComboMultiplaEscolha).
    dblkDesclassificacao->setCurrentIndex(-1);
}

void TF_ClassificacaoFinalMotivo::dblkDesclassificacaoPropertiesInitPopup() { preencheItens(QStringLiteral("DESCRICAO")); }
void TF_ClassificacaoFinalMotivo::dblkDesclassificacaoPropertiesCloseUp() { preencheItens(QStringLiteral("SIGLA")); }

void TF_ClassificacaoFinalMotivo::FormKeyDown(int &Key, Qt::KeyboardModifiers)
{
    // Enter or Return opens the list, or closes it when open. Zeroing Key consumes the key so
    // nothing else acts on it.
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    if (dblkDesclassificacao->aberta())
        dblkDesclassificacao->hidePopup();
    else
        dblkDesclassificacao->showPopup();
    Key = 0;
}

// Matches on the stored code, not the shown text. Rows whose code is not in siglas are unchecked.
void TF_ClassificacaoFinalMotivo::marcaMotivos(const QStringList &siglas)
{
    QStandardItemModel *m = dblkDesclassificacao->itens();
    for (int i = 0; i < m->rowCount(); ++i)
        m->item(i)->setCheckState(siglas.contains(m->item(i)->data(Qt::UserRole).toString()) ? Qt::Checked : Qt::Unchecked);
}

// Returns the item texts. These are codes only while the list is closed; with the list open they
// would be descriptions.
QStringList TF_ClassificacaoFinalMotivo::motivosMarcados() const
{
    QStringList s;
    const QStandardItemModel *m = dblkDesclassificacao->itens();
    for (int i = 0; i < m->rowCount(); ++i)
        if (m->item(i)->checkState() == Qt::Checked)
            s << m->item(i)->text();
    return s;
}

void TF_ClassificacaoFinalMotivo::btnOkClick()
{
    // Nothing to choose: say why, instead of an empty box.
    if (m_motivos.isEmpty()) {
        dialogs::mostraAviso(this, QStringLiteral("Não há motivo de desclassificação cadastrado para este destino. "
                                                  "Cancele e escolha outro endereço."));
        return;
    }
    // The item texts are codes while the list is closed.
    const QStringList marcados = motivosMarcados();
    if (marcados.isEmpty()) {
        dialogs::mostraAviso(this, QStringLiteral("Marque ao menos um motivo de desclassificação."));
        return;
    }
    // The choice only: the rows are written by the save, in its transaction,
    // with the sides the address holds then.
    const regras::DestinoCamara regra(Global_Library->DBXConnection, m_tela->dataAbate(), m_tela->vEndereco);
    // vOK is true only when the rule's answer for this address, record, side and destination is
    // non-empty.
    vOK = !regra.motivos(regras::valorSeAberto(m_tela->cds_Endereco, QStringLiteral("ID_ENDERECO_ALMOXARIFADO")),
                         regras::valorSeAberto(m_tela->cds_Registro, QStringLiteral("ID_REGISTRO_ABATE")), m_tela->vBanda, vSiglaDestino,
                         marcados)
               .isEmpty();
    if (vOK) {
        vMotivos = marcados;
        fecha(QDialog::Accepted);
        return;
    }
    // "Yes" returns the focus to the box and leaves the dialog open for another choice. "No"
    // rejects with vOK false and vMotivos unchanged.
    if (dialogs::perguntaMensagem(this, QStringLiteral("Carcaça não foi rebaixada para a procedência de origem ")
                                            + m_tela->siglaMenorPrioridadeCamara
                                            + QStringLiteral(", deseja informar outro motivo ? "))) {
        dblkDesclassificacao->setFocus();
        return;
    }
    vOK = false;
    fecha(QDialog::Rejected);
}

// Cancelling clears any earlier choice, so the caller sees neither an answer nor reasons.
void TF_ClassificacaoFinalMotivo::B_SairClick()
{
    vOK = false;
    vMotivos.clear();
    fecha(QDialog::Rejected);
}

void TF_ClassificacaoFinalMotivo::fecha(int resultado)
{
    // m_fechado marks that the dialog was closed by its own buttons rather than left open.
    m_fechado = true;
    done(resultado);
}

// The form is created once and reused on later calls.
int TF_ClassificacaoFinalMotivo::executar()
{
    m_fechado = false;
    if (!ui::TesteDialogos::ativo()) {
        if (!criado())
            Criar();
        return exec(); // FormShow runs as the dialog shows
    }
    if (!criado())
        Criar();
    // Under ui::TesteDialogos no window is shown. The result starts as rejected, and FormShow is
    // called directly to load and check the reasons. The test receives the checked codes joined by
    // commas. A RoteiroDialogo answer is run against the dialog, a false boolean cancels, and any
    // other answer presses Ok.
    setResult(QDialog::Rejected);
    FormShow();
    ui::DialogoMostrado d;
    d.tipo = QStringLiteral("TF_ClassificacaoFinalMotivo");
    d.titulo = windowTitle();
    d.texto = motivosMarcados().join(u',');
    const QVariant resposta = ui::TesteDialogos::responder(d);
    if (resposta.userType() == qMetaTypeId<RoteiroDialogo>())
        resposta.value<RoteiroDialogo>()(*this);
    else if (resposta.userType() == QMetaType::Bool && !resposta.toBool())
        B_SairClick();
    else
        btnOkClick();
    // After a script, the result is whatever the script's actions closed with, or rejected if none
    // closed the dialog.
    return result();
}

} // namespace korva::classificacao
