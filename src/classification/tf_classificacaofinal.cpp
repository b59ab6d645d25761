// The screen's construction, start-up, lists and timers.
#include "classification/tf_classificacaofinal.h"

#include "classification/consultas.h"
#include "db/erros.h"
#include "devices/pacoteleitor.h"
#include "devices/portaleitor.h"
#include "devices/rotinasleitor.h"
#include "dialogs/mensagens.h"
#include "dialogs/som.h"
#include "dialogs/tf_mensagem7.h"
#include "integration/fila.h"
#include "labels/imprimeetq.h"
#include "platform/configuracao.h"
#include "regras/preselecao.h"
#include "regras/validacaogravacao.h"
#include "session/globallibrary.h"
#include "ui/janela.h"
#include "ui/modelorowset.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QToolBar>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace korva::classificacao {

namespace {

const QStringList kPortas = {QStringLiteral("PRN"),  QStringLiteral("TSPRN"), QStringLiteral("LPT1"),
                             QStringLiteral("LPT2"), QStringLiteral("LPT3"),  QStringLiteral("COM1"),
                             QStringLiteral("COM2"), QStringLiteral("COM3"),  QString()};

const QColor kNavy(0, 0, 128);
const QColor kBotao(240, 240, 240);

QLabel *rotulo(QWidget *pai, const QString &nome, const QString &texto, int x, int y, int w = 150, int h = 20)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->setGeometry(x, y, w, h);
    return l;
}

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

void cor(QWidget *w, QPalette::ColorRole papel, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(papel, c);
    w->setPalette(p);
}

// The reader's indicator: green while the port is open, red otherwise.
void indicaLeitor(QLabel *led, bool ativo)
{
    led->setToolTip(ativo ? QStringLiteral("Leitor Ativado") : QStringLiteral("Leitor Desativado"));
    // A style sheet, since the tool bar's style paints its own text colour.
    led->setStyleSheet(ativo ? QStringLiteral("QLabel { color: #008000; font-size: 14pt; }")
                             : QStringLiteral("QLabel { color: #E00000; font-size: 14pt; }"));
}

} // namespace

CampoCracha::CampoCracha(TF_ClassificacaoFinal *tela, QWidget *parent) : QLineEdit(parent), m_tela(tela) {}

void CampoCracha::keyPressEvent(QKeyEvent *e)
{
    bool seguir = true;
    ui::protegido(m_tela, [&] {
        // Key-down already ran through the form's preview (FormKeyDown).
        const QString t = e->text();
        if (t.size() == 1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QChar c = t.at(0);
            m_tela->EditCrachaKeyPress(c);
            if (c.isNull()) {
                seguir = false;
                return;
            }
            if (c != t.at(0)) {
                insert(QString(c));
                seguir = false;
            }
        }
    });
    if (seguir)
        QLineEdit::keyPressEvent(e);
}

TF_ClassificacaoFinal::TF_ClassificacaoFinal(QWidget *parent)
    : ui::TCF_Single_Form7(parent), Q_Parametros(Global_Library->DBXConnection),
      Q_TestaMetodo(Global_Library->DBXConnection, sql::TestaMetodo),
      Q_LinhaProducao(Global_Library->DBXConnection, sql::LinhaProducao),
      Q_AClassificar(Global_Library->DBXConnection, sql::AClassificar),
      Q_Classificados(Global_Library->DBXConnection, sql::Classificados),
      Q_UltimaClassificacao(Global_Library->DBXConnection, sql::UltimaClassificacao),
      cds_Registro(Global_Library->DBXConnection, regras::sql::Registro), cds_Especie(Global_Library->DBXConnection, sql::Especie),
      cds_Tipificacao(Global_Library->DBXConnection, sql::Tipificacao),
      cds_TipificacaoCarcaca(Global_Library->DBXConnection, sql::TipificacaoCarcaca),
      cds_Qualidade(Global_Library->DBXConnection, sql::Qualidade), cds_Idade(Global_Library->DBXConnection, sql::Idade),
      cds_Endereco(Global_Library->DBXConnection, sql::Endereco), CDS_Camara(Global_Library->DBXConnection, sql::Camara),
      cds_Ocorrencia(Global_Library->DBXConnection, sql::Ocorrencia), cds_OcorrenciaQualidade(Global_Library->DBXConnection),
      CDS_CarcacasClassificadas(Global_Library->DBXConnection, sql::CarcacasClassificadas),
      cdsParametroBalanca(Global_Library->DBXConnection, sql::ParametroBalanca)
{
    setObjectName(QStringLiteral("F_ClassificacaoFinal"));
    setWindowTitle(QStringLiteral("Classificação Final"));
    montarTela();
}

TF_ClassificacaoFinal::~TF_ClassificacaoFinal()
{
    // The grids and lists go with the dialog, after the row sets they show.
    for (ui::ModeloRowSet *m : {modeloCarcacas, modeloClassificados, modeloAClassificar, modeloOcorrencias})
        m->setRowSet(nullptr);
    for (db::RowSet *rs : std::initializer_list<db::RowSet *>{&cds_Especie, &cds_Tipificacao, &cds_TipificacaoCarcaca, &cds_Qualidade,
                                                               &cds_Idade, &cds_Endereco, &cds_Ocorrencia})
        rs->afterScroll = nullptr;
    DataPacketLeitor->aoReceberPacote = nullptr;
    if (TimerRastreabilidade->isActive())
        integracao::paraRemetente();
}

