/*
 * Runs the caller's SQL as a sub-select, shows the rows in a grid and hands back one column of the
 * row the user accepts. Open clears the previous state with limpa, opens the query through
 * abreConsulta, sets up the search bar and column list from the result's fields, then either lets
 * the test hook answer or runs exec. A search (pesquisa) only rewrites the m_where and m_binds
 * slots, and a title click only rewrites m_order; both then reopen the query and restore the old
 * slot when opening throws. OK goes through registraAceite, which copies the value into
 * m_resultado before accept, and the rows are released when Open returns.
 */
#include "dialogs/tf_pesquisaglobal7.h"

#include "db/erros.h"
#include "session/globallibrary.h"
#include "ui/modelorowset.h"
#include "ui/tcf_global_form7.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::dialogs {

TF_PesquisaGlobal7 *F_PesquisaGlobal7 = nullptr;

using ui::botaoBarra;

// Builds the widgets top to bottom in m_layout (white toolbar, bevel line, search panel, grid with
// all the stretch), then wires every trigger to the click handlers.
TF_PesquisaGlobal7::TF_PesquisaGlobal7(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal7"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(506, 360);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    // The white toolbar of the base screens, repeated.
    Panel_ToolBar = new QFrame(this);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(37);
    Panel_ToolBar->setAutoFillBackground(true);
    {
        QPalette p = Panel_ToolBar->palette();
        p.setColor(QPalette::Window, Qt::white);
        Panel_ToolBar->setPalette(p);
    }
    auto *lt = new QHBoxLayout(Panel_ToolBar);
    lt->setContentsMargins(4, 5, 0, 0);
    ToolBar1 = new QToolBar(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setPalette(Panel_ToolBar->palette());
    lt->addWidget(ToolBar1);
    B_OK = botaoBarra(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = botaoBarra(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    B_Localiza = botaoBarra(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                            QStringLiteral("Localiza um registro"));
    // Stays disabled until the search word holds non-blank text; the textChanged connection below
    // keeps it in step.
    B_Localiza->setEnabled(false);
    m_acaoLocaliza = ToolBar1->actions().last(); // a toolbar shows or hides its widgets through their actions
    m_layout->addWidget(Panel_ToolBar);
    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    m_layout->addWidget(bevel);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *lp = new QGridLayout(Panel1);
    lp->setContentsMargins(6, 4, 6, 4);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The order is relied on by pesquisa: indexes 0 to 2 are the LIKE forms and 3 to 8 are
    // comparisons found by subtracting 3 in its own list, e.g. index 5 "<=" gives comparacoes[2],
    // which is "<=".
    ComboBox2->addItems({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                         QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                         QStringLiteral(">="), QStringLiteral("<>")});
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // Upper-case comparison is the default; limpa sets it back before every Open.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    lp->addWidget(ComboBox1, 0, 0);
    lp->addWidget(ComboBox2, 0, 1);
    lp->addWidget(Word_Search, 0, 2);
    auto *radios = new QHBoxLayout;
    radios->addWidget(RadioMaiuscula);
    radios->addWidget(RadioMinuscula);
    radios->addWidget(RadioIdentico);
    radios->addStretch(1);
    lp->addLayout(radios, 1, 0, 1, 3);
    lp->setColumnStretch(2, 1);
    m_layout->addWidget(Panel1);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    m_modelo = new ui::ModeloRowSet(this);
    DBGrid1->setModel(m_modelo);
    m_modelo->acompanhaCursor(DBGrid1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    {
        // The focused row in white on dark blue, focused or not.
        QPalette p = DBGrid1->palette();
        for (auto g : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(g, QPalette::Highlight, QColor(0, 0, 128));
            p.setColor(g, QPalette::HighlightedText, Qt::white);
        }
        DBGrid1->setPalette(p);
    }
    m_layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Localizar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcut(QKeySequence(Qt::Key_F3));
    addAction(Localizar1); // F3 works with the menu closed
    // Enter and Escape are handled by keyPressEvent; the menu only shows them.
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcut(QKeySequence(Qt::Key_Return));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar2 = PopupMenu2->addAction(QStringLiteral("Localizar"));
    Localizar2->setObjectName(QStringLiteral("Localizar2"));
    Localizar2->setShortcut(QKeySequence(Qt::Key_Return));
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu2->popup(Word_Search->mapToGlobal(p)); });

    // One guarded handler serves the button, F3, the word's popup item and Enter in the search
    // word, so every route runs the same B_LocalizaClick.
    auto localiza = ui::guardado(this, [this] { B_LocalizaClick(); });
    connect(B_Localiza, &QToolButton::clicked, this, localiza);
    connect(Localizar1, &QAction::triggered, this, localiza);
    connect(Localizar2, &QAction::triggered, this, localiza);
    connect(Word_Search, &QLineEdit::returnPressed, this, localiza);
    // Follows the trimmed text, as pesquisa also ignores a blank word.
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString &t) { B_Localiza->setEnabled(!t.trimmed().isEmpty()); });
    auto ok = ui::guardado(this, [this] { B_OKClick(); });
    connect(B_OK, &QToolButton::clicked, this, ok);
    connect(OK1, &QAction::triggered, this, ok);
    auto cancela = ui::guardado(this, [this] { B_CancelaClick(); });
    connect(B_Cancela, &QToolButton::clicked, this, cancela);
    connect(Cancela1, &QAction::triggered, this, cancela);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, ui::guardado(this, [this] { DBGrid1DblClick(); }));
    // The clicked section is the model's logical column; DBGrid1TitleClick checks it against the
    // query's field count before using it.
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { ui::protegido(this, [&] { DBGrid1TitleClick(c); }); });
}

