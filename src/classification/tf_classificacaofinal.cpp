// The screen's wiring, start-up, lists and timers.
#include "classification/tf_classificacaofinal.h"

#include "db/erros.h"
#include "devices/filaleituras.h"
#include "devices/pacoteleitor.h"
#include "devices/portaleitor.h"
#include "devices/rotinasleitor.h"
#include "dialogs/mensagens.h"
#include "dialogs/som.h"
#include "integration/fila.h"
#include "platform/configuracao.h"
#include "regras/abertura.h"
#include "regras/preselecao.h"
#include "regras/validacaogravacao.h"
#include "session/globallibrary.h"
#include "ui/modelorowset.h"
#include "ui/operador.h"
#include "ui/protegido.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace korva::classificacao {

// DadosClassificacaoFinal gets the session connection. montarTela builds the widgets, models,
// lists and signal wiring before the window is shown.
TF_ClassificacaoFinal::TF_ClassificacaoFinal(QWidget *parent)
    : ui::TCF_Single_Form7(parent), DadosClassificacaoFinal(Global_Library->DBXConnection)
{
    setObjectName(QStringLiteral("F_ClassificacaoFinal"));
    setWindowTitle(QStringLiteral("Classificação Final"));
    montarTela();
}

// Models are detached and scroll hooks cleared first, so lambdas capturing this cannot fire on row
// sets while members are destroyed.
TF_ClassificacaoFinal::~TF_ClassificacaoFinal()
{
    // The grids and lists go with the dialog, after the row sets they show.
    for (ui::ModeloRowSet *m : {modeloCarcacas, modeloClassificados, modeloAClassificar, modeloOcorrencias})
        m->setRowSet(nullptr);
    for (db::RowSet *rs : std::initializer_list<db::RowSet *>{&cds_Especie, &cds_Tipificacao, &cds_TipificacaoCarcaca, &cds_Qualidade,
                                                               &cds_Idade, &cds_Endereco, &cds_Ocorrencia})
        rs->afterScroll = nullptr;
    // The packet callback is cleared so a late reader packet cannot reach a screen being
    // destroyed.
    DataPacketLeitor->aoReceberPacote = nullptr;
    // The sender is stopped only if the timer is still running, that is, if FormShow started it in
    // queue mode and FormClose did not stop it.
    if (TimerRastreabilidade->isActive())
        integracao::paraRemetente();
}