void TF_ClassificacaoFinal::montarTela()
{
    setTamanhoCliente(1024, 697);
    // "Sair" first, the screen's buttons after it.
    m_ancoraBotoes = nullptr;
    B_Grava = adicionaBotao(QStringLiteral("B_Grava"), QStringLiteral("<F9> &Grava e Imprime"), QStringLiteral("Grava e Imprime"));
    B_Porta = adicionaBotao(QStringLiteral("B_Porta"), QStringLiteral("&Configurar"));
    ComLed1 = new QLabel(QStringLiteral("●"), ToolBar1);
    ComLed1->setObjectName(QStringLiteral("ComLed1"));
    ComLed1->setFixedWidth(22);
    ComLed1->setAlignment(Qt::AlignCenter);
    indicaLeitor(ComLed1, false);
    ToolBar1->insertWidget(m_ancoraBotoes, ComLed1);
    // The queue's count in the bar's far corner, shown only in queue mode.
    {
        auto *espaco = new QWidget(ToolBar1);
        espaco->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_acoesFila[0] = ToolBar1->addWidget(espaco);
        lblRastreabilidade = new QLabel(ToolBar1);
        lblRastreabilidade->setObjectName(QStringLiteral("lblRastreabilidade"));
        lblRastreabilidade->setContentsMargins(8, 0, 8, 0);
        m_acoesFila[1] = ToolBar1->addWidget(lblRastreabilidade);
        for (QAction *a : m_acoesFila)
            a->setVisible(false);
    }
    b_UltimaEtiqueta = adicionaBotao(QStringLiteral("b_UltimaEtiqueta"), QStringLiteral("&Última Etiqueta"));
    b_EtiquetaBranco = adicionaBotao(QStringLiteral("b_EtiquetaBranco"), QStringLiteral("Etiqueta em &Branco"));
    b_SegundaVia = adicionaBotao(QStringLiteral("b_SegundaVia"), QStringLiteral("Segunda &Via"));
    B_CarregarGRF = adicionaBotao(QStringLiteral("B_CarregarGRF"), QStringLiteral("Carregar GRF"));
    bEstorno = adicionaBotao(QStringLiteral("bEstorno"), QStringLiteral("Estornar"), QStringLiteral("Estornar a última classificação realizada!"));
    for (QToolButton *b : {B_Grava, B_Porta, b_UltimaEtiqueta, b_EtiquetaBranco, b_SegundaVia, B_CarregarGRF, bEstorno})
        b->setFixedWidth(qMax(70, b->fontMetrics().horizontalAdvance(QString(b->text()).remove(u'&')) + 8));

    // Top strip.
    lblDataAbate = rotulo(this, QStringLiteral("lblDataAbate"), QStringLiteral("Data do Abate"), 8, 46, 90);
    cxDateEditDataAbate = new QDateEdit(this);
    cxDateEditDataAbate->setObjectName(QStringLiteral("cxDateEditDataAbate"));
    cxDateEditDataAbate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cxDateEditDataAbate->setGeometry(100, 42, 110, 26);
    cxDateEditDataAbate->setEnabled(false);
    lblEstacao = rotulo(this, QStringLiteral("lblEstacao"), QStringLiteral("Classificação Final"), 222, 42, 190, 26);
    QFont fe = lblEstacao->font();
    fe.setPointSize(12);
    fe.setBold(true);
    lblEstacao->setFont(fe);
    // The strip follows its captions (the station's is the longer of its two).
    lblEstacao->setFixedWidth(lblEstacao->fontMetrics().horizontalAdvance(QStringLiteral("Classificação Final")) + 6);
    CheckBoxManual = new QCheckBox(QStringLiteral("<F2> Manual"), this);
    CheckBoxManual->setObjectName(QStringLiteral("CheckBoxManual"));
    CheckBoxManual->setGeometry(lblEstacao->geometry().right() + 4, 44, CheckBoxManual->sizeHint().width(), 22);
    CheckBoxEtiqueta = new QCheckBox(QStringLiteral("<F4> Impressão Automática"), this);
    CheckBoxEtiqueta->setObjectName(QStringLiteral("CheckBoxEtiqueta"));
    CheckBoxEtiqueta->setGeometry(CheckBoxManual->geometry().right() + 4, 44, CheckBoxEtiqueta->sizeHint().width(), 22);
    CheckBoxEtiqueta->setChecked(true);
    lblPortasImpressora = rotulo(this, QStringLiteral("lblPortasImpressora"), QStringLiteral("Impressão Simultânea"), 8, 76, 140);
    cmbPorta1 = suspensa(this, QStringLiteral("cmbPorta1"), 150, 72, 90, 26);
    cmbPorta2 = suspensa(this, QStringLiteral("cmbPorta2"), 246, 72, 90, 26);
    cmbPorta1->addItems(kPortas);
    cmbPorta2->addItems(kPortas);

    lblCracha = rotulo(this, QStringLiteral("lblCracha"), QStringLiteral("<F3> Crachá Identificador"), 8, 100, 200, 16);
    lblAguardando = rotulo(this, QStringLiteral("lblAguardando"), QString(), 210, 100, 478, 16);
    lblAguardando->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    {
        QFont f = lblAguardando->font();
        f.setBold(true);
        lblAguardando->setFont(f);
        cor(lblAguardando, QPalette::WindowText, Qt::red);
    }
    lblAguardando->hide();
    EditCracha = new CampoCracha(this, this);
    EditCracha->setObjectName(QStringLiteral("EditCracha"));
    EditCracha->setGeometry(8, 116, 680, 62);
    connect(EditCracha, &QLineEdit::textEdited, EditCracha, [this](const QString &t) {
        if (t != t.toUpper()) {
            const int pos = EditCracha->cursorPosition();
            EditCracha->setText(t.toUpper());
            EditCracha->setCursorPosition(pos);
        }
    });

    GroupBoxLote = new QGroupBox(QStringLiteral("Lote"), this);
    GroupBoxLote->setObjectName(QStringLiteral("GroupBoxLote"));
    GroupBoxLote->setGeometry(8, 180, 262, 42);
    rotulo(GroupBoxLote, QStringLiteral("lblSequenciaLote"), QStringLiteral("Sequência"), 6, 16, 60);
    DBEditSequencia = caixa(GroupBoxLote, QStringLiteral("DBEditSequencia"), 68, 14, 60, 24);
    rotulo(GroupBoxLote, QStringLiteral("lblNumeroLote"), QStringLiteral("Número"), 136, 16, 50);
    DBEditNumero = caixa(GroupBoxLote, QStringLiteral("DBEditNumero"), 188, 14, 66, 24);
    GroupBoxSequencial = new QGroupBox(QStringLiteral("Sequencial Abate"), this);
    GroupBoxSequencial->setObjectName(QStringLiteral("GroupBoxSequencial"));
    GroupBoxSequencial->setGeometry(276, 180, 140, 42);
    DBEditSequencialAbate = caixa(GroupBoxSequencial, QStringLiteral("DBEditSequencialAbate"), 8, 14, 124, 24);
    GroupBoxUltimaSequencia = new QGroupBox(QStringLiteral("Última Sequência Classificada"), this);
    GroupBoxUltimaSequencia->setObjectName(QStringLiteral("GroupBoxUltimaSequencia"));
    GroupBoxUltimaSequencia->setGeometry(424, 180, 264, 42);
    lblUltimaSequencia = rotulo(GroupBoxUltimaSequencia, QStringLiteral("lblUltimaSequencia"), QString(), 8, 16, 248, 22);
    QFont fu = lblUltimaSequencia->font();
    fu.setPointSize(12);
    fu.setBold(true);
    lblUltimaSequencia->setFont(fu);

    // The classification rows.
    struct Linha {
        QLabel *&rotulo_;
        const char *nomeRotulo, *texto;
        QLineEdit *&caixa_;
        const char *nomeCaixa;
        QComboBox *&lista_;
        const char *nomeLista;
        int y;
    };
    const Linha linhas[] = {
        {lblGenero, "lblGenero", "<F5> Gênero", DBEditEspecie, "DBEditEspecie", DBLookupComboBox1, "DBLookupComboBox1", 228},
        {lblTipificacao, "lblTipificacao", "<F6> Destino", DBEditTipificacao, "DBEditTipificacao", DBLookupComboBox2, "DBLookupComboBox2", 274},
        {lblTipificacaoCarcaca, "lblTipificacaoCarcaca", "<F7> Tipificação", DBEdiTipificacaoCarcaca, "DBEdiTipificacaoCarcaca",
         DBLookupComboBox4, "DBLookupComboBox4", 320},
        {lblQualidade, "lblQualidade", "<F8> Qualidade", DBEditQualidade, "DBEditQualidade", DBLookupComboBox3, "DBLookupComboBox3", 366},
    };
    for (const Linha &l : linhas) {
        l.rotulo_ = rotulo(this, QString::fromLatin1(l.nomeRotulo), QString::fromUtf8(l.texto), 8, l.y + 8, 140);
        l.caixa_ = caixa(this, QString::fromLatin1(l.nomeCaixa), 150, l.y, 270);
        l.lista_ = suspensa(this, QString::fromLatin1(l.nomeLista), 426, l.y, 262);
    }
    pnlIdade = new QWidget(this);
    pnlIdade->setObjectName(QStringLiteral("pnlIdade"));
    pnlIdade->setGeometry(0, 412, 696, 44);
    lblIdade = rotulo(pnlIdade, QStringLiteral("lblIdade"), QStringLiteral("<F10> Idade Faixa"), 8, 10, 140);
    edtIdade = caixa(pnlIdade, QStringLiteral("edtIdade"), 150, 4, 270);
    cmbIdade = suspensa(pnlIdade, QStringLiteral("cmbIdade"), 426, 4, 262);
    lblEnderecamento = rotulo(this, QStringLiteral("lblEnderecamento"), QStringLiteral("<F11> Endereçamento"), 8, 421, 140);
    DBEditEnderecamento = caixa(this, QStringLiteral("DBEditEnderecamento"), 150, 415, 270);
    DBLookupComboBox5 = suspensa(this, QStringLiteral("DBLookupComboBox5"), 426, 415, 262);
    GroupBox3 = new QGroupBox(QStringLiteral("Câmara:"), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    GroupBox3->setGeometry(280, 460, 408, 58);
    {
        // Laid out under the group's title, whatever the font.
        auto *grade = new QGridLayout(GroupBox3);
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
    lblEtiquetas = rotulo(this, QStringLiteral("lblEtiquetas"), QStringLiteral("Gerando Etiquetas"), 8, 520, 130);
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(140, 520, 548, 20);
    lblEtiquetas->hide();
    Gauge1->hide();

    // Bottom panel: lots classified and to classify (count panel).
    pnlClassificados = new QWidget(this);
    pnlClassificados->setObjectName(QStringLiteral("pnlClassificados"));
    pnlClassificados->setGeometry(0, 697 - 150, 696, 150);
    rotulo(pnlClassificados, QStringLiteral("lblClassificado"), QStringLiteral("Classificado"), 8, 2, 200);
    rotulo(pnlClassificados, QStringLiteral("lblAClassificar"), QStringLiteral("A Classificar"), 352, 2, 200);
    DBGridClassificados = ui::gradeRowSet(pnlClassificados, QStringLiteral("DBGridClassificados"), modeloClassificados,
                                {{QStringLiteral("LOTE"), QStringLiteral("Lote")}, {QStringLiteral("GENERO"), QStringLiteral("Genero")}, {QStringLiteral("QTDE"), QStringLiteral("Qtde.")}});
    DBGridClassificados->setGeometry(8, 22, 336, 122);
    DBGridAClassificar = ui::gradeRowSet(pnlClassificados, QStringLiteral("DBGridAClassificar"), modeloAClassificar,
                               {{QStringLiteral("LOTE"), QStringLiteral("Lote")}, {QStringLiteral("GENERO"), QStringLiteral("Genero")}, {QStringLiteral("QTDE"), QStringLiteral("Qtde.")}});
    DBGridAClassificar->setGeometry(352, 22, 336, 122);
    modeloClassificados->setRowSet(&Q_Classificados);
    modeloAClassificar->setRowSet(&Q_AClassificar);

    // Right panel: recent classifications and quality occurrences.
    pnlDireito = new QWidget(this);
    pnlDireito->setObjectName(QStringLiteral("pnlDireito"));
    pnlDireito->setGeometry(696, 40, 328, 657);
    pnlCarcacasClassificadas = new QWidget(pnlDireito);
    pnlCarcacasClassificadas->setObjectName(QStringLiteral("pnlCarcacasClassificadas"));
    rotulo(pnlCarcacasClassificadas, QStringLiteral("lblCarcacasClassificadas"), QStringLiteral("Carcaças Classificadas"), 4, 2, 300);
    DBGrid2 = ui::gradeRowSet(pnlCarcacasClassificadas, QStringLiteral("DBGrid2"), modeloCarcacas,
                    {{QStringLiteral("SEQUENCIA_ABATE"), QStringLiteral("Sequência")}, {QStringLiteral("BANDA"), QStringLiteral("Banda")},
                     {QStringLiteral("HORA_CLASSIFICACAO"), QStringLiteral("Hora Classificação")}, {QStringLiteral("SIGLA"), QStringLiteral("Habilitação")}});
    // Read-only and out of the operator's way, but readable: not greyed out.
    DBGrid2->setFocusPolicy(Qt::NoFocus);
    DBGrid2->setSelectionMode(QAbstractItemView::NoSelection);
    DBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGrid2->verticalHeader()->setDefaultSectionSize(DBGrid2->fontMetrics().height() + 6);
    modeloCarcacas->setRowSet(&CDS_CarcacasClassificadas);
    pnlOcorrenciasQualidades = new QWidget(pnlDireito);
    pnlOcorrenciasQualidades->setObjectName(QStringLiteral("pnlOcorrenciasQualidades"));
    pnlOcorrenciasQualidades->setAutoFillBackground(true);
    lbllOcorrenciaQualidade = rotulo(pnlOcorrenciasQualidades, QStringLiteral("lbllOcorrenciaQualidade"),
                                     QStringLiteral("Ocorrências Qualidade"), 4, 2, 300);
    lblBanda = rotulo(pnlOcorrenciasQualidades, QStringLiteral("lblBanda"), QStringLiteral("<F12>Banda"), 4, 26, 80);
    cmbBanda = suspensa(pnlOcorrenciasQualidades, QStringLiteral("cmbBanda"), 88, 22, 70, 26);
    cmbBanda->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("AB")});
    lblOcorrencia = rotulo(pnlOcorrenciasQualidades, QStringLiteral("lblOcorrencia"), QStringLiteral("<ALT+F12>Ocorrência"), 4, 58, 130);
    cmbOcorrencia = suspensa(pnlOcorrenciasQualidades, QStringLiteral("cmbOcorrencia"), 136, 54, 110, 26);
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
    modeloOcorrencias->setRowSet(&cds_OcorrenciaQualidade);
    cds_OcorrenciaQualidade.createDataSet({{QStringLiteral("ID_OCORRENCIA_QUALIDADE"), db::FieldType::Float},
                                           {QStringLiteral("BANDA"), db::FieldType::String},
                                           {QStringLiteral("CODIGO"), db::FieldType::String}});
    cds_OcorrenciaQualidade.close();

    // Timers.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(2800);
    Timer2->setSingleShot(true);
    TimerLeitorUSB = new QTimer(this);
    TimerLeitorUSB->setObjectName(QStringLiteral("TimerLeitorUSB"));
    TimerLeitorUSB->setInterval(680);
    TimerLeitorUSB->setSingleShot(true);
    TimerFocoAutomatico = new QTimer(this);
    TimerFocoAutomatico->setObjectName(QStringLiteral("TimerFocoAutomatico"));
    TimerFocoAutomatico->setInterval(1000);
    TimerClassificados = new QTimer(this);
    TimerClassificados->setObjectName(QStringLiteral("TimerClassificados"));
    TimerClassificados->setInterval(5000);
    TimerRastreabilidade = new QTimer(this);
    TimerRastreabilidade->setObjectName(QStringLiteral("TimerRastreabilidade"));
    TimerRastreabilidade->setInterval(1000);

    // The reader port and its packet framer.
    ComPortLeitor = new devices::TPortaLeitor(this);
    ComPortLeitor->setObjectName(QStringLiteral("ComPortLeitor"));
    DataPacketLeitor = new devices::TPacoteLeitor(this);
    DataPacketLeitor->setObjectName(QStringLiteral("DataPacketLeitor"));
    ComPortLeitor->antesAbrir = [this] { DataPacketLeitor->setFim(QStringLiteral("\r")); };
    ComPortLeitor->aposAbrir = [this] {
        ComPortLeitor->limparBuffers();
        indicaLeitor(ComLed1, true);
    };
    ComPortLeitor->aposFechar = [this] {
        indicaLeitor(ComLed1, false);
    };
    DataPacketLeitor->aoVerificarFim = [this](const QByteArray &, qsizetype &) { ComPortLeitor->limparBuffers(); };
    // The framer only hands the packet over: the port's readyRead is then
    // never held open by a dialog, and what arrives meanwhile is read.
    DataPacketLeitor->aoReceberPacote = [this](const QString &p) { recebeLeitura(p); };
    m_timerLeituras = new QTimer(this);
    m_timerLeituras->setSingleShot(true);
    connect(m_timerLeituras, &QTimer::timeout, this, [this] { processaLeiturasPendentes(); });

    // The classification items and their lists.
    campoEspecie = std::make_unique<CampoLista>(&cds_Especie, DBEditEspecie, DBLookupComboBox1, QStringLiteral("ID_ESPECIE_GADO"));
    campoTipificacao = std::make_unique<CampoLista>(&cds_Tipificacao, DBEditTipificacao, DBLookupComboBox2,
                                                    QStringLiteral("ID_TIPIFICACAO_GADO"));
    campoTipificacaoCarcaca = std::make_unique<CampoLista>(&cds_TipificacaoCarcaca, DBEdiTipificacaoCarcaca, DBLookupComboBox4,
                                                           QStringLiteral("ID_TIPIFICACAO_CARCACA"));
    campoQualidade = std::make_unique<CampoLista>(&cds_Qualidade, DBEditQualidade, DBLookupComboBox3, QStringLiteral("ID_QUALIDADE_CARCACA"));
    campoIdade = std::make_unique<CampoLista>(&cds_Idade, edtIdade, cmbIdade, QStringLiteral("ID_IDADE"));
    campoEndereco = std::make_unique<CampoLista>(&cds_Endereco, DBEditEnderecamento, DBLookupComboBox5,
                                                 QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
    auto *caixaOcorrencia = new QLineEdit(this);
    caixaOcorrencia->hide();
    campoOcorrencia = std::make_unique<CampoLista>(&cds_Ocorrencia, caixaOcorrencia, cmbOcorrencia,
                                                   QStringLiteral("ID_OCORRENCIA_QUALIDADE"), QStringLiteral("CODIGO"));
    for (CampoLista *c : {campoEspecie.get(), campoTipificacao.get(), campoTipificacaoCarcaca.get(), campoQualidade.get(),
                          campoIdade.get(), campoEndereco.get(), campoOcorrencia.get()}) {
        c->lista()->afterScroll = [c](db::RowSet &) { c->mostraAtual(); };
        c->lista()->afterOpen = [c](db::RowSet &) { c->recarregar(); };
    }
    cds_Especie.beforeOpen = [this](db::RowSet &) { vAtualizarScroll = false; };
    cds_Especie.afterOpen = [this](db::RowSet &) {
        campoEspecie->recarregar();
        if (cds_Registro.isOpen() && !cds_Registro.isEmpty() && Q_Parametros.informaGeneroPrimeiroPonto() == 1
            && Q_Parametros.confirmaGenero() == 1)
            campoEspecie->posiciona(campoRegistro(QStringLiteral("ID_ESPECIE")));
        vAtualizarScroll = true;
    };
    cds_Especie.afterScroll = [this](db::RowSet &) {
        campoEspecie->mostraAtual();
        if (vAtualizarScroll)
            abreIdade(cds_Especie.value(QStringLiteral("ID_ESPECIE_GADO")));
    };
    cds_Endereco.afterScroll = [this](db::RowSet &) {
        campoEndereco->mostraAtual();
        abreCamara(cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
    };
    cds_Registro.afterOpen = [this](db::RowSet &) {
        // Key and read-only columns; a new record empties the occurrence list.
        SetFlagKey(cds_Registro, {QStringLiteral("ID_REGISTRO_ABATE")});
        QStringList somenteLeitura = {QStringLiteral("ID_LOTE_ABATE"), QStringLiteral("NUMERO_LOTE"), QStringLiteral("SEQUENCIA"),
                                      QStringLiteral("SEQUENCIA_ABATE"), QStringLiteral("DATA_ABATE"), QStringLiteral("CRACHA"),
                                      QStringLiteral("ID_DESTINO_ABATE"), QStringLiteral("EXIGENCIA_CRONOLOGIA"),
                                      QStringLiteral("MES_MININO_CRONOLOGIA"), QStringLiteral("MES_MAXIMO_CRONOLOGIA"),
                                      QStringLiteral("MOTIVO_DESCLASS_CRONOLOGIA"), QStringLiteral("DESCRICAO_ESPECIE")};
        if (!Q_Parametros.informaIdade())
            somenteLeitura << QStringLiteral("ID_IDADE");
        SetFlagField(cds_Registro, somenteLeitura, 0);
        cds_OcorrenciaQualidade.createDataSet(cds_OcorrenciaQualidade.fields());
        mostraOcorrencias();
        const bool tem = !cds_Registro.isEmpty();
        DBEditSequencia->setText(tem ? cds_Registro.text(QStringLiteral("SEQUENCIA")) : QString());
        DBEditNumero->setText(tem ? cds_Registro.text(QStringLiteral("NUMERO_LOTE")) : QString());
        DBEditSequencialAbate->setText(tem ? cds_Registro.text(QStringLiteral("SEQUENCIA_ABATE")) : QString());
    };
    cds_Registro.setUpdateTable(QStringLiteral("KORVA_PEC.REGISTRO_ABATE"));
    cdsParametroBalanca.setUpdateTable(QStringLiteral("KORVA_PCP.PARAMETRO_BALANCA"));
    cds_Ocorrencia.afterOpen = [this](db::RowSet &) { campoOcorrencia->recarregar(); };
    DBEditEnderecamento->installEventFilter(this);
    edtIdade->installEventFilter(this);

    // Wiring: every handler runs through the event guard.
    auto liga = [this](QToolButton *b, std::function<void()> f) { connect(b, &QToolButton::clicked, this, ui::guardado(this, std::move(f))); };
    liga(B_Grava, [this] { B_GravaClick(); });
    liga(B_Porta, [this] {
        // "&Configurar": the reader's own settings dialog, then open again.
        devices::FechaPortaLeitor(ComPortLeitor);
        ComPortLeitor->mostrarConfiguracao(this);
        try {
            ComPortLeitor->abrir();
        } catch (const Erro &) {
        }
    });
    liga(b_UltimaEtiqueta, [this] { b_UltimaEtiquetaClick(); });
    liga(b_EtiquetaBranco, [this] { b_EtiquetaBrancoClick(); });
    liga(b_SegundaVia, [this] { b_SegundaViaClick(); });
    liga(B_CarregarGRF, [this] { B_CarregarGRFClick(); });
    liga(bEstorno, [this] { bEstornoClick(); });
    liga(btnAdicionarOcorrencia, [this] { btnAdicionarOcorrenciaClick(); });
    liga(btnExcluirOcorrencia, [this] { btnExcluirOcorrenciaClick(); });
    connect(CheckBoxManual, &QCheckBox::clicked, this, ui::guardado(this, [this] { CheckBoxManualClick(CheckBoxManual); }));
    connect(CheckBoxEtiqueta, &QCheckBox::clicked, this, ui::guardado(this, [this] { CheckBoxManualClick(CheckBoxEtiqueta); }));
    connect(cmbPorta1, &QComboBox::currentTextChanged, this, ui::guardado(this, [this] { cmbPorta1Change(); }));
    connect(cmbPorta2, &QComboBox::currentTextChanged, this, ui::guardado(this, [this] { cmbPorta1Change(); }));
    connect(cmbBanda, qOverload<int>(&QComboBox::activated), this, [this] {
        if (cmbBanda->currentText().trimmed() != banda)
            banda = cmbBanda->currentText().trimmed();
    });
    connect(DBLookupComboBox5, qOverload<int>(&QComboBox::activated), this, ui::guardado(this, [this] {
        // Close-up of the address list: the chamber follows, then back to the badge.
        abreCamara(cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
        if (CheckBoxEtiqueta->isChecked() && CheckBoxManual->isChecked())
            focaCracha();
    }));
    connect(Timer2, &QTimer::timeout, this, [] {
        if (auto *m = qobject_cast<dialogs::TF_Mensagem7 *>(QApplication::activeModalWidget()))
            m->SpeedButton1Click();
    });
    connect(TimerLeitorUSB, &QTimer::timeout, this, ui::guardado(this, [this] { TimerLeitorUSBTimer(); }));
    connect(TimerFocoAutomatico, &QTimer::timeout, this, [this] {
        // Not while one of the screen's dialogs is up.
        if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this)
            return;
        ui::protegido(this, [this] { ui::ForcaJanelaPrimeiroPlano(this); });
    });
    connect(TimerRastreabilidade, &QTimer::timeout, this, ui::guardado(this, [this] {
        // The sender runs while a screen in queue mode is open.
        if (!integracao::remetenteAtivo())
            integracao::iniciaRemetente();
        MostraFilaRastreabilidade();
    }));
    connect(TimerClassificados, &QTimer::timeout, this, ui::guardado(this, [this] {
        const int anterior = CDS_CarcacasClassificadas.isOpen() && !CDS_CarcacasClassificadas.isEmpty()
            ? CDS_CarcacasClassificadas.value(QStringLiteral("SEQUENCIA_ABATE")).toInt()
            : 0;
        abreListasClassificacao();
        if (!CDS_CarcacasClassificadas.isEmpty()
            && CDS_CarcacasClassificadas.value(QStringLiteral("SEQUENCIA_ABATE")).toInt() != anterior)
            CDS_CarcacasClassificadas.locate(QStringLiteral("SEQUENCIA_ABATE"), anterior);
    }));
}

QVariant TF_ClassificacaoFinal::campoRegistro(const QString &campo) const
{
    if (!cds_Registro.isOpen() || cds_Registro.isEmpty())
        return {};
    return cds_Registro.value(campo);
}

QDate TF_ClassificacaoFinal::dataAbate() const { return cxDateEditDataAbate->date(); }

QString TF_ClassificacaoFinal::enderecoEscolhido() const { return m_usaEndereco ? DBEditEnderecamento->text() : QString(); }

void TF_ClassificacaoFinal::mostraPorta(QComboBox *lista, const QString &porta)
{
    // A port of the station that is not one of the list's names (COM4, LPT4...)
    // is still the one labels go to: it joins the list.
    const QString nome = porta.trimmed().toUpper();
    if (lista->findText(nome) < 0)
        lista->addItem(nome);
    lista->setCurrentIndex(lista->findText(nome));
}

bool TF_ClassificacaoFinal::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && (o == DBEditEnderecamento || o == edtIdade))
        ui::protegido(this, [this] { DBEditEnderecamentoExit(); });
    return TCF_Single_Form7::eventFilter(o, e);
}