// Q_Pesquisa, a member, is freed before the child model is destroyed, so the model is detached
// first and never holds the freed query.
TF_PesquisaGlobal7::~TF_PesquisaGlobal7()
{
    m_modelo->setRowSet(nullptr);
}

// Quotes a name as an SQL identifier by doubling inner double quotes and wrapping it, e.g. ab"c
// becomes "ab""c".
QString TF_PesquisaGlobal7::identificador(const QString &nome)
{
    QString n = nome;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

void TF_PesquisaGlobal7::limpa()
{
    // The model is detached before the query it shows is freed.
    m_modelo->setRowSet(nullptr);
    Q_Pesquisa.reset();
    m_where.clear();
    m_order.clear();
    m_binds.clear();
    m_resultado = QVariant();
    m_aceito = false;
    Word_Search->clear();
    RadioMaiuscula->setChecked(true);
}

// Throws when there is no connection. The statement is the SQL in parentheses, then the WHERE slot
// (which carries no leading space, hence the ") "), then the ORDER BY slot (which starts with a
// space). E.g. SQL "SELECT A FROM T", where "WHERE X = 1" and order " ORDER BY \"A\"" give SELECT
// * FROM (SELECT A FROM T) WHERE X = 1 ORDER BY "A". Every entry of m_binds is bound by its name.
void TF_PesquisaGlobal7::abreConsulta()
{
    if (!Global_Library)
        throw Erro(QStringLiteral("Conexão com o banco de dados não iniciada."));
    ui::CursorEspera espera;
    const QString comando = QStringLiteral("SELECT * FROM (") + m_sql + QStringLiteral(") ") + m_where + m_order;
    auto q = std::make_unique<db::Query>(Global_Library->DBXConnection, comando);
    for (auto it = m_binds.cbegin(); it != m_binds.cend(); ++it)
        q->bind(it.key(), it.value());
    q->open();
    // Only a query that opened replaces the rows on show.
    m_modelo->setRowSet(q.get());
    Q_Pesquisa = std::move(q);
    m_comando = comando;
    aposAbrir();
    // After each opening the cursor goes to the first row, keeping the grid's current column or
    // else column 0, so a new search or order starts at the top.
    if (m_modelo->rowCount() > 0) {
        const int coluna = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : 0;
        DBGrid1->setCurrentIndex(m_modelo->index(0, coluna));
    }
}

void TF_PesquisaGlobal7::aposAbrir()
{
    // Each opening can change the columns, so each is shown again unless its name is ROWID in any
    // case.
    for (int i = 0; i < Q_Pesquisa->fieldCount(); ++i)
        DBGrid1->setColumnHidden(i, Q_Pesquisa->field(i).name.compare(u"ROWID", Qt::CaseInsensitive) == 0);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->resizeColumnsToContents();
}

// pgSingle hides the search panel and the Localizar toolbar action and disables F3. Word search
// shows them and selects the operator counted from 1 and clamped, e.g. 1 gives "Iniciado", 0 also
// gives index 0, and 12 gives index 8 "<>".
void TF_PesquisaGlobal7::configuraEstilo(TEstiloPesquisa style, int defaultOperator)
{
    const bool palavra = style == pgWordSearch;
    m_acaoLocaliza->setVisible(palavra);
    Panel1->setVisible(palavra);
    Localizar1->setEnabled(palavra);
    if (palavra)
        ComboBox2->setCurrentIndex(qBound(0, defaultOperator - 1, ComboBox2->count() - 1));
}

// Each item holds the field name as text and as data; pesquisa reads the data. DefaultField counts
// from 1 over all fields, and a value out of range leaves the first item current.
void TF_PesquisaGlobal7::preencheColunas(int defaultField, const QStringList &excluir)
{
    ComboBox1->clear();
    for (const db::FieldInfo &f : Q_Pesquisa->fields())
        ComboBox1->addItem(f.name, f.name);
    if (defaultField >= 1 && defaultField <= ComboBox1->count())
        ComboBox1->setCurrentIndex(defaultField - 1);
    // Removed after the choice, so that the default keeps counting them.
    for (int i = ComboBox1->count() - 1; i >= 0; --i) {
        const QString n = ComboBox1->itemData(i).toString();
        if (n.compare(u"ROWID", Qt::CaseInsensitive) == 0 || excluir.contains(n, Qt::CaseInsensitive))
            ComboBox1->removeItem(i);
    }
}

// The base hook adds nothing and never stops the search; subclasses append conditions, which are
// joined with AND.
bool TF_PesquisaGlobal7::condicoesExtras(QStringList &condicoes)
{
    Q_UNUSED(condicoes);
    return true;
}

// Adds a condition only when the word is non-blank and a column is chosen, so an empty word with
// no extra conditions clears the WHERE slot and reopens every row.
void TF_PesquisaGlobal7::pesquisa(bool aceitaUnica)
{
    QStringList condicoes;
    QVariantMap binds;
    const QString palavra = Word_Search->text().trimmed();
    if (!palavra.isEmpty() && ComboBox1->currentIndex() >= 0) {
        // The column must be one of the result's own; its name is quoted, the
        // word is a bound value whatever it holds.
        const int i = Q_Pesquisa ? Q_Pesquisa->indexOf(ComboBox1->currentData().toString()) : -1;
        if (i < 0)
            throw Erro(QStringLiteral("Coluna de pesquisa inválida."));
        const db::FieldInfo &f = Q_Pesquisa->field(i);
        const QString coluna = identificador(f.name);
        const int op = ComboBox2->currentIndex();
        static const QStringList comparacoes = {QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral("<="),
                                                QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("<>")};
        bool numero = false;
        // Parsed with the default QLocale, so the decimal separator follows the locale.
        const double valor = QLocale().toDouble(palavra, &numero);
        // The numeric form needs a comparison operator (index 3 or more), a numeric column and a
        // word that parsed, e.g. "<" (index 4) with "10" gives "COL" < :PALAVRA bound to 10.0;
        // anything else takes the text form.
        if (op >= 3 && db::isNumericType(f.type) && numero) {
            // A number against a number column: no text conversion, so that
            // "<" and ">" compare values and not digits.
            condicoes << coluna + u' ' + comparacoes.at(op - 3) + QStringLiteral(" :PALAVRA");
            binds.insert(QStringLiteral("PALAVRA"), valor);
        } else {
            QString esquerda = coluna, direita = QStringLiteral(":PALAVRA");
            // Maiúsculas and Minúsculas wrap both sides in UPPER or LOWER; Idêntico leaves them as
            // they are. E.g. Contendo with Maiúsculas gives UPPER("NOME") LIKE '%' ||
            // UPPER(:PALAVRA) || '%'.
            if (RadioMaiuscula->isChecked()) {
                esquerda = QStringLiteral("UPPER(") + coluna + u')';
                direita = QStringLiteral("UPPER(:PALAVRA)");
            } else if (RadioMinuscula->isChecked()) {
                esquerda = QStringLiteral("LOWER(") + coluna + u')';
                direita = QStringLiteral("LOWER(:PALAVRA)");
            }
            switch (op) {
            case 0: condicoes << esquerda + QStringLiteral(" LIKE ") + direita + QStringLiteral(" || '%'"); break;
            case 1: condicoes << esquerda + QStringLiteral(" LIKE '%' || ") + direita; break;
            case 2:
                condicoes << esquerda + QStringLiteral(" LIKE '%' || ") + direita + QStringLiteral(" || '%'");
                break;
            default:
                // The bound keeps the index inside comparacoes.
                condicoes << esquerda + u' ' + comparacoes.at(qBound(3, op, 8) - 3) + u' ' + direita;
                break;
            }
            binds.insert(QStringLiteral("PALAVRA"), palavra);
        }
    }
    // A false hook drops the search and leaves the slots and rows as they were.
    if (!condicoesExtras(condicoes))
        return;
    // Saved so that a failed opening leaves the slots matching the rows still shown, and
    // comandoAtual and bindsAtuais still describe them.
    const QString whereAnterior = m_where;
    const QVariantMap bindsAnteriores = m_binds;
    m_where = condicoes.isEmpty() ? QString() : QStringLiteral("WHERE ") + condicoes.join(QStringLiteral(" AND "));
    m_binds = binds;
    try {
        abreConsulta();
    } catch (...) {
        m_where = whereAnterior;
        m_binds = bindsAnteriores;
        throw;
    }
    // One row with aceitaUnica is accepted at once. With more rows the cursor goes to the first
    // and the grid takes focus. With no rows nothing moves.
    const int linhas = Q_Pesquisa->recordCount();
    if (linhas == 1 && aceitaUnica) {
        B_OKClick();
    } else if (linhas > 1) {
        Q_Pesquisa->first();
        DBGrid1->setFocus();
    }
}

void TF_PesquisaGlobal7::B_LocalizaClick() { pesquisa(true); }

// ResultField counts from 1, so 0 or less gives a negative index, which registraAceite rejects
// with an error.
int TF_PesquisaGlobal7::colunaResultado() const { return m_resultField - 1; }

// Leaves a null result when there is no query or no current row (recNo below 0). A column out of
// range throws, naming the number as the caller gave it.
void TF_PesquisaGlobal7::registraAceite()
{
    m_resultado = QVariant();
    if (!Q_Pesquisa || Q_Pesquisa->recNo() < 0)
        return;
    const int c = colunaResultado();
    if (c < 0 || c >= Q_Pesquisa->fieldCount())
        throw Erro(QStringLiteral("A pesquisa não tem a coluna %1.").arg(m_resultField));
    m_resultado = Q_Pesquisa->value(c);
}

// If registraAceite throws, m_aceito and accept are skipped and the dialog stays open.
void TF_PesquisaGlobal7::B_OKClick()
{
    registraAceite();
    m_aceito = true;
    accept();
}

void TF_PesquisaGlobal7::B_CancelaClick()
{
    m_aceito = false;
    reject();
}

void TF_PesquisaGlobal7::DBGrid1DblClick() { B_OKClick(); }

// Ignores a column outside the result. The WHERE slot and binds stay, so the ordering keeps the
// current search, and the old order comes back if opening fails.
void TF_PesquisaGlobal7::DBGrid1TitleClick(int coluna)
{
    if (!Q_Pesquisa || coluna < 0 || coluna >= Q_Pesquisa->fieldCount())
        return;
    const QString ordemAnterior = m_order;
    m_order = QStringLiteral(" ORDER BY ") + identificador(Q_Pesquisa->field(coluna).name);
    try {
        abreConsulta();
    } catch (...) {
        m_order = ordemAnterior;
        throw;
    }
}

void TF_PesquisaGlobal7::keyPressEvent(QKeyEvent *e)
{
    // Escape goes to B_CancelaClick instead of QDialog's own handling, so m_aceito is cleared the
    // same way as with the button.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        e->accept();
        // In the search word Enter searches (returnPressed); elsewhere it is OK.
        if (focusWidget() != Word_Search)
            ui::protegido(this, [this] { B_OKClick(); });
        return;
    case Qt::Key_Escape:
        e->accept();
        ui::protegido(this, [this] { B_CancelaClick(); });
        return;
    default: QDialog::keyPressEvent(e);
    }
}

