// The controls of the classification screen, built as its form has them.
#include "classification/formclassificacaofinal.h"

#include "db/rowset.h"
#include "devices/pacoteleitor.h"
#include "devices/portaleitor.h"
#include "devices/rotinasleitor.h"
#include "dialogs/tf_mensagem7.h"
#include "db/erros.h"
#include "integration/http.h"
#include "session/globallibrary.h"
#include "ui/janela.h"
#include "integration/fila.h"
#include "ui/modelorowset.h"
#include "ui/protegido.h"
#include "ui/tcf_single_form7.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace korva::classificacao {

namespace {

// The names offered in both printer lists, ending with an empty item; mostraPorta adds any other
// name a station uses, so the list can grow beyond these nine entries.
const QStringList kPortas = {QStringLiteral("PRN"),  QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
                             QStringLiteral("LPT2"), QStringLiteral("LPT3"),  QStringLiteral("COM1"),
                             QStringLiteral("COM2"), QStringLiteral("COM3"),  QString()};

// Creates a label owned by its parent, with an object name and absolute geometry; the default size
// of 150 by 20 suits the single-line captions placed beside the 32-high boxes.
QLabel *rotulo(QWidget *pai, const QString &nome, const QString &texto, int x, int y, int w = 150, int h = 20)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setGeometry(x, y, w, h);
    return l;
}

// Creates the read-only, 14-point bold line edit that shows a chosen value; the operator picks the
// value in the matching list, never types it here.
QLineEdit *caixa(QWidget *pai, const QString &nome, int x, int y, int w, int h = 32)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setGeometry(x, y, w, h);
    QFont f = e->font();
    f.setPointSize(14);
    f.setBold(true);
    e->setFont(f);
    return e;
}

// Creates a 12-point list at a fixed position; unlike caixa it is editable by choice and not bold.
QComboBox *suspensa(QWidget *pai, const QString &nome, int x, int y, int w, int h = 32)
{
    auto *c = new QComboBox(pai);
    c->setObjectName(nome);
    c->setGeometry(x, y, w, h);
    QFont f = c->font();
    f.setPointSize(12);
    c->setFont(f);
    return c;
}

// Sets both Window and Base so the colour reaches plain panels and item views alike; a plain
// QWidget paints no background unless autoFillBackground is on.
void corFundo(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Base, c);
    w->setAutoFillBackground(true);
    w->setPalette(p);
}
// Sets WindowText for labels and ButtonText for tool buttons, because pintaModoExclusao passes
// both kinds of widget through this one helper.
void corTexto(QWidget *w, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    w->setPalette(p);
}

} // namespace

// Changes one palette role and keeps the rest of the widget's palette as it was.
void FormClassificacaoFinal::cor(QWidget *w, QPalette::ColorRole papel, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(papel, c);
    w->setPalette(p);
}

// The dot in the tool bar: green with "Leitor Ativado" while the reader port is open, red with
// "Leitor Desativado" otherwise.
void FormClassificacaoFinal::indicaLeitor(QLabel *led, bool ativo)
{
    led->setToolTip(ativo ? QStringLiteral("Leitor Ativado") : QStringLiteral("Leitor Desativado"));
    // A style sheet, since the tool bar's style paints its own text colour.
    led->setStyleSheet(ativo ? QStringLiteral("QLabel { color: #008000; font-size: 14pt; }")
                             : QStringLiteral("QLabel { color: #E00000; font-size: 14pt; }"));
}

// Keeps the screen so each key press can run inside ui::protegido with that screen.
CampoCracha::CampoCracha(QWidget *tela, QWidget *parent) : QLineEdit(parent), m_tela(tela) {}

// Lets the aoTeclar hook see and change the typed character before the line edit does: a null
// result drops the key, a different character is inserted in its place, and an unchanged one falls
// through to the normal handler; for example, if the hook turns 'a' into 'A', "A" is inserted and
// the base handler is skipped.
void CampoCracha::keyPressEvent(QKeyEvent *e)
{
    // Stays true for keys with Ctrl or Alt, for keys with no text or more than one character, and
    // for characters the hook left alone, so all of those reach QLineEdit.
    bool seguir = true;
    ui::protegido(m_tela, [&] {
        // Key-down already ran through the form's preview (FormKeyDown).
        const QString t = e->text();
        if (t.size() == 1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QChar c = t.at(0);
            if (aoTeclar)
                aoTeclar(c);
            // The hook cleared the character: the key is swallowed and nothing is typed.
            if (c.isNull()) {
                seguir = false;
                return;
            }
            // Inserting the replacement at the cursor and skipping the base handler keeps the
            // original character from being typed as well.
            if (c != t.at(0)) {
                insert(QString(c));
                seguir = false;
            }
        }
    });
    if (seguir)
        QLineEdit::keyPressEvent(e);
}