void TF_ClassificacaoFinal::DBEditEnderecamentoExit()
{
    if (cds_Endereco.isOpen())
        abreCamara(cds_Endereco.isEmpty() ? QVariant() : cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
}

// ---------------------------------------------------------------- creation

QString TF_ClassificacaoFinal::EstacaoTrabalhoAtual()
{
    if (estacaoTrabalho.isEmpty())
        estacaoTrabalho = Global_Library->NomeEstacaoTrabalho();
    return estacaoTrabalho;
}

void TF_ClassificacaoFinal::AtualizaTerminalDIF() { FVerificaTerminalDIF = parametroPeriferico.terminalDIF == 1; }

void TF_ClassificacaoFinal::FormCreate()
{
    TCF_Single_Form7::FormCreate();
    estacaoTrabalho.clear();
    v_DEFAULT_COMPANY = Global_Library->EmpresaSessao();
    // No screen for a company that does not exist: the operator is told
    // which, and the host gets the same text as the call's failure.
    const QString recusa = regras::recusaEmpresa(Global_Library->DBXConnection, v_DEFAULT_COMPANY, EstacaoTrabalhoAtual());
    if (!recusa.isEmpty()) {
        Mensagem(recusa);
        throw Erro(recusa);
    }
    parametroPeriferico = devices::LeParametrizacaoPeriferico(v_DEFAULT_COMPANY.toInt(), EstacaoTrabalhoAtual());
    AtualizaTerminalDIF();
    lblEstacao->setToolTip(QStringLiteral("Estação de Trabalho: ") + EstacaoTrabalhoAtual());
    lblEstacao->setText(FVerificaTerminalDIF ? QStringLiteral("Classificação DIF") : QStringLiteral("Classificação Final"));
    cor(lblEstacao, QPalette::WindowText, FVerificaTerminalDIF ? QColor(Qt::red) : kNavy);
}

// ---------------------------------------------------------------- show

namespace {
// The screen that shows the session connection's lock waits (the latest shown).
QPointer<TF_ClassificacaoFinal> g_telaEspera;
} // namespace

void TF_ClassificacaoFinal::FormShow()
{
    g_telaEspera = this;
    Global_Library->DBXConnection.aoEsperarBloqueio = [](int segundos) {
        if (g_telaEspera)
            g_telaEspera->MostraEsperaBanco(segundos);
    };
    ui::protegido(this, [this] {
        try {
            // 1
            TimerClassificados->stop();
            vBanda = QStringLiteral("AB");
            vAtualizarScroll = false;
            Q_TestaMetodo.open();
            // The station's queue: what a previous run left goes out now.
            if (integracao::filaLigada()) {
                m_alertaFilaMinutos = integracao::alertaFilaMinutos();
                for (QAction *a : m_acoesFila)
                    a->setVisible(true);
                integracao::iniciaRemetente();
                MostraFilaRastreabilidade();
                TimerRastreabilidade->start();
            }
            vCodigoBarraUSB.clear();
            vEndereco = QVariant();
            // 2
            cxDateEditDataAbate->setDate(db::fromDelphiDate(Global_Library->DataHoraServidor()).date());
            // 3
            Q_LinhaProducao.bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
            Q_LinhaProducao.bind(QStringLiteral("DATA_ABATE"), dataAbate(), db::FieldType::DateTime);
            Q_LinhaProducao.open();
            // 4
            vTipoSequenciaAbate = Global_Library->BuscaConfig(QStringLiteral("TIPO_SEQUENCIA_ABATE"));
            if (db::isNull(vTipoSequenciaAbate))
                throw Erro(QStringLiteral("Atenção! Parâmetro \"Tipo Sequência Abate\" não informado nas configurações globais do sistema"));
            // 5
            if (parametroPeriferico.TerminalSemPortaSerial != 0) {
                B_Porta->setEnabled(false);
            } else {
                B_Porta->setEnabled(true);
                AtivaLeitorSerial();
            }
            // 6
            ConfiguraModoLeitura();
            // 7, 8, 9
            Q_Parametros.carregar(v_DEFAULT_COMPANY.toInt());
            solicita_senha_class_final = Q_Parametros.solicitaSenha();
            const QVariant foco = Q_Parametros.manterFoco();
            if (db::isNull(foco) || foco.toInt() == 1)
                TimerFocoAutomatico->start();
            else
                TimerFocoAutomatico->stop();
            // 11 before 10: the age list follows the age panel.
            pnlIdade->setVisible(Q_Parametros.informaIdade());
            if (!CheckBoxEtiqueta->isChecked()) {
                for (QComboBox *c : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3, DBLookupComboBox4})
                    c->hide();
                if (pnlIdade->isVisible())
                    cmbIdade->hide();
            }
            // 12, 13, 14
            posicionaDimensoes();
            // 15
            if (!GeneroEditavel())
                DBLookupComboBox1->hide();
            // 16
            abreParametroBalanca();
            const int dif = difFlag();
            // 17
            const bool porEmpresa = vTipoSequenciaAbate.toString() == u"E";
            if (const auto cracha = regras::ultimoCracha(Global_Library->DBXConnection, porEmpresa, v_DEFAULT_COMPANY, dataAbate(), dif))
                vCracha = *cracha;
            // 18
            {
                const QDate hoje = db::fromDelphiDate(Global_Library->DataHoraServidor()).date();
                if (const auto p = regras::preSelecao(Global_Library->DBXConnection, porEmpresa, v_DEFAULT_COMPANY, hoje)) {
                    abreEspecies(p->lote, 0, QStringLiteral("M"));
                    cds_Qualidade.open();
                    cds_Tipificacao.open();
                    abreIdade(p->especie);
                    cds_TipificacaoCarcaca.open();
                    campoEspecie->posiciona(p->especie);
                    campoTipificacao->posiciona(p->tipificacao);
                    campoQualidade->posiciona(p->qualidade);
                    campoTipificacaoCarcaca->posiciona(p->tipificacaoCarcaca);
                    campoIdade->posiciona(p->idade);
                    // The address only where this station addresses: a hidden
                    // box must not hand an address to the save.
                    if (m_usaEndereco) {
                        DBLookupComboBox5->show();
                        abreEndereco();
                    }
                }
            }
            // 19
            AtualizaListasClassificacao();
            ConfiguraPaineisDireitos();
            vImpressaoEtq = std::make_unique<TImprimeEtqClass>();
            ConfiguraImpressaoEtiquetas();
            // 20
            const bool qualidadeLivre = Q_Parametros.classificacaoAutomatica() == 0;
            DBLookupComboBox3->setEnabled(qualidadeLivre);
            DBEditQualidade->setEnabled(qualidadeLivre);
            TimerClassificados->start();
        } catch (const Abortado &) {
        } catch (const Erro &e) {
            ExibeMensagem(e.mensagem(), 12);
        }
    });
    // 21: the OK sound's file is read from the settings when it plays (TocaSomOK).
}