// Runs after the base show so focus lands on a visible widget: the word with its text selected for
// a word search, otherwise the grid.
void TF_PesquisaGlobal7::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (m_style == pgWordSearch) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

// Compares the display text of each row's result column with the answer. A string is used as it
// is; any other type is rendered through displayText with the column's type. The first match
// becomes the current row.
bool TF_PesquisaGlobal7::escolheTeste(const QVariant &resposta)
{
    const int c = colunaResultado();
    if (!Q_Pesquisa || c < 0 || c >= Q_Pesquisa->fieldCount())
        return false;
    const db::FieldInfo &f = Q_Pesquisa->field(c);
    const QString procurado = resposta.userType() == QMetaType::QString ? resposta.toString()
                                                                       : db::displayText(resposta, f.type);
    for (int r = 0; r < Q_Pesquisa->recordCount(); ++r) {
        if (db::displayText(Q_Pesquisa->valueAt(r, f.name), f.type) == procurado) {
            Q_Pesquisa->moveTo(r);
            return true;
        }
    }
    return false;
}

// Returns false while the hook is inactive, so Open runs exec. The record carries the type, the
// title and the SQL.
bool TF_PesquisaGlobal7::respondeTeste(const QString &tipo)
{
    if (!ui::TesteDialogos::ativo())
        return false;
    ui::DialogoMostrado d;
    d.tipo = tipo;
    d.titulo = windowTitle();
    d.texto = m_sql;
    const QVariant r = ui::TesteDialogos::responder(d);
    // No answer or true: OK on the current row; false: Cancel; a value: the
    // row whose result column shows it (Cancel when there is none).
    const bool ok = !r.isValid() || (r.userType() == QMetaType::Bool ? r.toBool() : escolheTeste(r));
    // On a false answer m_aceito keeps the false that limpa set, so Open gives no result.
    if (ok) {
        registraAceite();
        m_aceito = true;
    }
    return true;
}

