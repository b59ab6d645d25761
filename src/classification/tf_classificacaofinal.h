#pragma once
// The "Classificação Final" screen. A thin shell: its handlers gather the
// boxes' values, call the rule classes of src/regras (validation of the
// save, address checks, chamber destination, traceability hand-off,
// automatic classification, code reading, parameters) and show their answer
// through the message dialog. Its controls come from its form class,
// FormClassificacaoFinal, its datasets from DadosClassificacaoFinal.
#include "classification/campolista.h"
#include "classification/dadosclassificacaofinal.h"
#include "classification/formclassificacaofinal.h"
#include "regras/comandoleitor.h"
#include "regras/destinocamara.h"
#include "regras/rastreabilidade.h"
#include "regras/recusa.h"
#include "regras/teclas.h"
#include "devices/parametrizacaoperiferico.h"
#include "dialogs/mensagensadiadas.h"
#include "labels/acoesetiqueta.h"
#include "ui/tcf_single_form7.h"

#include <memory>

namespace korva {
namespace devices {
class FilaLeituras;
}
namespace regras {
class ValidacaoGravacao;
class Enderecamento;
class Rastreabilidade;
} // namespace regras
}

namespace korva::classificacao {

class TF_ClassificacaoFinal : public ui::TCF_Single_Form7, public FormClassificacaoFinal, public DadosClassificacaoFinal {
    Q_OBJECT
public:
    explicit TF_ClassificacaoFinal(QWidget *parent = nullptr);
    ~TF_ClassificacaoFinal() override;

    // ---- screen fields
    QString estacaoTrabalho;
    devices::TParametrizacaoPeriferico parametroPeriferico;
    QVariant vTipoSequenciaAbate;
    int solicita_senha_class_final = 1;
    QString vBanda = QStringLiteral("AB");
    QString vCracha;
    QVariant vEndereco;
    QString vCodigoBarraUSB;
    bool vAtualizarScroll = false;
    bool vErro = false;
    bool vConfirmaTransacao = false;
    QString vSequencia;
    QString banda = QStringLiteral("A"); // occurrence side
    bool ModoExclusaoOcorrenciaAtivo = false;
    QString porta;                          // port chosen in the message dialog

    // The station's traceability queue, in the tool bar's corner (queue mode only).
    void MostraFilaRastreabilidade();

    // ---- the lists' boxes (the datasets are DadosClassificacaoFinal's)
    std::unique_ptr<CampoLista> campoEspecie, campoTipificacao, campoTipificacaoCarcaca, campoQualidade, campoIdade,
        campoEndereco, campoOcorrencia;

    // ---- start-up and configuration
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    QString EstacaoTrabalhoAtual();
    void AtualizaTerminalDIF();
    bool GeneroEditavel();
    void AtivaLeitorSerial();
    void AtualizaListasClassificacao();
    void ConfiguraPaineisDireitos();

    // ---- identification
    void DataPacketLeitorPacket(const QString &pacote);
    void IdentificaCarcaca();
    void RecarregaEspecies();
    bool PermiteDigitacaoManual(const QString &usuario);
    void ValidaSequenciaBanda();
    void ConfiguraModoLeitura();
    void CheckBoxManualClick(QObject *sender);
    void ExecutaComandoLeitor(QString texto);
    void AplicaClassificacaoAutomatica();
    // Mode 2: the quality of the side from the automatic classification
    // service; a failure shows its message, clears the quality and aborts.
    void ConsultaQualidadeIA(const QString &sequencia, int banda, const QDate &dataAbate);
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift) override;
    void FormKeyPress(QChar &Key) override;
    void EditCrachaKeyPress(QChar &Key);
    void EditCrachaKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void TimerLeitorUSBTimer();
    // Leaving the address box (and the age box): the chamber panel follows.
    void DBEditEnderecamentoExit();
    // Ctrl+Shift+D: another slaughter date for the screen.
    void AlteraDataAbate();

    // ---- label actions (labels/acoesetiqueta), from the screen's controls
    std::unique_ptr<AcoesEtiqueta> etiquetas;
    void ImprimeEtiquetasGravacao();
    void cmbPorta1Change();