void TF_ClassificacaoFinal::posicionaDimensoes()
{
    // No production line found reads as one without a storage plan.
    const bool planoArmazenagem = Q_LinhaProducao.isOpen() && !Q_LinhaProducao.isEmpty() && Q_LinhaProducao.value(0).toInt() == 1;
    const bool usaEndereco = Q_Parametros.usaEnderecamento() && !planoArmazenagem;
    m_usaEndereco = usaEndereco;
    int altura;
    if (usaEndereco) {
        for (QWidget *w : {static_cast<QWidget *>(lblEnderecamento), static_cast<QWidget *>(DBEditEnderecamento),
                           static_cast<QWidget *>(DBLookupComboBox5), static_cast<QWidget *>(GroupBox3)})
            w->show();
        lblEnderecamento->move(lblEnderecamento->x(), 421);
        DBEditEnderecamento->move(DBEditEnderecamento->x(), 415);
        DBLookupComboBox5->move(DBLookupComboBox5->x(), 415);
        GroupBox3->move(GroupBox3->x(), 460);
        GroupBoxUltimaSequencia->setGeometry(8, 464, 264, 48);
        lblEtiquetas->move(lblEtiquetas->x(), 522);
        Gauge1->move(Gauge1->x(), 522);
        altura = 616;
        DBLookupComboBox5->hide();
    } else {
        for (QWidget *w : {static_cast<QWidget *>(lblEnderecamento), static_cast<QWidget *>(DBEditEnderecamento),
                           static_cast<QWidget *>(DBLookupComboBox5), static_cast<QWidget *>(GroupBox3)})
            w->hide();
        altura = 524;
        lblEtiquetas->move(lblEtiquetas->x(), 409);
        Gauge1->move(Gauge1->x(), 409);
    }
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
    m_alturaBase = altura;
    const bool contagem = Global_Library->BuscaConfig(QStringLiteral("codigo_pais_empresa")).toString() == u"5860";
    if (contagem)
        altura += pnlClassificados->height();
    pnlClassificados->setGeometry(0, m_alturaBase, 696, pnlClassificados->height());
    setTamanhoCliente(width(), altura);
    pnlDireito->setGeometry(696, 40, 328, altura - 40);
}

