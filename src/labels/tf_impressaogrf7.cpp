/*
 * Builds a two-tab dialog for sending printer graphics packages. The Pacotes tab lists every row
 * of KORVA_PCP.PACOTE_GRF with a SELECIONADO mark column, and the Layouts tab lists the layouts
 * under key 99 of KORVA.CLAUSULA_IN. FormShow opens both lists and marks the packages linked to
 * those layouts; the three buttons under the grid rewrite every mark through marcaTodos.
 * btnConfirmarClick turns the marks into the key 1 list and hands over to TF_ImpressaoGRF7_Enviar,
 * whose query reads that list, so the list must be filled before that dialog opens its files.
 * Leaving clears the key 99 list.
 */
#include "labels/tf_impressaogrf7.h"

#include "labels/portaimpressao.h"
#include "labels/tf_impressaogrf7_enviar.h"
#include "session/globallibrary.h"
#include "ui/modelorowset.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva {

namespace {

// SELECIONADO starts at 0 for every row; FormShow and the buttons change it only in the loaded
// rows, never in the table. The ORDER BY lets FormShow match packages against kLayoutGRF in a
// single pass.
const QString kPacotes = QStringLiteral("SELECT 0 SELECIONADO, P.*\n"
                                        "  FROM KORVA_PCP.PACOTE_GRF P\n"
                                        " ORDER BY P.ID_PACOTE_GRF");

const QString kLayouts = QStringLiteral("SELECT L.ID_LAYOUT_EXP, L.DESCRICAO\n"
                                        "  FROM KORVA_VEN.LAYOUT_EXP L\n"
                                        " WHERE L.ID_LAYOUT_EXP IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 99)\n"
                                        " ORDER BY L.ID_LAYOUT_EXP");

// Sorted by the same column as kPacotes, which the single-pass walk in FormShow depends on.
const QString kLayoutGRF = QStringLiteral("SELECT G.ID_PACOTE_GRF\n"
                                          "  FROM KORVA_VEN.LAYOUT_EXP_GRF G\n"
                                          " WHERE G.ID_LAYOUT_EXP IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 99)\n"
                                          " ORDER BY G.ID_PACOTE_GRF");

const QString kSelecionado = QStringLiteral("SELECIONADO");

QString texto(const db::RowSet &rs, int linha, const QString &campo)
{
    return db::displayText(rs.valueAt(linha, campo), rs.field(rs.fieldIndex(campo)).type);
}

} // namespace