// Builds every control at fixed coordinates in a 1024 by 697 client area; dispoeControles and
// dispoePaineisDireitos later hide, move and resize these controls to match the station's
// settings.
void FormClassificacaoFinal::setupUi(ui::TCF_Single_Form7 *tela)
{
    tela->setTamanhoCliente(1024, 697);
    B_Grava = tela->adicionaBotao(QStringLiteral("B_Grava"), QStringLiteral("<F9> &Grava e Imprime"), QStringLiteral("Grava e Imprime"));
    B_Porta = tela->adicionaBotao(QStringLiteral("B_Porta"), QStringLiteral("&Configurar"));
    // The reader indicator starts red and turns green only when the port's aposAbrir hook runs,
    // set up in ligaLeitor.
    ComLed1 = new QLabel(QStringLiteral("●"), tela->ToolBar1);
    ComLed1->setObjectName(QStringLiteral("ComLed1"));
    ComLed1->setFixedWidth(22);
    ComLed1->setAlignment(Qt::AlignCenter);
    indicaLeitor(ComLed1, false);
    tela->ToolBar1->addWidget(ComLed1); // after the screen's first buttons
    // The queue's count, shown only in queue mode, at the right of the
    // printers' row: the narrow screen's tool bar has no room for it.
    lblRastreabilidade = new QLabel(tela);
    lblRastreabilidade->setObjectName(QStringLiteral("lblRastreabilidade"));
    lblRastreabilidade->setGeometry(344, 72, 344, 26);
    lblRastreabilidade->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblRastreabilidade->hide();
    b_UltimaEtiqueta = tela->adicionaBotao(QStringLiteral("b_UltimaEtiqueta"), QStringLiteral("&Última Etiqueta"));
    b_EtiquetaBranco = tela->adicionaBotao(QStringLiteral("b_EtiquetaBranco"), QStringLiteral("Etiqueta em &Branco"));
    b_SegundaVia = tela->adicionaBotao(QStringLiteral("b_SegundaVia"), QStringLiteral("Segunda &Via"));
    B_CarregarGRF = tela->adicionaBotao(QStringLiteral("B_CarregarGRF"), QStringLiteral("Carregar GRF"));
    bEstorno = tela->adicionaBotao(QStringLiteral("bEstorno"), QStringLiteral("Estornar"), QStringLiteral("Estornar a última classificação realizada!"));
    // Sizes each button to its caption without the '&' mnemonic marker plus 8 pixels, never under
    // 70; a caption 50 pixels wide gets 70, one 100 pixels wide gets 108.
    for (QToolButton *b : {B_Grava, B_Porta, b_UltimaEtiqueta, b_EtiquetaBranco, b_SegundaVia, B_CarregarGRF, bEstorno})
        b->setFixedWidth(qMax(70, b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) + 8));

    // Top strip.
    lblDataAbate = rotulo(tela, QStringLiteral("lblDataAbate"), QStringLiteral("Data do Abate"), 8, 46, 90);
    // Shown only: the slaughter date is not edited on this screen.
    cxDateEditDataAbate = new QDateEdit(tela);
    cxDateEditDataAbate->setObjectName(QStringLiteral("cxDateEditDataAbate"));
    cxDateEditDataAbate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cxDateEditDataAbate->setGeometry(100, 42, 110, 26);
    cxDateEditDataAbate->setEnabled(false);
    lblEstacao = rotulo(tela, QStringLiteral("lblEstacao"), QStringLiteral("Classificação Final"), 222, 42, 190, 26);
    QFont fe = lblEstacao->font();
    fe.setPointSize(12);
    fe.setBold(true);
    lblEstacao->setFont(fe);
    // The strip follows its captions (the station's is the longer of its two).
    lblEstacao->setFixedWidth(lblEstacao->fontMetrics().horizontalAdvance(QStringLiteral("Classificação Final")) + 6);
    // Placed after the station caption's width is fixed, because its x comes from that caption's
    // right edge.
    CheckBoxManual = new QCheckBox(QStringLiteral("<F2> Manual"), tela);
    CheckBoxManual->setObjectName(QStringLiteral("CheckBoxManual"));
    CheckBoxManual->setGeometry(lblEstacao->geometry().right() + 4, 44, CheckBoxManual->sizeHint().width(), 22);
    CheckBoxEtiqueta = new QCheckBox(QStringLiteral("<F4> Impressão Automática"), tela);
    CheckBoxEtiqueta->setObjectName(QStringLiteral("CheckBoxEtiqueta"));
    // Chained to the right of CheckBoxManual, 4 pixels apart, so the strip widens with the
    // captions' real font widths.
    CheckBoxEtiqueta->setGeometry(CheckBoxManual->geometry().right() + 4, 44, CheckBoxEtiqueta->sizeHint().width(), 22);
    // Automatic printing starts on; while it is on, pressing a list's key again reopens that list
    // instead of hiding it.
    CheckBoxEtiqueta->setChecked(true);
    lblPortasImpressora = rotulo(tela, QStringLiteral("lblPortasImpressora"), QStringLiteral("Impressão Simultânea"), 8, 76, 140);
    cmbPorta1 = suspensa(tela, QStringLiteral("cmbPorta1"), 150, 72, 90, 26);
    cmbPorta2 = suspensa(tela, QStringLiteral("cmbPorta2"), 246, 72, 90, 26);
    // Both lists get the same names; mostraPorta selects the station's port in each.
    cmbPorta1->addItems(kPortas);
    cmbPorta2->addItems(kPortas);

    lblCracha = rotulo(tela, QStringLiteral("lblCracha"), QStringLiteral("<F3> Crachá Identificador"), 8, 100, 200, 16);
    // Empty and hidden at first; mostraAguardando fills and shows it while the database or a
    // service is busy.
    lblAguardando = rotulo(tela, QStringLiteral("lblAguardando"), QString(), 210, 100, 478, 16);
    lblAguardando->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    {
        QFont f = lblAguardando->font();
        f.setBold(true);
        lblAguardando->setFont(f);
        cor(lblAguardando, QPalette::WindowText, Qt::red);
    }
    lblAguardando->hide();
    // The screen is both the parent and the widget passed to ui::protegido for the field's key
    // handling.
    EditCracha = new CampoCracha(tela, tela);
    EditCracha->setObjectName(QStringLiteral("EditCracha"));
    EditCracha->setGeometry(8, 116, 680, 62);
    // textEdited fires only on the operator's edits and not on setText, so upper-casing here does
    // not retrigger itself; the cursor is restored because setText moves it to the end.
    QObject::connect(EditCracha, &QLineEdit::textEdited, EditCracha, [this](const QString &t) {
        if (t != t.toUpper()) {
            const int pos = EditCracha->cursorPosition();
            EditCracha->setText(t.toUpper());
            EditCracha->setCursorPosition(pos);
        }
    });

    // Lot number and its sequence, shown read-only.
    GroupBoxLote = new QGroupBox(QStringLiteral("Lote"), tela);
    GroupBoxLote->setObjectName(QStringLiteral("GroupBoxLote"));
    GroupBoxLote->setGeometry(8, 180, 262, 42);
    rotulo(GroupBoxLote, QStringLiteral("lblSequenciaLote"), QStringLiteral("Sequência"), 6, 16, 60);
    DBEditSequencia = caixa(GroupBoxLote, QStringLiteral("DBEditSequencia"), 68, 14, 60, 24);
    rotulo(GroupBoxLote, QStringLiteral("lblNumeroLote"), QStringLiteral("Número"), 136, 16, 50);
    DBEditNumero = caixa(GroupBoxLote, QStringLiteral("DBEditNumero"), 188, 14, 66, 24);
    GroupBoxSequencial = new QGroupBox(QStringLiteral("Sequencial Abate"), tela);
    GroupBoxSequencial->setObjectName(QStringLiteral("GroupBoxSequencial"));
    GroupBoxSequencial->setGeometry(276, 180, 140, 42);
    DBEditSequencialAbate = caixa(GroupBoxSequencial, QStringLiteral("DBEditSequencialAbate"), 8, 14, 124, 24);
    // The last classified sequence; dispoeControles moves this group to the left under the address
    // row when addresses are used.
    GroupBoxUltimaSequencia = new QGroupBox(QStringLiteral("Última Sequência Classificada"), tela);
    GroupBoxUltimaSequencia->setObjectName(QStringLiteral("GroupBoxUltimaSequencia"));
    GroupBoxUltimaSequencia->setGeometry(424, 180, 264, 42);
    lblUltimaSequencia = rotulo(GroupBoxUltimaSequencia, QStringLiteral("lblUltimaSequencia"), QString(), 8, 16, 248, 22);
    QFont fu = lblUltimaSequencia->font();
    fu.setPointSize(12);
    fu.setBold(true);
    lblUltimaSequencia->setFont(fu);

    // The classification rows.
    struct Linha {
        // References, so the loop below assigns the form's own label, box and list fields.
        QLabel *&rotulo_;
        const char *nomeRotulo, *texto;
        QLineEdit *&caixa_;
        const char *nomeCaixa;
        QComboBox *&lista_;
        const char *nomeLista;
        int y;
    };
    // One row per key, 46 pixels apart from y 228; note that Tipificação uses DBLookupComboBox4
    // and Qualidade uses DBLookupComboBox3.
    const Linha linhas[] = {
        {lblGenero, "lblGenero", "<F5> Gênero", DBEditEspecie, "DBEditEspecie", DBLookupComboBox1, "DBLookupComboBox1", 228},
        {lblTipificacao, "lblTipificacao", "<F6> Destino", DBEditTipificacao, "DBEditTipificacao", DBLookupComboBox2, "DBLookupComboBox2", 274},
        {lblTipificacaoCarcaca, "lblTipificacaoCarcaca", "<F7> Tipificação", DBEdiTipificacaoCarcaca, "DBEdiTipificacaoCarcaca",
         DBLookupComboBox4, "DBLookupComboBox4", 320},
        {lblQualidade, "lblQualidade", "<F8> Qualidade", DBEditQualidade, "DBEditQualidade", DBLookupComboBox3, "DBLookupComboBox3", 366},
    };
    // The label sits 8 pixels lower than its 32-high box so the text lines up; boxes start at x
    // 150 and lists at x 426, ending at 688.
    for (const Linha &l : linhas) {
        l.rotulo_ = rotulo(tela, QString::fromLatin1(l.nomeRotulo), QString::fromUtf8(l.texto), 8, l.y + 8, 140);
        l.caixa_ = caixa(tela, QString::fromLatin1(l.nomeCaixa), 150, l.y, 270);
        l.lista_ = suspensa(tela, QString::fromLatin1(l.nomeLista), 426, l.y, 262);
    }
    // The age band row at y 412 overlaps the address row at 415; dispoeControles pushes the
    // address row down by this panel's height when it is visible.
    pnlIdade = new QWidget(tela);
    pnlIdade->setObjectName(QStringLiteral("pnlIdade"));
    pnlIdade->setGeometry(0, 412, 696, 44);
    lblIdade = rotulo(pnlIdade, QStringLiteral("lblIdade"), QStringLiteral("<F10> Idade Faixa"), 8, 10, 140);
    edtIdade = caixa(pnlIdade, QStringLiteral("edtIdade"), 150, 4, 270);
    cmbIdade = suspensa(pnlIdade, QStringLiteral("cmbIdade"), 426, 4, 262);
    // The address row; its list stays hidden until F11 through dispoeControles.
    lblEnderecamento = rotulo(tela, QStringLiteral("lblEnderecamento"), QStringLiteral("<F11> Endereçamento"), 8, 421, 140);
    DBEditEnderecamento = caixa(tela, QStringLiteral("DBEditEnderecamento"), 150, 415, 270);
    DBLookupComboBox5 = suspensa(tela, QStringLiteral("DBLookupComboBox5"), 426, 415, 262);
    // Shows the chamber's name and its capacity figures, filled in by mostraCamara.
    GroupBox3 = new QGroupBox(QStringLiteral("Câmara:"), tela);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(280, 460, 408, 58);
    {
        // Laid out under the group's title, whatever the font.
        auto *grade = new QGridLayout(GroupBox3);
        // A grid instead of fixed positions puts the name on its own row across three columns and
        // the three figures on the row below, under the group's title whatever the font.
        grade->setContentsMargins(8, 2, 8, 4);
        grade->setVerticalSpacing(2);
        lblCamara = new QLabel(GroupBox3);
        lblCamara->setObjectName(QStringLiteral("lblCamara"));
        lblCapacidade = new QLabel(QStringLiteral("Capacidade"), GroupBox3);
        lblCapacidade->setObjectName(QStringLiteral("lblCapacidade"));
        lblEnderecado = new QLabel(QStringLiteral("Endereçado"), GroupBox3);
        lblEnderecado->setObjectName(QStringLiteral("lblEnderecado"));
        lblRestante = new QLabel(QStringLiteral("Restante"), GroupBox3);
        lblRestante->setObjectName(QStringLiteral("lblRestante"));
        grade->addWidget(lblCamara, 0, 0, 1, 3);
        grade->addWidget(lblCapacidade, 1, 0);
        grade->addWidget(lblEnderecado, 1, 1);
        grade->addWidget(lblRestante, 1, 2);
    }
    // Label generation progress, hidden until labels are printed; dispoeControles moves both
    // widgets together.
    lblEtiquetas = rotulo(tela, QStringLiteral("lblEtiquetas"), QStringLiteral("Gerando Etiquetas"), 8, 520, 130);
    Gauge1 = new QProgressBar(tela);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(140, 520, 548, 20);
    lblEtiquetas->hide();
    Gauge1->hide();

    // Bottom panel: lots classified and to classify (count panel).
    pnlClassificados = new QWidget(tela);
    pnlClassificados->setObjectName(QStringLiteral("pnlClassificados"));
    // Anchored to the bottom: 697 - 150 = 547, so the panel ends at the client height.
    pnlClassificados->setGeometry(0, 697 - 150, 696, 150);
    rotulo(pnlClassificados, QStringLiteral("lblClassificado"), QStringLiteral("Classificado"), 8, 2, 200);
    rotulo(pnlClassificados, QStringLiteral("lblAClassificar"), QStringLiteral("A Classificar"), 352, 2, 200);
    // Each grid shows the named fields of its row set model with the given headers.
    DBGridClassificados = ui::gradeRowSet(pnlClassificados, QStringLiteral("DBGridClassificados"), modeloClassificados,
                                {{QStringLiteral("LOTE"), QStringLiteral("Lote")}, {QStringLiteral("GENERO"), QStringLiteral("Genero")}, {QStringLiteral("QTDE"), QStringLiteral("Qtde.")}});
    DBGridClassificados->setGeometry(8, 22, 336, 122);
    DBGridAClassificar = ui::gradeRowSet(pnlClassificados, QStringLiteral("DBGridAClassificar"), modeloAClassificar,
                               {{QStringLiteral("LOTE"), QStringLiteral("Lote")}, {QStringLiteral("GENERO"), QStringLiteral("Genero")}, {QStringLiteral("QTDE"), QStringLiteral("Qtde.")}});
    DBGridAClassificar->setGeometry(352, 22, 336, 122);

    // Right panel: recent classifications and quality occurrences.
    pnlDireito = new QWidget(tela);
    pnlDireito->setObjectName(QStringLiteral("pnlDireito"));
    // Starts at x 696 with width 328, filling the 1024-wide client; dispoePaineisDireitos narrows
    // the screen to at least 696 when both panels inside are hidden.
    pnlDireito->setGeometry(696, 40, 328, 657);
    pnlCarcacasClassificadas = new QWidget(pnlDireito);
    pnlCarcacasClassificadas->setObjectName(QStringLiteral("pnlCarcacasClassificadas"));
    rotulo(pnlCarcacasClassificadas, QStringLiteral("lblCarcacasClassificadas"), QStringLiteral("Carcaças Classificadas"), 4, 2, 300);
    DBGrid2 = ui::gradeRowSet(pnlCarcacasClassificadas, QStringLiteral("DBGrid2"), modeloCarcacas,
                    {{QStringLiteral("SEQUENCIA_ABATE"), QStringLiteral("Sequência")}, {QStringLiteral("BANDA"), QStringLiteral("Banda")},
                     {QStringLiteral("HORA_CLASSIFICACAO"), QStringLiteral("Hora Classificação")}, {QStringLiteral("SIGLA"), QStringLiteral("Habilitação")}});
    // Read-only and out of the operator's way, but readable: not greyed out.
    DBGrid2->setFocusPolicy(Qt::NoFocus);
    // No selection and no focus keep the grid from taking keys meant for the badge field while
    // leaving its text fully readable.
    DBGrid2->setSelectionMode(QAbstractItemView::NoSelection);
    DBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Rows are one text line plus 6 pixels high.
    DBGrid2->verticalHeader()->setDefaultSectionSize(DBGrid2->fontMetrics().height() + 6);
    pnlOcorrenciasQualidades = new QWidget(pnlDireito);
    pnlOcorrenciasQualidades->setObjectName(QStringLiteral("pnlOcorrenciasQualidades"));
    // Needed so the red background set by pintaModoExclusao actually paints.
    pnlOcorrenciasQualidades->setAutoFillBackground(true);
    lbllOcorrenciaQualidade = rotulo(pnlOcorrenciasQualidades, QStringLiteral("lbllOcorrenciaQualidade"),
                                     QStringLiteral("Ocorrências Qualidade"), 4, 2, 300);
    lblBanda = rotulo(pnlOcorrenciasQualidades, QStringLiteral("lblBanda"), QStringLiteral("<F12>Banda"), 4, 26, 80);
    cmbBanda = suspensa(pnlOcorrenciasQualidades, QStringLiteral("cmbBanda"), 88, 22, 70, 26);
    // The three bands an occurrence can be recorded for.
    cmbBanda->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB")});
    lblOcorrencia = rotulo(pnlOcorrenciasQualidades, QStringLiteral("lblOcorrencia"), QStringLiteral("<ALT+F12>Ocorrência"), 4, 58, 130);
    cmbOcorrencia = suspensa(pnlOcorrenciasQualidades, QStringLiteral("cmbOcorrencia"), 136, 54, 110, 26);
    // The add and remove buttons of the occurrence grid; pintaModoExclusao colours them navy and
    // red outside delete mode.
    btnAdicionarOcorrencia = new QToolButton(pnlOcorrenciasQualidades);
    btnAdicionarOcorrencia->setObjectName(QStringLiteral("btnAdicionarOcorrencia"));
    btnAdicionarOcorrencia->setText(QStringLiteral("+"));
    btnAdicionarOcorrencia->setGeometry(252, 54, 30, 26);
    btnExcluirOcorrencia = new QToolButton(pnlOcorrenciasQualidades);
    btnExcluirOcorrencia->setObjectName(QStringLiteral("btnExcluirOcorrencia"));
    btnExcluirOcorrencia->setText(QStringLiteral("-"));
    btnExcluirOcorrencia->setGeometry(286, 54, 30, 26);
    gridOcorrenciaQualidade = ui::gradeRowSet(pnlOcorrenciasQualidades, QStringLiteral("gridOcorrenciaQualidade"), modeloOcorrencias,
                                   {{QStringLiteral("BANDA"), QStringLiteral("Banda")}, {QStringLiteral("CODIGO"), QStringLiteral("Ocorrência")}});

    // Timers.
    Timer2 = new QTimer(tela);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Single-shot, 2.8 seconds: ligaTimers closes the active TF_Mensagem7 when it fires.
    Timer2->setInterval(2800);
    Timer2->setSingleShot(true);
    TimerLeitorUSB = new QTimer(tela);
    TimerLeitorUSB->setObjectName(QStringLiteral("TimerLeitorUSB"));
    // Single-shot after 680 ms; no handler for it is connected in this setup.
    TimerLeitorUSB->setInterval(680);
    TimerLeitorUSB->setSingleShot(true);
    TimerFocoAutomatico = new QTimer(tela);
    TimerFocoAutomatico->setObjectName(QStringLiteral("TimerFocoAutomatico"));
    // Repeats every second, since it is not single-shot; ligaTimers uses each tick to bring the
    // screen forward.
    TimerFocoAutomatico->setInterval(1000);
    TimerClassificados = new QTimer(tela);
    TimerClassificados->setObjectName(QStringLiteral("TimerClassificados"));
    // Repeat every 5 seconds and every second; neither is started here.
    TimerClassificados->setInterval(5000);
    TimerRastreabilidade = new QTimer(tela);
    TimerRastreabilidade->setObjectName(QStringLiteral("TimerRastreabilidade"));
    TimerRastreabilidade->setInterval(1000);

    // The reader port and its packet framer.
    ComPortLeitor = new devices::TPortaLeitor(tela);
    // The reader port and its packet framer are owned by the screen; ligaLeitor wires their hooks.
    ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
    DataPacketLeitor = new devices::TPacoteLeitor(tela);
    DataPacketLeitor->setObjectName(QStringLiteral("DataPacketLeitor"));
}