void TF_ClassificacaoFinal::abreParametroBalanca()
{
    // Guarded on its own: a station that is not registered only shows its message.
    auto *dlg = new dialogs::TF_Mensagem7(this);
    dlg->ComboBox1->show();
    try {
        cdsParametroBalanca.bind(QStringLiteral("ESTACAO"), EstacaoTrabalhoAtual(), db::FieldType::String);
        cdsParametroBalanca.bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
        cdsParametroBalanca.open();
        SetFlagKey(cdsParametroBalanca, {QStringLiteral("ID_PARAMETRO_BALANCA")});
        lblPortasImpressora->setText(QStringLiteral("Impressora"));
        if (cdsParametroBalanca.isEmpty())
            throw Erro(QStringLiteral("Estação de trabalho não cadastrada. ") + EstacaoTrabalhoAtual());
        if (db::isNull(cdsParametroBalanca.value(QStringLiteral("PORTA_IMPRESSORA_1")))) {
            dlg->Panel1->setText(QStringLiteral("Selecione a porta da Impressora") + QString(17, u' '));
            dlg->executar();
            porta = dlg->porta();
            cdsParametroBalanca.edit();
            cdsParametroBalanca.setValue(QStringLiteral("PORTA_IMPRESSORA_1"), porta);
            if (db::isNull(cdsParametroBalanca.value(QStringLiteral("QTDE_IMPRESSORAS_ESTACAO"))))
                cdsParametroBalanca.setValue(QStringLiteral("QTDE_IMPRESSORAS_ESTACAO"), 1);
            cdsParametroBalanca.post();
            cdsParametroBalanca.applyUpdates(0);
        }
        mostraPorta(cmbPorta1, cdsParametroBalanca.text(QStringLiteral("PORTA_IMPRESSORA_1")));
        mostraPorta(cmbPorta2, cdsParametroBalanca.text(QStringLiteral("PORTA_IMPRESSORA_2")));
    } catch (const Erro &e) {
        cmbPorta2->setVisible(cdsParametroBalanca.isOpen() && !cdsParametroBalanca.isEmpty()
                              && !db::isNull(cdsParametroBalanca.value(QStringLiteral("PORTA_IMPRESSORA_2"))));
        delete dlg;
        if (e.mensagem().startsWith(QStringLiteral("Estação de trabalho não cadastrada. "))) {
            Mensagem(e.mensagem());
            return;
        }
        throw Erro(e.mensagem());
    }
    cmbPorta2->setVisible(!db::isNull(cdsParametroBalanca.value(QStringLiteral("PORTA_IMPRESSORA_2"))));
    delete dlg;
}