TF_ImpressaoGRF7::TF_ImpressaoGRF7(QWidget *parent)
    : TDialogoEtiqueta(parent), cds_Pacotes(Global_Library->DBXConnection, kPacotes),
      cds_Layouts(Global_Library->DBXConnection, kLayouts), Q_LayoutGRF(Global_Library->DBXConnection, kLayoutGRF)
{
    setObjectName(QStringLiteral("F_ImpressaoGRF7"));
    setWindowTitle(QStringLiteral("Impressão Etiquetas GRF"));
    setTamanhoCliente(560, 380);
    btnConfirmar = adicionaBotao(QStringLiteral("btnConfirmar"), QStringLiteral("&Arquivos"));
    btnPorta = adicionaBotao(QStringLiteral("btnPorta"), QStringLiteral("&Porta"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 46, 544, 326);
    tsPacotes = new QWidget;
    tsPacotes->setObjectName(QStringLiteral("tsPacotes"));
    tsLayouts = new QWidget;
    tsLayouts->setObjectName(QStringLiteral("tsLayouts"));
    PageControl1->addTab(tsPacotes, QStringLiteral("Pacotes"));
    PageControl1->addTab(tsLayouts, QStringLiteral("Layouts"));

    DBGridPacotes = ui::gradeRowSet(tsPacotes, QStringLiteral("DBGridPacotes"), m_modeloPacotes,
                          {{kSelecionado, QString()}, {QStringLiteral("ID_PACOTE_GRF"), QStringLiteral("Código")},
                           {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}});
    m_modeloPacotes->setRowSet(&cds_Pacotes);
    // Column 0, SELECIONADO, is the model's mark column.
    m_modeloPacotes->setColunaMarcacao(0);
    b_SelecionarTodos = new QPushButton(QStringLiteral("Selecionar Todos"), tsPacotes);
    b_SelecionarTodos->setObjectName(QStringLiteral("b_SelecionarTodos"));
    b_DesmarcarTodos = new QPushButton(QStringLiteral("Desmarcar Todos"), tsPacotes);
    b_DesmarcarTodos->setObjectName(QStringLiteral("b_DesmarcarTodos"));
    b_InverterSelecao = new QPushButton(QStringLiteral("Inverter Seleção"), tsPacotes);
    b_InverterSelecao->setObjectName(QStringLiteral("b_InverterSelecao"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(b_SelecionarTodos);
    botoes->addWidget(b_DesmarcarTodos);
    botoes->addWidget(b_InverterSelecao);
    botoes->addStretch();
    auto *lp = new QVBoxLayout(tsPacotes);
    lp->addWidget(DBGridPacotes);
    lp->addLayout(botoes);

    DBGridLayouts = ui::gradeRowSet(tsLayouts, QStringLiteral("DBGridLayouts"), m_modeloLayouts,
                          {{QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("Layout")},
                           {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")}});
    m_modeloLayouts->setRowSet(&cds_Layouts);
    auto *ll = new QVBoxLayout(tsLayouts);
    ll->addWidget(DBGridLayouts);

    connect(btnConfirmar, &QToolButton::clicked, this, ui::guardado(this, [this] { btnConfirmarClick(); }));
    connect(btnPorta, &QToolButton::clicked, this, ui::guardado(this, [this] { btnPortaClick(); }));
    connect(b_SelecionarTodos, &QPushButton::clicked, this, ui::guardado(this, [this] { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QPushButton::clicked, this, ui::guardado(this, [this] { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QPushButton::clicked, this, ui::guardado(this, [this] { b_InverterSelecaoClick(); }));
}

// The models are detached from the queries here because the query members are destroyed before the
// base widget deletes the models, which would otherwise keep pointers to destroyed row sets.
TF_ImpressaoGRF7::~TF_ImpressaoGRF7()
{
    m_modeloPacotes->setRowSet(nullptr);
    m_modeloLayouts->setRowSet(nullptr);
}

void TF_ImpressaoGRF7::FormShow()
{
    cds_Pacotes.open();
    cds_Layouts.open();
    // Nothing can be sent when the package table is empty.
    btnConfirmar->setEnabled(!cds_Pacotes.isEmpty());

    // Walk the packages and the sorted links together: a package is
    // preselected when it matches the current link, which then moves on.
    struct SemRedesenho {
        QWidget *w;
        // Repaints are off for the whole walk and come back in the destructor, also when an edit
        // throws.
        explicit SemRedesenho(QWidget *w) : w(w) { w->setUpdatesEnabled(false); }
        ~SemRedesenho() { w->setUpdatesEnabled(true); }
    } semRedesenho(this);
    Q_LayoutGRF.open();
    Q_LayoutGRF.first();
    for (cds_Pacotes.first(); !cds_Pacotes.eof(); cds_Pacotes.next()) {
        // Once the links run out no later package can match, so the remaining packages keep their
        // mark of 0.
        if (Q_LayoutGRF.eof())
            break;
        // Compares the texts of the two IDs. Example: packages 3, 5, 8 and links 5, 8: package 3
        // does not match link 5; 5 matches and the link moves to 8; 8 matches and the links end.
        if (cds_Pacotes.text(QStringLiteral("ID_PACOTE_GRF")) == Q_LayoutGRF.text(QStringLiteral("ID_PACOTE_GRF"))) {
            cds_Pacotes.edit();
            cds_Pacotes.setValue(kSelecionado, 1);
            cds_Pacotes.post();
            Q_LayoutGRF.next();
        }
    }
    Q_LayoutGRF.close();
    // The cursor goes back to the first package before the model reloads and shows it.
    cds_Pacotes.first();
    m_modeloPacotes->recarregar();
    m_modeloLayouts->recarregar();
    m_modeloPacotes->mostraCursor(DBGridPacotes);
    PageControl1->setCurrentWidget(tsPacotes);
}

// Applies marca to the current mark of every loaded package, a null mark counting as 0, then puts
// the cursor back on the row it was on. Example for Inverter Seleção: marks 1, 0 and null become
// 0, 1 and 1.
void TF_ImpressaoGRF7::marcaTodos(const std::function<int(int atual)> &marca)
{
    // Before FormShow opens the query there is nothing to mark.
    if (!cds_Pacotes.isOpen())
        return;
    const int atual = cds_Pacotes.recNo();
    for (int linha = 0; linha < cds_Pacotes.recordCount(); ++linha) {
        cds_Pacotes.moveTo(linha);
        const QVariant v = cds_Pacotes.value(kSelecionado);
        cds_Pacotes.edit();
        cds_Pacotes.setValue(kSelecionado, marca(db::isNull(v) ? 0 : int(v.toDouble())));
        cds_Pacotes.post();
    }
    cds_Pacotes.moveTo(atual);
    // The model is refreshed once, after all rows changed.
    m_modeloPacotes->atualizaTudo();
}

void TF_ImpressaoGRF7::b_SelecionarTodosClick()
{
    marcaTodos([](int) { return 1; });
}

void TF_ImpressaoGRF7::b_DesmarcarTodosClick()
{
    marcaTodos([](int) { return 0; });
}

void TF_ImpressaoGRF7::b_InverterSelecaoClick()
{
    marcaTodos([](int atual) { return atual == 1 ? 0 : 1; });
}

void TF_ImpressaoGRF7::btnPortaClick()
{
    TF_PortaImpressao7 dlg(this);
    dlg.executar();
}

// The key 1 list is emptied first, so packages chosen on an earlier press are not sent again, even
// when this press stops at the port check.
void TF_ImpressaoGRF7::btnConfirmarClick()
{
    Global_Library->LimpaClausulaIn(kChavePacotes);
    // The port counts as chosen only when TF_PortaImpressao7's file exists; the port name itself
    // is read from it after this check.
    if (!QFile::exists(TF_PortaImpressao7::arquivoPortaIni())) {
        ui::erro(this, QStringLiteral("A porta de impressão não foi selecionada!"));
        return;
    }
    const QString porta = TF_PortaImpressao7::portaGravada();
    // Only marks equal to 1 count; each chosen package ID goes into the key 1 list that kArquivos
    // in TF_ImpressaoGRF7_Enviar reads.
    for (int linha = 0; linha < cds_Pacotes.recordCount(); ++linha) {
        const QVariant marca = cds_Pacotes.valueAt(linha, kSelecionado);
        if (!db::isNull(marca) && marca.toDouble() == 1)
            Global_Library->InsereClausulaIn(kChavePacotes, cds_Pacotes.valueAt(linha, QStringLiteral("ID_PACOTE_GRF")).toDouble());
    }
    TF_ImpressaoGRF7_Enviar enviar(this);
    // abreArquivos is false when none of the chosen packages has a file, including when no package
    // was marked.
    if (!enviar.abreArquivos()) {
        ui::aviso(this, QStringLiteral("É Necessário selecionar ao menos um pacote com arquivo!"));
        return;
    }
    // The port must be set before executar, since the sending dialog uses sPorta for every file.
    enviar.sPorta = porta;
    enviar.executar();
}

void TF_ImpressaoGRF7::B_SairClick()
{
    // Only the key 99 list is cleared on leaving; the key 1 list is cleared by the next Arquivos
    // press.
    Global_Library->LimpaClausulaIn(kChaveLayouts);
    TDialogoEtiqueta::B_SairClick();
}

void TF_ImpressaoGRF7::FormKeyDown(int &Key, Qt::KeyboardModifiers Shift)
{
    TDialogoEtiqueta::FormKeyDown(Key, Shift);
    // The base handler sees the key first; Escape alone is then consumed (Key set to 0) and leaves
    // through B_SairClick, so the key 99 list is cleared on that path too.
    if (Key == Qt::Key_Escape && Shift == Qt::NoModifier) {
        Key = 0;
        B_SairClick();
    }
}

void TF_ImpressaoGRF7::respondeTeste(const QVariant &) { ui::protegido(this, [this] { B_SairClick(); }); }

} // namespace korva