// Focus moves only when the field can take it; a hidden or disabled badge field keeps focus where
// it is.
void FormClassificacaoFinal::focaCracha()
{
    if (EditCracha->isVisible() && EditCracha->isEnabled())
        EditCracha->setFocus();
}

// The lists are shown and hidden as controls rather than dropped down, so "open" means visible.
bool FormClassificacaoFinal::listaAberta(QComboBox *suspensa) const { return suspensa->isVisible(); }

// Keeps at most one list on screen: every list but the given one is hidden, the age list only
// while its panel is visible.
void FormClassificacaoFinal::escondeListas(QComboBox *exceto)
{
    for (QComboBox *c : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox5})
        if (c != exceto)
            c->hide();
    // isVisible is false for any widget while its window is not shown, so the age list is left
    // alone before the screen appears.
    if (pnlIdade->isVisible() && cmbIdade != exceto)
        cmbIdade->hide();
}

// The toggle of F5, F6, F7, F10 and F11.
void FormClassificacaoFinal::alternaLista(QComboBox *lista, QWidget *caixa_, const std::function<void()> &abrir)
{
    // A second press hides the list and returns focus to its box only while automatic printing is
    // off; with it on, the key always reopens the list, so for example F6 with the Destino list
    // open and printing off focuses DBEditTipificacao and hides DBLookupComboBox2.
    if (lista->isVisible() && !CheckBoxEtiqueta->isChecked()) {
        caixa_->setFocus();
        lista->hide();
        return;
    }
    // Shown before abrir runs and before the others are hidden, so abrir works on a visible list
    // and escondeListas cannot hide the one just opened.
    lista->show();
    abrir();
    lista->setFocus();
    escondeListas(lista);
}