bool TF_ClassificacaoFinal::GeneroEditavel()
{
    const int primeiro = Q_Parametros.informaGeneroPrimeiroPonto();
    const int confirmar = Q_Parametros.confirmaGenero();
    const bool editavel = !(primeiro == 0 || (primeiro == 1 && confirmar == 0));
    lblGenero->setText(editavel ? QStringLiteral("<F5> Gênero") : QStringLiteral("Gênero"));
    return editavel;
}

void TF_ClassificacaoFinal::AtivaLeitorSerial()
{
    if (parametroPeriferico.TipoLeitor == u"S")
        devices::ConfiguraPortaLeitor(ComPortLeitor, DataPacketLeitor, parametroPeriferico);
    ConfiguraModoLeitura();
}

void TF_ClassificacaoFinal::abreListasClassificacao()
{
    CDS_CarcacasClassificadas.bind(QStringLiteral("Codigo_Empresa"), v_DEFAULT_COMPANY, db::FieldType::Integer);
    CDS_CarcacasClassificadas.bind(QStringLiteral("Data_Abate"), dataAbate(), db::FieldType::DateTime);
    CDS_CarcacasClassificadas.bind(QStringLiteral("classificado_dif"), difFlag(), db::FieldType::Integer);
    CDS_CarcacasClassificadas.open();
    modeloCarcacas->recarregar();
    DBGrid2->setColumnHidden(0, true); // record id
    DBGrid2->setColumnHidden(5, true); // sort time
}