// Drops the boolean and returns the result, which is null when cancelled.
QVariant TF_PesquisaGlobal7::Open(const QString &SQL, int ResultField, const QString &OrderField,
                                  TEstiloPesquisa Style, int DefaultOperator, int DefaultField)
{
    QVariant resultado;
    Open(SQL, ResultField, resultado, OrderField, Style, DefaultOperator, DefaultField);
    return resultado;
}

bool TF_PesquisaGlobal7::Open(const QString &SQL, int ResultField, QVariant &Result, const QString &OrderField,
                              TEstiloPesquisa Style, int DefaultOperator, int DefaultField)
{
    // Result is cleared first, so a cancel or an exception never leaves the caller an earlier
    // value.
    Result = QVariant();
    limpa();
    m_sql = SQL;
    m_resultField = ResultField;
    m_style = Style;
    if (!OrderField.trimmed().isEmpty())
        m_order = QStringLiteral(" ORDER BY ") + identificador(OrderField.trimmed());
    // Its destructor releases the rows on every exit from Open, including an exception from
    // abreConsulta, the hook or exec.
    struct FechaResultado {
        TF_PesquisaGlobal7 *d;
        ~FechaResultado()
        {
            d->m_modelo->setRowSet(nullptr);
            d->Q_Pesquisa.reset();
        }
    } fecha{this};
    // Opened before configuraEstilo and preencheColunas, because the column list is filled from
    // the result's fields.
    abreConsulta();
    configuraEstilo(Style, DefaultOperator);
    if (Style == pgWordSearch)
        preencheColunas(DefaultField, {});
    if (!respondeTeste(QStringLiteral("TF_PesquisaGlobal7")))
        exec();
    if (m_aceito)
        Result = m_resultado;
    // True only when the user accepted a row whose value is not null.
    return m_aceito && !db::isNull(Result);
}

} // namespace korva::dialogs