// The pattern of F5..F11 for a reader command: show the list and focus it.
void FormClassificacaoFinal::comandoLista(QComboBox *lista, QWidget *caixa_, const std::function<void()> &abrir)
{
    // Unlike alternaList this never hides the list and leaves the other lists as they are; after
    // the branch, focus ends on the list whenever it is visible and enabled, so the box keeps
    // focus only when the list is not.
    if (lista->isVisible() && !CheckBoxEtiqueta->isChecked()) {
        abrir();
        caixa_->setFocus();
    } else {
        lista->show();
        abrir();
        lista->setFocus();
    }
    if (lista->isVisible() && lista->isEnabled())
        lista->setFocus();
}

// Maps a key to its list and box; Endereço and any other key fall to the address pair.
FormClassificacaoFinal::ItemLista FormClassificacaoFinal::itemLista(regras::Tecla item) const
{
    switch (item) {
    case regras::Tecla::Especie: return {DBLookupComboBox1, DBEditEspecie};
    case regras::Tecla::Tipificacao: return {DBLookupComboBox2, DBEditTipificacao};
    case regras::Tecla::TipificacaoCarcaca: return {DBLookupComboBox4, DBEdiTipificacaoCarcaca};
    case regras::Tecla::Qualidade: return {DBLookupComboBox3, DBEditQualidade};
    case regras::Tecla::Idade: return {cmbIdade, edtIdade};
    default: return {DBLookupComboBox5, DBEditEnderecamento};
    }
}