void TF_ClassificacaoFinal::montarTela()
{
    // "Sair" first, the screen's buttons after it.
    m_ancoraBotoes = nullptr;
    // Must run before everything below, which uses the widgets it creates.
    setupUi(this);
    // The key character is passed by reference, so EditCrachaKeyPress can change or clear the
    // typed key.
    EditCracha->aoTeclar = [this](QChar &c) { EditCrachaKeyPress(c); };
    // The label actions reach the screen only through these callbacks: slaughter date, message
    // display and refusal handling through aceita.
    etiquetas = std::make_unique<AcoesEtiqueta>(
        Global_Library->DBXConnection, Q_Parametros,
        AcoesEtiqueta::Tela{this, Gauge1, lblEtiquetas, cmbPorta1, cmbPorta2, [this] { return dataAbate(); },
                            [this](const QString &texto, int fonte) { ExibeMensagem(texto, fonte); },
                            [this](const regras::Resposta &r) { return aceita(r); }});

    // What the grids and lists show.
    modeloClassificados->setRowSet(&Q_Classificados);
    modeloAClassificar->setRowSet(&Q_AClassificar);
    modeloCarcacas->setRowSet(&CDS_CarcacasClassificadas);
    modeloOcorrencias->setRowSet(&cds_OcorrenciaQualidade);
    // Occurrences live in an in-memory table with these three fields. It is closed at once and
    // recreated empty whenever a record opens.
    cds_OcorrenciaQualidade.createDataSet({{QStringLiteral("ID_OCORRENCIA_QUALIDADE"), db::FieldType::Float},
                                           {QStringLiteral("BANDA"), db::FieldType::String},
                                           {QStringLiteral("CODIGO"), db::FieldType::String}});
    cds_OcorrenciaQualidade.close();

    // The reader: its packets wait in a queue until the screen can take them.
    m_leituras = new devices::FilaLeituras([this] { return podeReceberLeitura(); },
                                           [this](const QString &p) { ui::protegido(this, [&] { DataPacketLeitorPacket(p); }); }, this);
    // The reader only feeds the queue; it never calls the packet handler directly.
    ligaLeitor(this, [this](const QString &p) { m_leituras->recebe(p); });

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
    // The occurrence list has no visible code box. A hidden line edit fills that slot, and CODIGO
    // is passed as the extra column.
    auto *caixaOcorrencia = new QLineEdit(this);
    caixaOcorrencia->hide();
    campoOcorrencia = std::make_unique<CampoLista>(&cds_Ocorrencia, caixaOcorrencia, cmbOcorrencia,
                                                   QStringLiteral("ID_OCORRENCIA_QUALIDADE"), QStringLiteral("CODIGO"));
    // Generic hooks for every list: a scroll shows the current row and an open reloads the list.
    // Species, address and occurrence replace some of these further down.
    for (CampoLista *c : {campoEspecie.get(), campoTipificacao.get(), campoTipificacaoCarcaca.get(), campoQualidade.get(),
                          campoIdade.get(), campoEndereco.get(), campoOcorrencia.get()}) {
        c->lista()->afterScroll = [c](db::RowSet &) { c->mostraAtual(); };
        c->lista()->afterOpen = [c](db::RowSet &) { c->recarregar(); };
    }
    // vAtualizarScroll is false while species opens, so scrolls during the open do not reopen the
    // age list. It becomes true once positioning is done.
    cds_Especie.beforeOpen = [this](db::RowSet &) { vAtualizarScroll = false; };
    cds_Especie.afterOpen = [this](db::RowSet &) {
        campoEspecie->recarregar();
        // The species follows the record's ID_ESPECIE only when both parameters equal 1.
        if (cds_Registro.isOpen() && !cds_Registro.isEmpty() && Q_Parametros.informaGeneroPrimeiroPonto() == 1
            && Q_Parametros.confirmaGenero() == 1)
            campoEspecie->posiciona(campoRegistro(QStringLiteral("ID_ESPECIE")));
        vAtualizarScroll = true;
    };
    // Replaces the generic scroll hook. The age list is reopened for the species in view, but only
    // outside an open.
    cds_Especie.afterScroll = [this](db::RowSet &) {
        campoEspecie->mostraAtual();
        if (vAtualizarScroll)
            abreIdade(cds_Especie.value(QStringLiteral("ID_ESPECIE_GADO")));
    };
    // Replaces the generic scroll hook: the chamber follows the address in view.
    cds_Endereco.afterScroll = [this](db::RowSet &) {
        campoEndereco->mostraAtual();
        abreCamara(cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
    };
    // A record opened again is no longer the one located.
    cds_Registro.beforeOpen = [this](db::RowSet &) { m_crachaLocalizado.clear(); };
    cds_Registro.afterOpen = [this](db::RowSet &) {
        // Key and read-only columns; a new record empties the occurrence list.
        SetFlagKey(cds_Registro, {QStringLiteral("ID_REGISTRO_ABATE")});
        // Which columns are read-only depends on whether this company records age.
        SetFlagField(cds_Registro, regras::colunasSomenteLeitura(Q_Parametros.informaIdade()), 0);
        // Recreated with the same fields, so the occurrences of the previous record disappear.
        cds_OcorrenciaQualidade.createDataSet(cds_OcorrenciaQualidade.fields());
        mostraOcorrencias();
        const bool tem = !cds_Registro.isEmpty();
        DBEditSequencia->setText(tem ? cds_Registro.text(QStringLiteral("SEQUENCIA")) : QString());
        DBEditNumero->setText(tem ? cds_Registro.text(QStringLiteral("NUMERO_LOTE")) : QString());
        DBEditSequencialAbate->setText(tem ? cds_Registro.text(QStringLiteral("SEQUENCIA_ABATE")) : QString());
    };
    cds_Ocorrencia.afterOpen = [this](db::RowSet &) { campoOcorrencia->recarregar(); };
    // What the datasets open, shown.
    cds_Endereco.afterOpen = [this](db::RowSet &) {
        campoEndereco->recarregar();
        if (!DBEditEnderecamento->text().isEmpty())
            abreCamara(cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
    };
    CDS_Camara.afterOpen = [this](db::RowSet &) { mostraCamara(CDS_Camara); };
    CDS_CarcacasClassificadas.afterOpen = [this](db::RowSet &) {
        modeloCarcacas->recarregar();
        DBGrid2->setColumnHidden(0, true); // record id
        DBGrid2->setColumnHidden(5, true); // sort time
    };
    // Focus leaving either edit is handled in eventFilter.
    DBEditEnderecamento->installEventFilter(this);
    edtIdade->installEventFilter(this);

    // Wiring: every handler runs through the event guard.
    auto liga = [this](QToolButton *b, std::function<void()> f) { connect(b, &QToolButton::clicked, this, ui::guardado(this, std::move(f))); };
    liga(B_Grava, [this] { B_GravaClick(); });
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
    // Not wrapped in ui::guardado. It only stores the trimmed side when it differs from the
    // current one.
    connect(cmbBanda, qOverload<int>(&QComboBox::activated), this, [this] {
        if (cmbBanda->currentText().trimmed() != banda)
            banda = cmbBanda->currentText().trimmed();
    });
    // Runs when the operator picks from the address list. The badge regains focus only when both
    // label and manual are checked.
    connect(DBLookupComboBox5, qOverload<int>(&QComboBox::activated), this, ui::guardado(this, [this] {
        // Close-up of the address list: the chamber follows, then back to the badge.
        abreCamara(cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
        if (CheckBoxEtiqueta->isChecked() && CheckBoxManual->isChecked())
            focaCracha();
    }));
    connect(TimerLeitorUSB, &QTimer::timeout, this, ui::guardado(this, [this] { TimerLeitorUSBTimer(); }));
    ligaTimers(this);
    // This timer is started only by FormShow in queue mode. Each tick restarts the sender if it
    // stopped, then refreshes the queue display.
    connect(TimerRastreabilidade, &QTimer::timeout, this, ui::guardado(this, [this] {
        // The sender runs while a screen in queue mode is open.
        if (!integracao::remetenteAtivo())
            integracao::iniciaRemetente();
        MostraFilaRastreabilidade();
    }));
    connect(TimerClassificados, &QTimer::timeout, this, ui::guardado(this, [this] {
        // Keeps the sequence the cursor was on, or 0 for a closed or empty list. After reopening,
        // locate returns to it: on 57, a reopen landing on 60 moves back to 57.
        const int anterior = CDS_CarcacasClassificadas.isOpen() && !CDS_CarcacasClassificadas.isEmpty()
            ? CDS_CarcacasClassificadas.value(QStringLiteral("SEQUENCIA_ABATE")).toInt()
            : 0;
        abreListasClassificacao();
        if (!CDS_CarcacasClassificadas.isEmpty()
            && CDS_CarcacasClassificadas.value(QStringLiteral("SEQUENCIA_ABATE")).toInt() != anterior)
            CDS_CarcacasClassificadas.locate(QStringLiteral("SEQUENCIA_ABATE"), anterior);
    }));
}

// Returns null for a closed or empty record, so callers need no check of their own.
QVariant TF_ClassificacaoFinal::campoRegistro(const QString &campo) const
{
    if (!cds_Registro.isOpen() || cds_Registro.isEmpty())
        return {};
    return cds_Registro.value(campo);
}

// The slaughter date is whatever the date edit holds. FormShow sets it to the server date.
QDate TF_ClassificacaoFinal::dataAbate() const { return cxDateEditDataAbate->date(); }

// Empty when this station does not use addressing, so a hidden address box cannot hand an address
// to the save.
QString TF_ClassificacaoFinal::enderecoEscolhido() const { return m_usaEndereco ? DBEditEnderecamento->text() : QString(); }


bool TF_ClassificacaoFinal::eventFilter(QObject *o, QEvent *e)
{
    // Both edits share the address exit handler. The event still goes on to the base filter,
    // unconsumed.
    if (e->type() == QEvent::FocusOut && (o == DBEditEnderecamento || o == edtIdade))
        ui::protegido(this, [this] { DBEditEnderecamentoExit(); });
    return TCF_Single_Form7::eventFilter(o, e);
}

// Nothing happens while the address list is closed. An empty list opens the chamber with a null
// key.
void TF_ClassificacaoFinal::DBEditEnderecamentoExit()
{
    if (cds_Endereco.isOpen())
        abreCamara(cds_Endereco.isEmpty() ? QVariant() : cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
}

// ---------------------------------------------------------------- creation

QString TF_ClassificacaoFinal::EstacaoTrabalhoAtual()
{
    // The name is fetched once and cached. FormCreate clears the cache so each creation reads it
    // again.
    if (estacaoTrabalho.isEmpty())
        estacaoTrabalho = Global_Library->NomeEstacaoTrabalho();
    return estacaoTrabalho;
}

// Only the value 1 marks a DIF terminal.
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
    // The peripheral settings are per company and station. The DIF flag and the station display
    // both come from them.
    parametroPeriferico = devices::LeParametrizacaoPeriferico(v_DEFAULT_COMPANY.toInt(), EstacaoTrabalhoAtual());
    AtualizaTerminalDIF();
    mostraEstacao(EstacaoTrabalhoAtual(), FVerificaTerminalDIF);
}

// ---------------------------------------------------------------- show

void TF_ClassificacaoFinal::FormShow()
{
    mostraEsperasAqui(this);
    // m_iniciando stays true for all of FormShow and is restored even if it throws.
    // podeReceberLeitura refuses packets meanwhile.
    const QScopedValueRollback<bool> iniciando(m_iniciando, true);
    // Abortado ends the set-up silently and Erro is shown with font 12. Any other exception is
    // left to ui::protegido.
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
                lblRastreabilidade->show();
                integracao::iniciaRemetente();
                MostraFilaRastreabilidade();
                TimerRastreabilidade->start();
            }
            vCodigoBarraUSB.clear();
            vEndereco = QVariant();
            // 2
            cxDateEditDataAbate->setDate(db::fromDelphiDate(Global_Library->DataHoraServidor()).date());
            // 3
            abreLinhaProducao();
            // 4
            vTipoSequenciaAbate = regras::tipoSequenciaAbate();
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
            if (Q_Parametros.manterFocoAutomatico())
                TimerFocoAutomatico->start();
            else
                TimerFocoAutomatico->stop();
            // 11 before 10: the age list follows the age panel.
            pnlIdade->setVisible(Q_Parametros.informaIdade());
            // When label mode is off, the address list is hidden.
            if (!CheckBoxEtiqueta->isChecked())
                escondeListas(DBLookupComboBox5);
            // 12, 13, 14
            m_contaLotes = regras::contaLotes();
            // Needs Q_LinhaProducao, opened in step 3, and m_contaLotes, set just above.
            posicionaDimensoes();
            // 15
            if (!GeneroEditavel())
                DBLookupComboBox1->hide();
            // 16
            abreParametroBalanca();
            // The DIF flag for the last-badge query is read after the scale parameters are opened.
            const int dif = difFlag();
            // 17
            const bool porEmpresa = vTipoSequenciaAbate.toString() == u"E";
            // vCracha keeps its previous value when no last badge is found.
            if (const auto cracha = regras::ultimoCracha(Global_Library->DBXConnection, porEmpresa, v_DEFAULT_COMPANY, dataAbate(), dif))
                vCracha = *cracha;
            // 18
            {
                const QDate hoje = db::fromDelphiDate(Global_Library->DataHoraServidor()).date();
                // Pre-selection re-reads the server date instead of using the date edit. The lists
                // are opened before the positions are set.
                if (const auto p = regras::preSelecao(Global_Library->DBXConnection, porEmpresa, v_DEFAULT_COMPANY, hoje)) {
                    // Species opens before age, and age opens for the preset species, so each
                    // posiciona finds its row.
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
            // Done after the lists are reopened. ConfiguraPaineisDireitos may recreate the
            // occurrence set for an open record.
            ConfiguraPaineisDireitos();
            etiquetas->inicia();
            // 20
            const bool qualidadeLivre = Q_Parametros.classificacaoAutomatica() == 0;
            // Quality is editable only when automatic classification equals 0.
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
    // Addressing is on only when the parameter asks for it and the line has no storage plan.
    const bool usaEndereco = Q_Parametros.usaEnderecamento() && !planoArmazenagem;
    m_usaEndereco = usaEndereco;
    // dispoeControles returns the base height. With lot counting, the classified panel is stacked
    // below it. Example: base 500 plus a 150 panel gives 650, and the right panel is 610 tall
    // starting at y 40.
    int altura = dispoeControles(usaEndereco);
    m_alturaBase = altura;
    if (m_contaLotes)
        altura += pnlClassificados->height();
    pnlClassificados->setGeometry(0, m_alturaBase, 696, pnlClassificados->height());
    setTamanhoCliente(width(), altura);
    pnlDireito->setGeometry(696, 40, 328, altura - 40);
}

void TF_ClassificacaoFinal::abreParametroBalanca()
{
    // Guarded on its own: a station that is not registered only shows its message.
    try {
        portasEstacao.abre(EstacaoTrabalhoAtual(), v_DEFAULT_COMPANY);
        lblPortasImpressora->setText(QStringLiteral("Impressora"));
        // The catch recognises this error by the prefix estacaoNaoCadastrada(QString()). It only
        // shows it and returns; any other Erro is thrown again.
        if (!portasEstacao.cadastrada())
            throw Erro(regras::estacaoNaoCadastrada(EstacaoTrabalhoAtual()));
        // Without a first port, the operator picks one, and that choice is saved for the station.
        if (!portasEstacao.temPorta(1)) {
            porta = dialogs::escolhePortaImpressora(this);
            portasEstacao.gravaPrimeiraPorta(porta);
        }
        mostraPorta(cmbPorta1, portasEstacao.porta(1));
        mostraPorta(cmbPorta2, portasEstacao.porta(2));
    } catch (const Erro &e) {
        // The second port box gets its visibility on the error path too.
        cmbPorta2->setVisible(portasEstacao.temPorta(2));
        if (e.mensagem().startsWith(regras::estacaoNaoCadastrada(QString()))) {
            Mensagem(e.mensagem());
            return;
        }
        throw Erro(e.mensagem());
    }
    cmbPorta2->setVisible(portasEstacao.temPorta(2));
}

bool TF_ClassificacaoFinal::GeneroEditavel()
{
    const bool editavel = Q_Parametros.generoEditavel();
    // The F5 hint appears only when the gender can be edited.
    lblGenero->setText(editavel ? QStringLiteral("<F5> Gênero") : QStringLiteral("Gênero"));
    return editavel;
}

void TF_ClassificacaoFinal::AtivaLeitorSerial()
{
    // Only reader type "S" configures the serial port. The reading mode is configured either way.
    if (parametroPeriferico.TipoLeitor == u"S")
        devices::ConfiguraPortaLeitor(ComPortLeitor, DataPacketLeitor, parametroPeriferico);
    ConfiguraModoLeitura();
}

void TF_ClassificacaoFinal::AtualizaListasClassificacao()
{
    const bool contagem = m_contaLotes;
    // The counting panel and its grids are shown and refreshed only when lots are counted. The
    // last classification and the classified lists are refreshed either way.
    pnlClassificados->setVisible(contagem);
    if (contagem) {
        abreContagem();
        modeloAClassificar->recarregar();
        modeloClassificados->recarregar();
    }
    abreUltimaClassificacao();
    lblUltimaSequencia->setText(Q_UltimaClassificacao.isEmpty() ? QString() : Q_UltimaClassificacao.text(QStringLiteral("SEQUENCIA_ABATE")));
    abreListasClassificacao();
}

void TF_ClassificacaoFinal::ConfiguraPaineisDireitos()
{
    // Mode 0 shows the classified panel.
    const bool classificados = Q_Parametros.modoClassificacao() == 0;
    const bool ocorrencias = Q_Parametros.usaOcorrencias();
    dispoePaineisDireitos(this, classificados, ocorrencias);
    if (ocorrencias) {
        ativaDesativaModoExclusaoOcorrencia(false);
        // The side is taken from the combo, and exclusion mode is reset before the occurrence list
        // opens.
        banda = cmbBanda->currentText();
        cds_Ocorrencia.open();
        // The occurrence table is recreated only for an open record; otherwise it waits for the
        // record's afterOpen.
        if (cds_Registro.isOpen()) {
            cds_OcorrenciaQualidade.createDataSet(cds_OcorrenciaQualidade.fields());
            mostraOcorrencias();
        }
    }
}

void TF_ClassificacaoFinal::MostraFilaRastreabilidade()
{
    const integracao::EstadoFila e = integracao::estadoFila();
    mostraFila(e, m_alertaFilaMinutos);
    // A damaged file is told once, in a box that closes by itself.
    if (!e.aviso.isEmpty() && e.aviso != m_avisoFilaMostrado) {
        m_avisoFilaMostrado = e.aviso;
        ExibeMensagem(e.aviso, 12, true);
    }
}

void TF_ClassificacaoFinal::FormClose()
{
    largaEsperas(this);
    // Mirrors FormShow: the sender is stopped only if queue mode started the timer.
    if (TimerRastreabilidade->isActive()) {
        TimerRastreabilidade->stop();
        integracao::paraRemetente();
    }
    Q_TestaMetodo.close();
    etiquetas->encerra();
    TimerFocoAutomatico->stop();
    TimerClassificados->stop();
    devices::FechaPortaLeitor(ComPortLeitor);
    // The reader port's settings are saved to the kArquivoPorta file when the screen closes.
    devices::SalvaConfiguracaoPorta(ComPortLeitor, QString(), QString::fromUtf16(devices::kArquivoPorta));
}

// ---------------------------------------------------------------- labels

void TF_ClassificacaoFinal::ImprimeEtiquetasGravacao()
{
    // Printed: the occurrence grid shows what the save left.
    if (etiquetas->ImprimeEtiquetasGravacao(vCracha, vBanda, vErro) && !pnlOcorrenciasQualidades->isHidden()) {
        // Only after a successful print, and only while the occurrence panel is visible, the set
        // is closed and the grid emptied.
        cds_OcorrenciaQualidade.close();
        modeloOcorrencias->recarregar();
    }
}

void TF_ClassificacaoFinal::cmbPorta1Change() { etiquetas->reconfigura(); }
void TF_ClassificacaoFinal::b_UltimaEtiquetaClick() { etiquetas->UltimaEtiqueta(vCracha, vBanda); }
void TF_ClassificacaoFinal::b_SegundaViaClick() { etiquetas->SegundaViaClick(objectName()); }
void TF_ClassificacaoFinal::b_EtiquetaBrancoClick() { etiquetas->EtiquetaBrancoClick(); }
void TF_ClassificacaoFinal::B_CarregarGRFClick() { etiquetas->CarregarGRFClick(); }

// ---------------------------------------------------------------- messages

void TF_ClassificacaoFinal::mostraRecusa(const regras::Recusa &recusa)
{
    // rotulo chooses the large message path; otherwise the plain box is used, with the same text,
    // font and auto-close.
    if (recusa.rotulo)
        ExibeMensagem(recusa.texto, recusa.fonte, recusa.autoFechar);
    else
        Mensagem(recusa.texto, recusa.fonte, recusa.autoFechar);
}

bool TF_ClassificacaoFinal::aceita(const regras::Resposta &resposta)
{
    // An empty response means accepted, so this returns true without showing anything.
    if (!resposta)
        return true;
    mostraRecusa(*resposta);
    return false;
}

void TF_ClassificacaoFinal::Mensagem(const QString &texto, int fonte, bool autoFechar)
{
    // While messages are being deferred, guarda keeps this one and nothing shows now. The false
    // flag makes the replay use Mensagem.
    if (m_adiadas.guarda({texto, fonte, autoFechar, false}))
        return;
    // Timer2 is stopped before every box that actually shows.
    Timer2->stop();
    dialogs::mostraAviso(this, texto, fonte, autoFechar);
}

void TF_ClassificacaoFinal::ExibeMensagem(const QString &texto, int fonte, bool autoFechar)
{
    // Kept with the flag true, so the replay comes back through ExibeMensagem.
    if (m_adiadas.guarda({texto, fonte, autoFechar, true}))
        return;
    Timer2->stop();
    try {
        dialogs::exibeMensagem(this, texto, fonte, autoFechar);
    } catch (...) {
        // An error while the message shows is of no interest to the operator.
    }
}

void TF_ClassificacaoFinal::mostraMensagensAdiadas()
{
    // Each deferred message replays through the method that stored it, and in the order libera
    // returns them.
    for (const dialogs::MensagensAdiadas::Mensagem &m : m_adiadas.libera())
        m.grande ? ExibeMensagem(m.texto, m.fonte, m.autoFechar) : Mensagem(m.texto, m.fonte, m.autoFechar);
}

bool TF_ClassificacaoFinal::podeReceberLeitura() const
{
    // Packets are refused during start-up, save and identification. Refused packets stay in
    // FilaLeituras.
    if (m_iniciando || m_gravando || m_identificando)
        return false;
    QWidget *modal = QApplication::activeModalWidget();
    // Another modal window, such as an open message box, also holds packets back.
    return !modal || modal == this;
}


void TF_ClassificacaoFinal::TocaSomOK() { dialogs::tocaSom(this, dialogs::Som::Ok); }
void TF_ClassificacaoFinal::TocaSomErro() { dialogs::tocaSom(this, dialogs::Som::Erro); }

} // namespace korva::classificacao