void TF_ClassificacaoFinal::AtualizaListasClassificacao()
{
    const bool contagem = Global_Library->BuscaConfig(QStringLiteral("codigo_pais_empresa")).toString() == u"5860";
    pnlClassificados->setVisible(contagem);
    if (contagem) {
        for (db::Query *q : {&Q_AClassificar, &Q_Classificados}) {
            q->bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
            q->bind(QStringLiteral("DATA_ABATE"), dataAbate(), db::FieldType::DateTime);
            q->open();
        }
        modeloAClassificar->recarregar();
        modeloClassificados->recarregar();
    }
    Q_UltimaClassificacao.bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
    Q_UltimaClassificacao.bind(QStringLiteral("DATA_ABATE"), dataAbate(), db::FieldType::DateTime);
    Q_UltimaClassificacao.bind(QStringLiteral("CLASSIFICADO_DIF"), difFlag(), db::FieldType::Integer);
    Q_UltimaClassificacao.open();
    lblUltimaSequencia->setText(Q_UltimaClassificacao.isEmpty() ? QString() : Q_UltimaClassificacao.text(QStringLiteral("SEQUENCIA_ABATE")));
    abreListasClassificacao();
}

void TF_ClassificacaoFinal::ConfiguraPaineisDireitos()
{
    const bool classificados = Q_Parametros.modoClassificacao() == 0;
    const bool ocorrencias = Q_Parametros.usaOcorrencias();
    pnlCarcacasClassificadas->setVisible(classificados);
    pnlOcorrenciasQualidades->setVisible(ocorrencias);
    pnlDireito->setVisible(classificados || ocorrencias);
    // A toolbar shows its buttons through their actions.
    for (QAction *a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == bEstorno)
            a->setVisible(classificados);
    if (!classificados && !ocorrencias) {
        // Narrower, but never so narrow that a tool bar button hides.
        setTamanhoCliente(qMax(696, ToolBar1->sizeHint().width()), height());
        return;
    }
    setTamanhoCliente(1024, height());
    const int h = pnlDireito->height();
    if (classificados && ocorrencias) {
        pnlCarcacasClassificadas->setGeometry(0, 0, 328, h / 2);
        pnlOcorrenciasQualidades->setGeometry(0, h / 2, 328, h - h / 2);
    } else if (classificados) {
        pnlCarcacasClassificadas->setGeometry(0, 0, 328, h);
    } else {
        pnlOcorrenciasQualidades->setGeometry(0, 0, 328, h);
    }
    DBGrid2->setGeometry(4, 22, 320, pnlCarcacasClassificadas->height() - 26);
    gridOcorrenciaQualidade->setGeometry(4, 86, 320, pnlOcorrenciasQualidades->height() - 90);
    if (ocorrencias) {
        ativaDesativaModoExclusaoOcorrencia(false);
        banda = cmbBanda->currentText();
        cds_Ocorrencia.open();
        if (cds_Registro.isOpen()) {
            cds_OcorrenciaQualidade.createDataSet(cds_OcorrenciaQualidade.fields());
            mostraOcorrencias();
        }
    }
}

void TF_ClassificacaoFinal::MostraFilaRastreabilidade()
{
    const integracao::EstadoFila e = integracao::estadoFila();
    lblRastreabilidade->setText(e.pendentes == 1 ? QStringLiteral("Rastreabilidade: 1 pendente")
                                                 : QStringLiteral("Rastreabilidade: %1 pendentes").arg(e.pendentes));
    const bool atrasada = e.pendentes > 0 && e.maisAntigo.isValid()
        && e.maisAntigo.secsTo(QDateTime::currentDateTime()) > qint64(m_alertaFilaMinutos) * 60;
    lblRastreabilidade->setProperty("atrasada", atrasada);
    lblRastreabilidade->setStyleSheet(atrasada ? QStringLiteral("QLabel { color: #E00000; font-weight: bold; }") : QString());
    QString dica = e.pendentes > 0 ? QStringLiteral("Mais antigo na fila: ") + QLocale().toString(e.maisAntigo, QLocale::ShortFormat)
                                   : QStringLiteral("Nada a enviar");
    if (e.pendentes > 0 && !e.ultimaFalha.isEmpty())
        dica += QStringLiteral("\nÚltima falha: ") + e.ultimaFalha;
    lblRastreabilidade->setToolTip(dica);
}