// The F5 toggle, gated by generoEditavel: when the gender cannot be edited the list is hidden
// instead of shown, and in every case the other lists close.
void FormClassificacaoFinal::alternaEspecie(const std::function<bool()> &generoEditavel, const std::function<void()> &abrir)
{
    if (DBLookupComboBox1->isVisible() && !CheckBoxEtiqueta->isChecked()) {
        DBEditEspecie->setFocus();
        DBLookupComboBox1->hide();
    } else if (generoEditavel()) {
        DBLookupComboBox1->show();
        abrir();
        DBLookupComboBox1->setFocus();
    } else {
        DBLookupComboBox1->hide();
    }
    escondeListas(DBLookupComboBox1);
}

// A mode of 2 ignores the key entirely; a mode of 0 lets a second press hide the list; any other
// mode keeps it open on a second press while printing is off.
void FormClassificacaoFinal::alternaQualidade(int modoAutomatico, const std::function<void()> &abrir)
{
    if (modoAutomatico == 2)
        return;
    if (!DBLookupComboBox3->isVisible() || CheckBoxEtiqueta->isChecked()) {
        DBLookupComboBox3->show();
        abrir();
        DBLookupComboBox3->setFocus();
        escondeListas(DBLookupComboBox3);
    } else if (modoAutomatico == 0) {
        DBEditQualidade->setFocus();
        DBLookupComboBox3->hide();
    }
}

