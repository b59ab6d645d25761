/*
 * Extends the lookup with multiple selection through a SEL column the caller's SQL must supply,
 * and with an active/inactive filter on a status column. Open takes its settings from
 * parametrosPesquisa and clears them at once, opens the query, checks for SEL, resolves the status
 * column, sets up the panels, then runs a first search before showing. Accepting yields m_lista, a
 * list of display texts of the result column, rather than one value.
 */
#include "dialogs/tf_pesquisaglobal7report.h"

#include "db/erros.h"
#include "ui/modelorowset.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korva::dialogs {

TF_PesquisaGlobal7Report *F_PesquisaGlobal7Report = nullptr;

// The mark column's name, looked up in each result and compared without regard to case when
// counting result columns.
static const QString kSel = QStringLiteral("SEL");

TF_PesquisaGlobal7Report::TF_PesquisaGlobal7Report(QWidget *parent) : TF_PesquisaGlobal7(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7Report"));

    // The row holding the two hidden panels is inserted just above the grid; Open decides which of
    // them are shown.
    auto *linha = new QHBoxLayout;
    linha->setContentsMargins(6, 0, 6, 4);
    pnlMultiplasSelecao = new QFrame(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto *lm = new QHBoxLayout(pnlMultiplasSelecao);
    lm->setContentsMargins(0, 0, 0, 0);
    btnSelecionarTodos = new QPushButton(QStringLiteral("Selecionar Todos"), pnlMultiplasSelecao);
    btnSelecionarTodos->setObjectName(QStringLiteral("btnSelecionarTodos"));
    btnDesmarcarTodos = new QPushButton(QStringLiteral("Desmarcar Todos"), pnlMultiplasSelecao);
    btnDesmarcarTodos->setObjectName(QStringLiteral("btnDesmarcarTodos"));
    btnInverterSelecao = new QPushButton(QStringLiteral("Inverter Seleção"), pnlMultiplasSelecao);
    btnInverterSelecao->setObjectName(QStringLiteral("btnInverterSelecao"));
    for (QPushButton *b : {btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao}) {
        b->setAutoDefault(false);
        lm->addWidget(b);
    }
    pnlMultiplasSelecao->hide();
    linha->addWidget(pnlMultiplasSelecao);
    linha->addStretch(1);

    pnlAtivo = new QFrame(this);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto *la = new QHBoxLayout(pnlAtivo);
    la->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    la->addWidget(chkAtivos);
    la->addWidget(chkInativos);
    pnlAtivo->hide();
    linha->addWidget(pnlAtivo);
    m_layout->insertLayout(m_layout->indexOf(DBGrid1), linha);

    connect(btnSelecionarTodos, &QPushButton::clicked, this, ui::guardado(this, [this] { SelecionarTodosClick(); }));
    connect(btnDesmarcarTodos, &QPushButton::clicked, this, ui::guardado(this, [this] { DesmarcarTodosClick(); }));
    connect(btnInverterSelecao, &QPushButton::clicked, this, ui::guardado(this, [this] { InverterSelecaoClick(); }));
    connect(chkAtivos, &QCheckBox::clicked, this, ui::guardado(this, [this] { chkAtivoClick(); }));
    connect(chkInativos, &QCheckBox::clicked, this, ui::guardado(this, [this] { chkAtivoClick(); }));

    // Rows whose status is not 1 in red while the status filter is shown.
    m_modelo->estilo = [this](int linha, int, int papel) -> QVariant {
        if (papel != Qt::ForegroundRole || m_campoAtivo.isEmpty() || !Q_Pesquisa)
            return {};
        const QVariant v = Q_Pesquisa->valueAt(linha, m_campoAtivo);
        // A null status counts as not 1, so it is drawn red too.
        return (!db::isNull(v) && v.toDouble() == 1) ? QVariant() : QVariant(QColor(Qt::red));
    };
}

// Puts the mark column first on screen and tells the model which column it is. With more than
// three searchable columns widths become interactive and fit the contents; otherwise all columns
// stretch.
void TF_PesquisaGlobal7Report::aposAbrir()
{
    TF_PesquisaGlobal7::aposAbrir();
    QHeaderView *h = DBGrid1->horizontalHeader();
    const int sel = m_multipla ? Q_Pesquisa->indexOf(kSel) : -1;
    m_modelo->setColunaMarcacao(sel);
    if (sel >= 0)
        h->moveSection(h->visualIndex(sel), 0);
    if (ComboBox1->count() > 3) {
        h->setStretchLastSection(false);
        h->setSectionResizeMode(QHeaderView::Interactive);
        DBGrid1->resizeColumnsToContents();
    } else {
        h->setSectionResizeMode(QHeaderView::Stretch);
    }
}

// Without a status filter nothing is added. Both boxes unchecked warns and stops the search; both
// checked adds nothing, so all rows show; one checked adds, e.g., "ATIVO" = 1.
bool TF_PesquisaGlobal7Report::condicoesExtras(QStringList &condicoes)
{
    if (pnlAtivo->isHidden() || m_campoAtivo.isEmpty())
        return true;
    const bool ativos = chkAtivos->isChecked();
    const bool inativos = chkInativos->isChecked();
    if (!ativos && !inativos) {
        ui::aviso(this, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return false;
    }
    if (ativos != inativos)
        condicoes << identificador(m_campoAtivo) + (ativos ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
    return true;
}

// Searches without taking a single row at once, so toggling the filter never closes the dialog.
void TF_PesquisaGlobal7Report::chkAtivoClick() { pesquisa(false); }

// E.g. fields SEL, COD and NOME with ResultField 2 give index 2 (NOME); fewer fields than
// ResultField give -1.
int TF_PesquisaGlobal7Report::colunaResultado() const
{
    if (!m_multipla || !Q_Pesquisa)
        return m_resultField - 1;
    // Counted after the selection column.
    int n = 0;
    for (int i = 0; i < Q_Pesquisa->fieldCount(); ++i) {
        if (Q_Pesquisa->field(i).name.compare(kSel, Qt::CaseInsensitive) == 0)
            continue;
        if (++n == m_resultField)
            return i;
    }
    return -1;
}

// Marked only when SEL is not null and equals 1.
bool TF_PesquisaGlobal7Report::marcada(int linha) const
{
    const QVariant v = Q_Pesquisa->valueAt(linha, kSel);
    return !db::isNull(v) && v.toDouble() == 1;
}

// Moves the query's cursor to the row and writes SEL through edit and post; callers restore the
// cursor themselves.
void TF_PesquisaGlobal7Report::marcaLinha(int linha, int valor)
{
    Q_Pesquisa->moveTo(linha);
    Q_Pesquisa->edit();
    Q_Pesquisa->setValue(kSel, valor);
    Q_Pesquisa->post();
}

// Mode 1 marks all rows, 0 unmarks all and -1 toggles each. Afterwards the cursor goes back to its
// row and the whole model is refreshed. Does nothing on an empty result or in single selection.
void TF_PesquisaGlobal7Report::marca(int modo)
{
    if (!Q_Pesquisa || !m_multipla || Q_Pesquisa->isEmpty())
        return;
    const int atual = Q_Pesquisa->recNo();
    for (int r = 0; r < Q_Pesquisa->recordCount(); ++r)
        marcaLinha(r, modo < 0 ? (marcada(r) ? 0 : 1) : modo);
    Q_Pesquisa->moveTo(atual);
    m_modelo->atualizaTudo();
}

void TF_PesquisaGlobal7Report::SelecionarTodosClick() { marca(1); }
void TF_PesquisaGlobal7Report::DesmarcarTodosClick() { marca(0); }
void TF_PesquisaGlobal7Report::InverterSelecaoClick() { marca(-1); }

// In multiple selection the double-clicked row is marked before accepting, so it joins any rows
// already marked.
void TF_PesquisaGlobal7Report::DBGrid1DblClick()
{
    if (m_multipla && Q_Pesquisa && Q_Pesquisa->recNo() >= 0) {
        marcaLinha(Q_Pesquisa->recNo(), 1);
        m_modelo->atualizaLinha(Q_Pesquisa->recNo());
    }
    B_OKClick();
}

// An empty result leaves the list empty. In multiple selection a lone row counts even if unmarked,
// otherwise only marked rows count; in single selection the current row counts. A result column
// out of range throws.
void TF_PesquisaGlobal7Report::registraAceite()
{
    m_lista.clear();
    if (!Q_Pesquisa || Q_Pesquisa->isEmpty())
        return;
    const int c = colunaResultado();
    if (c < 0 || c >= Q_Pesquisa->fieldCount())
        throw Erro(QStringLiteral("A pesquisa não tem a coluna %1.").arg(m_resultField));
    const db::FieldInfo &f = Q_Pesquisa->field(c);
    auto texto = [&](int r) { return db::displayText(Q_Pesquisa->valueAt(r, f.name), f.type); };
    if (m_multipla) {
        if (Q_Pesquisa->recordCount() == 1) {
            m_lista << texto(0);
        } else {
            for (int r = 0; r < Q_Pesquisa->recordCount(); ++r)
                if (marcada(r))
                    m_lista << texto(r);
        }
    } else if (Q_Pesquisa->recNo() >= 0) {
        m_lista << texto(Q_Pesquisa->recNo());
    }
}

// A string list marks the rows whose result text is in it and unmarks all others, returning true
// when any matched; every other answer goes to the base.
bool TF_PesquisaGlobal7Report::escolheTeste(const QVariant &resposta)
{
    if (!m_multipla || resposta.userType() != QMetaType::QStringList)
        return TF_PesquisaGlobal7::escolheTeste(resposta);
    // A list of values marks those rows.
    const QStringList valores = resposta.toStringList();
    const int c = colunaResultado();
    if (c < 0)
        return false;
    const db::FieldInfo &f = Q_Pesquisa->field(c);
    bool alguma = false;
    for (int r = 0; r < Q_Pesquisa->recordCount(); ++r) {
        const bool escolhida = valores.contains(db::displayText(Q_Pesquisa->valueAt(r, f.name), f.type));
        marcaLinha(r, escolhida ? 1 : 0);
        alguma = alguma || escolhida;
    }
    return alguma;
}

QStringList TF_PesquisaGlobal7Report::Open()
{
    // The parameters serve one use, whatever its end.
    const TParametrosPesquisa p = parametrosPesquisa;
    parametrosPesquisa = TParametrosPesquisa();

    // The status guess uses the SQL text: any "ATIVO" in it, in any case, tries a column of that
    // name, which is dropped below when the result lacks it.
    limpa();
    m_lista.clear();
    m_sql = p.Sql;
    m_resultField = p.ResultField;
    m_style = p.Style;
    m_multipla = p.utilizaMultiplasSelecao;
    m_campoAtivo = p.nomeCampoAtivo;
    if (m_campoAtivo.isEmpty() && p.Sql.toUpper().contains(QStringLiteral("ATIVO")))
        m_campoAtivo = QStringLiteral("ATIVO");
    pnlMultiplasSelecao->setVisible(m_multipla);
    struct FechaResultado {
        TF_PesquisaGlobal7Report *d;
        ~FechaResultado()
        {
            d->m_modelo->setRowSet(nullptr);
            d->Q_Pesquisa.reset();
            d->m_campoAtivo.clear();
            d->m_multipla = false;
        }
    } fecha{this};

    abreConsulta();
    // Checked after opening, since only the result knows its columns; the throw still runs
    // FechaResultado's cleanup.
    if (m_multipla && Q_Pesquisa->indexOf(kSel) < 0)
        throw Erro(QStringLiteral("A pesquisa com seleção múltipla precisa da coluna SEL."));
    // A status column the result does not have would only break the search.
    if (!m_campoAtivo.isEmpty()) {
        const int i = Q_Pesquisa->indexOf(m_campoAtivo);
        // Keeps the name as the result spells it.
        m_campoAtivo = i < 0 ? QString() : Q_Pesquisa->field(i).name;
    }
    pnlAtivo->setVisible(!m_campoAtivo.isEmpty());
    configuraEstilo(p.Style, p.DefaultOperator);
    QStringList fora;
    if (!m_campoAtivo.isEmpty())
        fora << m_campoAtivo;
    if (m_multipla)
        fora << kSel;
    preencheColunas(p.DefaultField, fora);
    // Run again because abreConsulta already ran it before ComboBox1 was filled, and its width
    // choice counts those items.
    aposAbrir();

    // The filter starts on active rows only; pesquisa(true) applies it, and a lone row is accepted
    // straight away, which skips both the hook and exec.
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    pesquisa(true); // as the dialog appears
    if (!m_aceito && !respondeTeste(QStringLiteral("TF_PesquisaGlobal7Report")))
        exec();
    // An empty list when cancelled.
    return m_aceito ? m_lista : QStringList();
}

} // namespace korva::dialogs