    // ---- the save (gravacao.cpp)
    void B_GravaClick();
    void btnAdicionarOcorrenciaClick();
    void btnExcluirOcorrenciaClick();
    void ativaDesativaModoExclusaoOcorrencia(bool ativa);
    void b_UltimaEtiquetaClick();
    void b_EtiquetaBrancoClick();
    void b_SegundaViaClick();
    void B_CarregarGRFClick();
    void bEstornoClick();
    // Posting the record (validacao.cpp) and what follows it.
    void cds_RegistroBeforePost(db::RowSet &DataSet);
    void cds_RegistroAfterPost(db::RowSet &DataSet);
    void cds_RegistroAfterApplyUpdates(db::ClientDataSet &Sender);
    void cds_RegistroReconcileError(db::ClientDataSet &DataSet, const Erro &E, db::ClientDataSet::UpdateKind UpdateKind,
                                    db::ClientDataSet::ReconcileAction &Action);
    bool ValidaEspecieBandaClassificada(double idEspecie, double idRegistroAbate);
    bool RacaControlaClassificacao(int idRaca);
    // Address checks (enderecamento.cpp): each shows its own refusal.
    bool F_ValidaEnderecamentoBloqueado(double P_id_endereco_almoxarifado);
    bool ValidaCapacidadeEndereco(double idEndereco);
    bool F_ValidaEndereco(double P_Id_endereco_almoxarifado, double Id_Especie_gado);
    // The chamber destination check: asked before the save's transaction;
    // false when the operator cancelled it (the save is then undone).
    bool ValidaDestinoCamara();
    // Traceability hand-off after the commit (rastreabilidade.cpp).
    void EnviaClassificacaoEcoTrace(const QString &pBanda);
    void EnviaPesoResgateEcoTrace(double idRegistroAbate, double idLoteAbate);

private:
    void ligaGravacao();
    bool preparaGravacao();
    void gravaNaTransacao();
    void encerraTransacao();
    void aposConfirmar();
    void reiniciaParaProximaCarcaca();
    void falhaDeBanco(const Erro &e);
    // Both hand-offs of a committed side; a failure is shown and logged, never raised.
    void entregaRastreabilidade();
    // Queue mode: the side's items recorded before the commit, dropped after a rollback.
    void reservaRastreabilidade();
    void cancelaReservaRastreabilidade();
    void recarregaCamara();
    // Inside the transaction: the chamber still as the question saw it, and
    // the confirmed reasons written; raise when it changed meanwhile.
    void confereDestinoCamara();
    void gravaMotivosDestino();
    regras::DestinoRespondido m_destino;
    regras::DestinoVisto m_destinoVisto;
    // A save undone by the chamber check: the address list stays out, so the
    // next side is checked again instead of going to the refused address.
    bool m_destinoRecusado = false;
    // The rule classes on this screen's connection, parameters and side.
    regras::ValidacaoGravacao validacao();
    regras::Enderecamento enderecamento() const;
    regras::Rastreabilidade rastreabilidade();
    // Shows a rule's refusal; true when there is none.
    bool aceita(const regras::Resposta &resposta);
    void mostraRecusa(const regras::Recusa &recusa);

    bool m_gravacaoLigada = false;
    bool m_gravando = false; // a save is running (its own identification may ask for another)
    // Messages wait while the save's write transaction is open.
    dialogs::MensagensAdiadas m_adiadas;
    void mostraMensagensAdiadas();
    // The badge text whose record is the one located and in edit: the save
    // uses that record as the operator left it instead of locating it again.
    QString m_crachaLocalizado;
    // The label code of the save under way.
    QString m_crachaEmGravacao;
    int m_alertaFilaMinutos = 5;
    std::unique_ptr<regras::ReservaFila> m_reservaFila;
    QString m_avisoFilaMostrado;

public:

    // ---- messages
    // The short notice of the message dialog, optionally with a font size and closing by itself.
    void Mensagem(const QString &texto, int fonte = 0, bool autoFechar = false);
    // The large label of the message dialog at a font size.
    void ExibeMensagem(const QString &texto, int fonte, bool autoFechar = false);
    void TocaSomOK();
    void TocaSomErro();

    // The slaughter date of the date box.
    QDate dataAbate() const override;

protected:
    void montarTela();
    void abreParametroBalanca();
    void posicionaDimensoes();
    void localizaLado(const QString &cracha, const QString &bandaLida);
    void teclasDeFuncao(int &Key, Qt::KeyboardModifiers Shift);
    bool executaTecla(regras::Tecla tecla);
    std::function<void()> abreItem(regras::Tecla item);
    bool alternaItem(regras::Tecla item);
    bool comandoItem(regras::Tecla item);
    bool alterna(QCheckBox *caixa);
    // The two steps of a command barcode (regras/comandoleitor says which is which).
    bool executaPrimeiroComando(regras::ComandoLeitor comando);
    void executaSegundoComando(const regras::SegundoComando &comando);
    void alternaCaixa(QCheckBox *caixa);
    void localizaNaLista(const QString &valor);
    QVariant campoRegistro(const QString &campo) const;
    // The address chosen on the screen; empty while the station does not address.
    QString enderecoEscolhido() const;
    bool eventFilter(QObject *o, QEvent *e) override;
    // Addressing at this station: the address controls are shown (start-up).
    bool m_usaEndereco = false;
    // A reader packet is taken only once the screen has started, while no
    // identification or save runs and none of the screen's dialogs is open.
    bool podeReceberLeitura() const;
    devices::FilaLeituras *m_leituras = nullptr;
    bool m_identificando = false;
    bool m_iniciando = false; // FormShow: the reader is open before the lists and the label job

    int m_alturaBase = 524;
    bool m_contaLotes = false; // the lot-count panel (country 5860), read at start-up

    // ---- addressing, occurrences and reversal
public:
    // Reloads the occurrence grid (its id column stays hidden).
    void mostraOcorrencias();
    // Code of the destination the chamber's other sides have, from the last
    // destination check; the reason dialog names it in its question.
    QString siglaMenorPrioridadeCamara;
};

} // namespace korva::classificacao