// Does nothing and returns false unless the gender list is visible and enabled; returns true only
// when automatic printing is on and the gender is editable, the one case that runs abrir with
// focus on the list.
bool FormClassificacaoFinal::comandoEspecie(const std::function<bool()> &generoEditavel, const std::function<void()> &abrir)
{
    if (!DBLookupComboBox1->isVisible() || !DBLookupComboBox1->isEnabled())
        return false;
    bool cortou = false;
    if (!CheckBoxEtiqueta->isChecked()) {
        abrir();
        DBEditEspecie->setFocus();
    } else if (generoEditavel()) {
        cortou = true;
        abrir();
        DBLookupComboBox1->setFocus();
    }
    // Since the list was visible on entry, focus normally ends here on the list, even after the
    // box took it in the first branch, unless abrir hid it.
    if (DBLookupComboBox1->isVisible())
        DBLookupComboBox1->setFocus();
    return cortou;
}

// Starts from a common state: manual box enabled, 35-point black text on the field's current
// background, Configurar disabled; only the serial mode enables Configurar again.
void FormClassificacaoFinal::mostraModoLeitura(regras::ModoLeitura modo)
{
    const QColor face(240, 240, 240);
    CheckBoxManual->setEnabled(true);
    pinta(EditCracha, EditCracha->palette().color(QPalette::Base), Qt::black, 35);
    B_Porta->setEnabled(false);
    switch (modo) {
    case regras::ModoLeitura::SemPortaSerial:
        // Without a serial port the field carries the warning itself in 20-point red, stays
        // editable for manual reading, and keeps that text until it is changed.
        pinta(EditCracha, face, Qt::red, 20);
        EditCracha->setFixedHeight(62);
        EditCracha->setText(QStringLiteral("Terminal sem porta Serial. Permitido apenas Leitura Manual."));
        EditCracha->setReadOnly(false);
        return;
    case regras::ModoLeitura::Manual:
        pinta(EditCracha, Qt::white, Qt::black, 35);
        EditCracha->setReadOnly(false);
        EditCracha->clear();
        return;
    case regras::ModoLeitura::Teclado:
        pinta(EditCracha, face, Qt::black, 35);
        EditCracha->setReadOnly(false);
        EditCracha->clear();
        EditCracha->setFocus();
        return;
    // Read-only, because in serial mode the badge arrives from the port and is not typed.
    case regras::ModoLeitura::Serial:
        EditCracha->clear();
        pinta(EditCracha, face, Qt::black, 35);
        EditCracha->setReadOnly(true);
        EditCracha->setFocus();
        B_Porta->setEnabled(true);
        return;
    }
}

void FormClassificacaoFinal::ligaLeitor(ui::TCF_Single_Form7 *tela, std::function<void(const QString &)> aoReceber)
{
    // Packets end at a carriage return, set on the framer before each open.
    ComPortLeitor->antesAbrir = [this] { DataPacketLeitor->setFim(QStringLiteral("\r")); };
    // Each open clears the port's buffers and turns the indicator green; each close turns it red.
    ComPortLeitor->aposAbrir = [this] {
        ComPortLeitor->limparBuffers();
        indicaLeitor(ComLed1, true);
    };
    ComPortLeitor->aposFechar = [this] { indicaLeitor(ComLed1, false); };
    // Each call of this framer hook clears the port's buffers; the packet data and size passed to
    // it are ignored.
    DataPacketLeitor->aoVerificarFim = [this](const QByteArray &, qsizetype &) { ComPortLeitor->limparBuffers(); };
    // The framer only hands the packet over: the port's readyRead is then
    // never held open by a dialog, and what arrives meanwhile is read.
    DataPacketLeitor->aoReceberPacote = std::move(aoReceber);
    // "&Configurar": the reader's own settings dialog, then open again.
    QObject::connect(B_Porta, &QToolButton::clicked, tela, ui::guardado(tela, [this, tela] {
        // The port is closed while its settings dialog is shown, then opened with the new
        // settings.
        devices::FechaPortaLeitor(ComPortLeitor);
        ComPortLeitor->mostrarConfiguracao(tela);
        // An Erro from abrir is caught here, so a port that will not open leaves the screen
        // running with the port closed.
        try {
            ComPortLeitor->abrir();
        } catch (const Erro &) {
            // A port that does not open stays closed: its indicator is red.
        }
    }));
}

// Wires the two timers whose work is tied to the screen rather than to the classification rules.
void FormClassificacaoFinal::ligaTimers(ui::TCF_Single_Form7 *tela)
{
    // A message that closes by itself.
    QObject::connect(Timer2, &QTimer::timeout, tela, [] {
        // Only a TF_Mensagem7 is closed, and only when it is the active modal dialog; any other
        // dialog is left open.
        if (auto *m = qobject_cast<dialogs::TF_Mensagem7 *>(QApplication::activeModalWidget()))
            m->SpeedButton1Click();
    });
    // The screen itself being modal still counts, so it is brought forward unless a different
    // modal dialog is up.
    QObject::connect(TimerFocoAutomatico, &QTimer::timeout, tela, [tela] {
        // Not while one of the screen's dialogs is up.
        if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != tela)
            return;
        ui::protegido(tela, [tela] { ui::ForcaJanelaPrimeiroPlano(tela); });
    });
}

namespace {
// The screen that shows the session connection's lock waits (the latest shown).
QPointer<QWidget> g_telaEspera;
// A raw pointer paired with the QPointer above; the callbacks use the form only while that
// QPointer still holds a live screen, since QPointer turns null when its widget is destroyed.
FormClassificacaoFinal *g_formEspera = nullptr;
} // namespace