void TF_ClassificacaoFinal::FormClose()
{
    if (g_telaEspera == this)
        g_telaEspera = nullptr;
    if (TimerRastreabilidade->isActive()) {
        TimerRastreabilidade->stop();
        integracao::paraRemetente();
    }
    Q_TestaMetodo.close();
    vImpressaoEtq.reset();
    TimerFocoAutomatico->stop();
    TimerClassificados->stop();
    devices::FechaPortaLeitor(ComPortLeitor);
    devices::SalvaConfiguracaoPorta(ComPortLeitor, QString(), QString::fromUtf16(devices::kArquivoPorta));
}

// ---------------------------------------------------------------- lists

void TF_ClassificacaoFinal::abreEspecies(const QVariant &idLote, int confirmarGenero, const QString &sexo)
{
    cds_Especie.bind(QStringLiteral("ID_LOTE_ABATE"), db::isNull(idLote) ? QVariant(0) : idLote, db::FieldType::Float);
    cds_Especie.bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
    cds_Especie.bind(QStringLiteral("CONFIRMAR_GENERO_CLAS_FINAL"), confirmarGenero, db::FieldType::Integer);
    cds_Especie.bind(QStringLiteral("SEXO"), sexo.isEmpty() ? QStringLiteral("M") : sexo, db::FieldType::String);
    cds_Especie.open();
}

void TF_ClassificacaoFinal::abreIdade(const QVariant &idEspecie)
{
    cds_Idade.bind(QStringLiteral("ID_ESPECIE"), db::isNull(idEspecie) ? QVariant(0) : idEspecie, db::FieldType::Float);
    cds_Idade.open();
}

void TF_ClassificacaoFinal::abreEndereco()
{
    cds_Endereco.bind(QStringLiteral("CODIGO_EMPRESA"), v_DEFAULT_COMPANY, db::FieldType::Integer);
    cds_Endereco.bind(QStringLiteral("DATA_ABATE"), dataAbate(), db::FieldType::DateTime);
    cds_Endereco.open();
    if (!DBEditEnderecamento->text().isEmpty())
        abreCamara(cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
}

void TF_ClassificacaoFinal::abreCamara(const QVariant &idEndereco)
{
    CDS_Camara.close();
    CDS_Camara.bind(QStringLiteral("data_abate"), dataAbate(), db::FieldType::DateTime);
    CDS_Camara.bind(QStringLiteral("id_endereco_almoxarifado"), idEndereco, db::FieldType::Float);
    CDS_Camara.bind(QStringLiteral("utiliza_desclassificacao_banda"),
                    Q_Parametros.desclassificacaoBanda(), db::FieldType::Integer);
    CDS_Camara.open();
    const bool tem = !CDS_Camara.isEmpty();
    lblCamara->setText(tem ? CDS_Camara.text(QStringLiteral("CAMARA")) : QString());
    lblCapacidade->setText(QStringLiteral("Capacidade: ") + (tem ? CDS_Camara.text(QStringLiteral("CAPACIDADE")) : QString()));
    lblEnderecado->setText(QStringLiteral("Endereçado: ") + (tem ? CDS_Camara.text(QStringLiteral("ENDERECADO")) : QString()));
    lblRestante->setText(QStringLiteral("Restante: ") + (tem ? CDS_Camara.text(QStringLiteral("RESTANTE")) : QString()));
}

// ---------------------------------------------------------------- messages

void TF_ClassificacaoFinal::mostraRecusa(const regras::Recusa &recusa)
{
    if (recusa.rotulo)
        ExibeMensagem(recusa.texto, recusa.fonte, recusa.autoFechar);
    else
        Mensagem(recusa.texto, recusa.fonte, recusa.autoFechar);
}

bool TF_ClassificacaoFinal::aceita(const regras::Resposta &resposta)
{
    if (!resposta)
        return true;
    mostraRecusa(*resposta);
    return false;
}

void TF_ClassificacaoFinal::Mensagem(const QString &texto, int fonte, bool autoFechar)
{
    if (m_adiaMensagens) {
        m_mensagensAdiadas.append({texto, fonte, autoFechar, false});
        return;
    }
    Timer2->stop();
    dialogs::mostraAviso(this, texto, fonte, autoFechar);
}

void TF_ClassificacaoFinal::ExibeMensagem(const QString &texto, int fonte, bool autoFechar)
{
    if (m_adiaMensagens) {
        m_mensagensAdiadas.append({texto, fonte, autoFechar, true});
        return;
    }
    Timer2->stop();
    try {
        dialogs::exibeMensagem(this, texto, fonte, autoFechar);
    } catch (...) {
        // An error while the message shows is of no interest to the operator.
    }
}

void TF_ClassificacaoFinal::mostraMensagensAdiadas()
{
    const bool adiando = m_adiaMensagens;
    m_adiaMensagens = false;
    const QList<MensagemAdiada> pendentes = std::exchange(m_mensagensAdiadas, {});
    for (const MensagemAdiada &m : pendentes) {
        if (m.grande)
            ExibeMensagem(m.texto, m.fonte, m.autoFechar);
        else
            Mensagem(m.texto, m.fonte, m.autoFechar);
    }
    m_adiaMensagens = adiando;
}

void TF_ClassificacaoFinal::recebeLeitura(const QString &pacote)
{
    m_leiturasPendentes.append(pacote);
    if (!m_timerLeituras->isActive())
        m_timerLeituras->start(0);
}

void TF_ClassificacaoFinal::processaLeiturasPendentes()
{
    while (!m_leiturasPendentes.isEmpty()) {
        if (!podeReceberLeitura()) {
            m_timerLeituras->start(50);
            return;
        }
        const QString pacote = m_leiturasPendentes.takeFirst();
        ui::protegido(this, [&] { DataPacketLeitorPacket(pacote); });
    }
}

bool TF_ClassificacaoFinal::podeReceberLeitura() const
{
    if (m_gravando || m_identificando)
        return false;
    QWidget *modal = QApplication::activeModalWidget();
    return !modal || modal == this;
}

void TF_ClassificacaoFinal::MostraEsperaBanco(int segundos)
{
    if (segundos < 0) {
        lblAguardando->hide();
        return;
    }
    lblAguardando->setText(QStringLiteral("Aguardando outra estação liberar o banco de dados... %1 s").arg(segundos));
    lblAguardando->show();
    // The wait blocks the event loop: paint now, so the screen does not look frozen.
    lblAguardando->repaint();
}

void TF_ClassificacaoFinal::TocaSomOK()
{
    try {
        dialogs::tocaSom(this, dialogs::Som::Ok);
    } catch (...) {
        // A sound that cannot play never stops the line.
    }
}

void TF_ClassificacaoFinal::TocaSomErro()
{
    try {
        dialogs::tocaSom(this, dialogs::Som::Erro);
    } catch (...) {
        // A sound that cannot play never stops the line.
    }
}

} // namespace korva::classificacao