// Installs one shared handler for database lock waits and one for service waits, both showing on
// this form's label; a later call from another screen takes them over.
void FormClassificacaoFinal::mostraEsperasAqui(QWidget *tela)
{
    g_telaEspera = tela;
    g_formEspera = this;
    Global_Library->DBXConnection.aoEsperarBloqueio = [](int segundos) {
        if (g_telaEspera)
            g_formEspera->MostraEsperaBanco(segundos);
    };
    integracao::defineAvisoEspera([](const QString &oQue, int segundos) {
        if (g_telaEspera)
            g_formEspera->MostraEsperaServico(oQue, segundos);
    });
}

// Clears only when this screen is the one registered, so a screen closing after another took over
// leaves the newer one in place; the handlers stay installed but do nothing while no screen is
// set.
void FormClassificacaoFinal::largaEsperas(QWidget *tela)
{
    if (g_telaEspera == tela)
        g_telaEspera = nullptr;
}

// The port is trimmed and upper-cased before lookup, so " com4 " becomes "COM4", is added when
// missing and is then selected.
void FormClassificacaoFinal::mostraPorta(QComboBox *lista, const QString &porta)
{
    // A port of the station that is not one of the list's names (COM4, LPT4...)
    // is still the one labels go to: it joins the list.
    const QString nome = porta.trimmed().toUpper();
    if (lista->findText(nome) < 0)
        lista->addItem(nome);
    lista->setCurrentIndex(lista->findText(nome));
}

// The database wait message, with the seconds passed in.
void FormClassificacaoFinal::MostraEsperaBanco(int segundos)
{
    mostraAguardando(QStringLiteral("Aguardando outra estação liberar o banco de dados... %1 s").arg(segundos), segundos);
}

// The service wait message: what is awaited and the seconds.
void FormClassificacaoFinal::MostraEsperaServico(const QString &oQue, int segundos)
{
    mostraAguardando(QStringLiteral("Aguardando %1... %2 s").arg(oQue).arg(segundos), segundos);
}

// A negative count hides the label; zero or more shows the text.
void FormClassificacaoFinal::mostraAguardando(const QString &texto, int segundos)
{
    if (segundos < 0) {
        lblAguardando->hide();
        return;
    }
    lblAguardando->setText(texto);
    lblAguardando->show();
    // The wait blocks the event loop: paint now, so the screen does not look frozen.
    lblAguardando->repaint();
}

// Sets background, text colour and a bold font of the given size; mostraModoLeitura uses it on the
// badge field.
void FormClassificacaoFinal::pinta(QWidget *w, const QColor &fundo, const QColor &texto, int tamanho)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, fundo);
    p.setColor(QPalette::Text, texto);
    w->setPalette(p);
    QFont f = w->font();
    f.setPointSize(tamanho);
    f.setBold(true);
    w->setFont(f);
}

// Delete mode paints the occurrence panel red with white text and the grid pink; leaving it
// restores the face colour, black text and a white grid.
void FormClassificacaoFinal::pintaModoExclusao(bool ativa, const QColor &face)
{
    corFundo(pnlOcorrenciasQualidades, ativa ? QColor(Qt::red) : face);
    for (QWidget *w : {static_cast<QWidget *>(btnAdicionarOcorrencia), static_cast<QWidget *>(btnExcluirOcorrencia),
                       static_cast<QWidget *>(lblOcorrencia), static_cast<QWidget *>(lblBanda),
                       static_cast<QWidget *>(lbllOcorrenciaQualidade)})
        corTexto(w, ativa ? QColor(Qt::white) : QColor(Qt::black));
    // Runs after the loop set every text black, so the two buttons get their own navy and red
    // back.
    if (!ativa) {
        corTexto(btnAdicionarOcorrencia, QColor(0, 0, 128));
        corTexto(btnExcluirOcorrencia, QColor(Qt::red));
    }
    corFundo(gridOcorrenciaQualidade, ativa ? QColor(255, 128, 128) : QColor(Qt::white));
}

// Returns the height the left side needs: 616 with the address row, 524 without, plus the age
// panel's height when it is visible; with addresses and a 44-high age panel that is 660.
int FormClassificacaoFinal::dispoeControles(bool usaEndereco)
{
    int altura;
    if (usaEndereco) {
        for (QWidget *w : {static_cast<QWidget *>(lblEnderecamento), static_cast<QWidget *>(DBEditEnderecamento),
                           static_cast<QWidget *>(DBLookupComboBox5), static_cast<QWidget *>(GroupBox3)})
            w->show();
        // Absolute moves put the address row back where setupUi placed it, so this branch gives
        // the same result each time it runs.
        lblEnderecamento->move(lblEnderecamento->x(), 421);
        DBEditEnderecamento->move(DBEditEnderecamento->x(), 415);
        DBLookupComboBox5->move(DBLookupComboBox5->x(), 415);
        GroupBox3->move(GroupBox3->x(), 460);
        // With addresses, the last-sequence group moves to the left at y 464, beside the chamber
        // group at x 280.
        GroupBoxUltimaSequencia->setGeometry(8, 464, 264, 48);
        lblEtiquetas->move(lblEtiquetas->x(), 522);
        Gauge1->move(Gauge1->x(), 522);
        altura = 616;
        // The address list starts hidden; F11 shows it.
        DBLookupComboBox5->hide();
    } else {
        for (QWidget *w : {static_cast<QWidget *>(lblEnderecamento), static_cast<QWidget *>(DBEditEnderecamento),
                           static_cast<QWidget *>(DBLookupComboBox5), static_cast<QWidget *>(GroupBox3)})
            w->hide();
        altura = 524;
        lblEtiquetas->move(lblEtiquetas->x(), 409);
        Gauge1->move(Gauge1->x(), 409);
    }
    // The age panel pushes everything below it down by its height: with a 44-high panel the
    // address box goes from 415 to 461, the chamber group from 460 to 506, and the progress bar 2
    // pixels further than its label.
    if (pnlIdade->isVisible()) {
        const int h = pnlIdade->height();
        altura += h;
        lblEtiquetas->move(lblEtiquetas->x(), lblEtiquetas->y() + h);
        for (QWidget *w : {static_cast<QWidget *>(Gauge1), static_cast<QWidget *>(lblEnderecamento),
                           static_cast<QWidget *>(DBEditEnderecamento), static_cast<QWidget *>(DBLookupComboBox5),
                           static_cast<QWidget *>(GroupBox3)})
            w->move(w->x(), w->y() + h + 2);
        if (usaEndereco)
            GroupBoxUltimaSequencia->move(GroupBoxUltimaSequencia->x(), GroupBoxUltimaSequencia->y() + h + 2);
    }
    return altura;
}

// Shows each right panel as asked, hides the whole right side when neither is wanted, and splits
// the height between the two when both are.
void FormClassificacaoFinal::dispoePaineisDireitos(ui::TCF_Single_Form7 *tela, bool classificados, bool ocorrencias)
{
    pnlCarcacasClassificadas->setVisible(classificados);
    pnlOcorrenciasQualidades->setVisible(ocorrencias);
    pnlDireito->setVisible(classificados || ocorrencias);
    // A toolbar shows its buttons through their actions.
    QToolBar *ToolBar1 = tela->ToolBar1;
    // A tool bar widget is shown or hidden through its action, so the estorno button follows the
    // classified panel by finding the action that holds it.
    for (QAction *a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == bEstorno)
            a->setVisible(classificados);
    if (!classificados && !ocorrencias) {
        // Narrower, but never so narrow that a tool bar button hides.
        tela->setTamanhoCliente(qMax(696, ToolBar1->sizeHint().width()), tela->height());
        return;
    }
    tela->setTamanhoCliente(1024, tela->height());
    const int h = pnlDireito->height();
    // Both panels split the height as h / 2 and h - h / 2, so an odd height loses no pixel: 657
    // gives 328 and 329.
    if (classificados && ocorrencias) {
        pnlCarcacasClassificadas->setGeometry(0, 0, 328, h / 2);
        pnlOcorrenciasQualidades->setGeometry(0, h / 2, 328, h - h / 2);
    } else if (classificados) {
        pnlCarcacasClassificadas->setGeometry(0, 0, 328, h);
    } else {
        pnlOcorrenciasQualidades->setGeometry(0, 0, 328, h);
    }
    // Each grid fills its panel below its header; the occurrence grid starts at 86, under the band
    // and occurrence row.
    DBGrid2->setGeometry(4, 22, 320, pnlCarcacasClassificadas->height() - 26);
    gridOcorrenciaQualidade->setGeometry(4, 86, 320, pnlOcorrenciasQualidades->height() - 90);
}

// The station name is in the tool tip; a DIF station shows its own caption in red, the others in
// navy.
void FormClassificacaoFinal::mostraEstacao(const QString &estacao, bool dif)
{
    lblEstacao->setToolTip(QStringLiteral("Estação de Trabalho: ") + estacao);
    lblEstacao->setText(dif ? QStringLiteral("Classificação DIF") : QStringLiteral("Classificação Final"));
    cor(lblEstacao, QPalette::WindowText, dif ? QColor(Qt::red) : QColor(0, 0, 128));
}

// An empty row set clears the chamber name and leaves the three captions with no figure.
void FormClassificacaoFinal::mostraCamara(const db::RowSet &camara)
{
    const bool tem = !camara.isEmpty();
    lblCamara->setText(tem ? camara.text(QStringLiteral("CAMARA")) : QString());
    lblCapacidade->setText(QStringLiteral("Capacidade: ") + (tem ? camara.text(QStringLiteral("CAPACIDADE")) : QString()));
    lblEnderecado->setText(QStringLiteral("Endereçado: ") + (tem ? camara.text(QStringLiteral("ENDERECADO")) : QString()));
    lblRestante->setText(QStringLiteral("Restante: ") + (tem ? camara.text(QStringLiteral("RESTANTE")) : QString()));
}

// Builds the queue line with singular and plural forms: 3 pending and 1 rejected give
// "Rastreabilidade: 3 pendentes, 1 recusado".
void FormClassificacaoFinal::mostraFila(const integracao::EstadoFila &e, int alertaMinutos)
{
    QString texto = e.pendentes == 1 ? QStringLiteral("Rastreabilidade: 1 pendente") : QStringLiteral("Rastreabilidade: %1 pendentes").arg(e.pendentes);
    if (e.recusados > 0)
        texto += e.recusados == 1 ? QStringLiteral(", 1 recusado") : QStringLiteral(", %1 recusados").arg(e.recusados);
    if (!e.aviso.isEmpty())
        texto += QStringLiteral(" (fila danificada guardada)");
    lblRastreabilidade->setText(texto);
    // Late when the oldest pending item is older than the alert time, when any item was rejected,
    // or when there is a warning; with alertaMinutos of 10, over 600 seconds counts, computed in
    // 64 bits.
    const bool atrasada = (e.pendentes > 0 && e.maisAntigo.isValid()
                           && e.maisAntigo.secsTo(QDateTime::currentDateTime()) > qint64(alertaMinutos) * 60)
        || e.recusados > 0 || !e.aviso.isEmpty();
    // Kept on the label as dynamic properties alongside the red style; when not late the style
    // sheet is emptied.
    lblRastreabilidade->setProperty("atrasada", atrasada);
    lblRastreabilidade->setProperty("recusados", e.recusados);
    lblRastreabilidade->setStyleSheet(atrasada ? QStringLiteral("QLabel { color: #E00000; font-weight: bold; }") : QString());
    // The tool tip gives the oldest item's time, then the last failure, the rejected note and the
    // warning on their own lines where they apply.
    QString dica = e.pendentes > 0 ? QStringLiteral("Mais antigo na fila: ") + QLocale().toString(e.maisAntigo, QLocale::ShortFormat)
                                   : QStringLiteral("Nada a enviar");
    if (e.pendentes > 0 && !e.ultimaFalha.isEmpty())
        dica += QStringLiteral("\nÚltima falha: ") + e.ultimaFalha;
    if (e.recusados > 0)
        dica += QStringLiteral("\nRecusados pelo serviço: o TI reenvia ou descarta com korva-db fila");
    if (!e.aviso.isEmpty())
        dica += u'\n' + e.aviso;
    lblRastreabilidade->setToolTip(dica);
}

} // namespace korva::classificacao
