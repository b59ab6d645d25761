#pragma once
// The controls of the "Classificação Final" screen, as a Qt form class: it
// builds them with their object names and holds the pointers; the screen
// inherits it and wires the controls to its handlers and data.
#include "regras/modoleitura.h"
#include "regras/teclas.h"

#include <QLineEdit>
#include <QPalette>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QProgressBar;
class QTableView;
class QTimer;
class QToolButton;

namespace korva::devices {
class TPortaLeitor;
class TPacoteLeitor;
}
namespace korva::db {
class RowSet;
}
namespace korva::integracao {
struct EstadoFila;
}
namespace korva::ui {
class ModeloRowSet;
class TCF_Single_Form7;
}

namespace korva::classificacao {

class CampoCracha;

class FormClassificacaoFinal {
public:
    // ---- controls (named as the screen's form names them)
    QToolButton *B_Grava, *B_Porta, *b_UltimaEtiqueta, *b_EtiquetaBranco, *b_SegundaVia, *B_CarregarGRF, *bEstorno;
    QLabel *ComLed1;
    QLabel *lblDataAbate, *lblEstacao, *lblPortasImpressora, *lblCracha;
    QDateEdit *cxDateEditDataAbate;
    QCheckBox *CheckBoxManual, *CheckBoxEtiqueta;
    QComboBox *cmbPorta1, *cmbPorta2;
    CampoCracha *EditCracha;
    QGroupBox *GroupBoxLote, *GroupBoxSequencial;
    QLineEdit *DBEditSequencia, *DBEditNumero, *DBEditSequencialAbate;
    QLabel *lblGenero, *lblTipificacao, *lblTipificacaoCarcaca, *lblQualidade, *lblIdade, *lblEnderecamento;
    QLineEdit *DBEditEspecie, *DBEditTipificacao, *DBEdiTipificacaoCarcaca, *DBEditQualidade, *edtIdade, *DBEditEnderecamento;
    QComboBox *DBLookupComboBox1, *DBLookupComboBox2, *DBLookupComboBox3, *DBLookupComboBox4, *DBLookupComboBox5, *cmbIdade;
    QWidget *pnlIdade;
    QGroupBox *GroupBox3, *GroupBoxUltimaSequencia;
    QLabel *lblCamara, *lblCapacidade, *lblEnderecado, *lblRestante, *lblUltimaSequencia;
    QLabel *lblEtiquetas;
    QLabel *lblAguardando; // shown while another station holds the database
    // The station's traceability queue, right of the printers' row (queue mode only).
    QLabel *lblRastreabilidade;
    QTimer *TimerRastreabilidade;
    // The wait for another station's lock: seconds so far, -1 when it is over.
    void MostraEsperaBanco(int segundos);
    // The same for a service the screen waits for (traceability, automatic classification).
    void MostraEsperaServico(const QString &oQue, int segundos);
    QProgressBar *Gauge1;
    QWidget *pnlClassificados;
    QTableView *DBGridClassificados, *DBGridAClassificar;
    QWidget *pnlDireito, *pnlCarcacasClassificadas, *pnlOcorrenciasQualidades;
    QTableView *DBGrid2, *gridOcorrenciaQualidade;
    QLabel *lbllOcorrenciaQualidade, *lblBanda, *lblOcorrencia;
    QComboBox *cmbBanda, *cmbOcorrencia;
    QToolButton *btnAdicionarOcorrencia, *btnExcluirOcorrencia;
    QTimer *Timer2, *TimerLeitorUSB, *TimerFocoAutomatico, *TimerClassificados;
    devices::TPortaLeitor *ComPortLeitor;
    devices::TPacoteLeitor *DataPacketLeitor;

protected:
    // Builds the controls on the screen; its tool bar buttons go where the
    // screen's anchor says (after "Sair").
    void setupUi(ui::TCF_Single_Form7 *tela);
    static void cor(QWidget *w, QPalette::ColorRole papel, const QColor &c);
    // The reader's indicator: green while the port is open, red otherwise.
    static void indicaLeitor(QLabel *led, bool ativo);
    // The badge field's colours and font size for a reading mode.
    static void pinta(QWidget *w, const QColor &fundo, const QColor &texto, int tamanho);
    // The address rows shown or not, the age row below them: the height the
    // screen's upper part takes.
    int dispoeControles(bool usaEndereco);
    // The right panels shown from the parameters, the screen as wide as they
    // need ("Estornar" goes with the classified carcasses).
    void dispoePaineisDireitos(ui::TCF_Single_Form7 *tela, bool classificados, bool ocorrencias);
    // The station label: its name in the hint; a DIF terminal in red.
    void mostraEstacao(const QString &estacao, bool dif);
    // The chamber's figures for the chosen address (blank when it has none).
    void mostraCamara(const db::RowSet &camara);
    // The queue's count; late (red) when its oldest item waits longer than the alert.
    void mostraFila(const integracao::EstadoFila &e, int alertaMinutos);
    // The occurrence panel in red while a click removes instead of adding.
    void pintaModoExclusao(bool ativa, const QColor &face);
    void alternaLista(QComboBox *suspensa, QWidget *caixa, const std::function<void()> &abrir);
    void comandoLista(QComboBox *suspensa, QWidget *caixa, const std::function<void()> &abrir);
    // Each item's drop-down list and box (F5..F11 and their reader commands).
    struct ItemLista {
        QComboBox *lista;
        QWidget *caixa;
    };
    ItemLista itemLista(regras::Tecla item) const;
    // F5: the species list only while the gender may be chosen (asked only then).
    void alternaEspecie(const std::function<bool()> &generoEditavel, const std::function<void()> &abrir);
    // F8: not in automatic mode 2; its list hidden again only in mode 0.
    void alternaQualidade(int modoAutomatico, const std::function<void()> &abrir);
    // Command F5, while the species list can take the focus: true when the
    // list took it, so that the rest of the text is a key.
    bool comandoEspecie(const std::function<bool()> &generoEditavel, const std::function<void()> &abrir);
    // The badge field as the reading mode wants it ("&Configurar" only for a serial reader).
    void mostraModoLeitura(regras::ModoLeitura modo);
    // The reader's indicator and framer, and "&Configurar"; packets go to aoReceber.
    void ligaLeitor(ui::TCF_Single_Form7 *tela, std::function<void(const QString &)> aoReceber);
    // The message's auto-close and the automatic focus.
    void ligaTimers(ui::TCF_Single_Form7 *tela);
    // The lock and service waits shown on this screen (the latest shown) until it closes.
    void mostraEsperasAqui(QWidget *tela);
    static void largaEsperas(QWidget *tela);
    void escondeListas(QComboBox *exceto = nullptr);
    bool listaAberta(QComboBox *suspensa) const;
    void focaCracha();
    // A stored printer port shown in its list, whatever its name.
    static void mostraPorta(QComboBox *lista, const QString &porta);
    // The waiting notice over the badge field; segundos < 0 takes it down.
    void mostraAguardando(const QString &texto, int segundos);

    ui::ModeloRowSet *modeloCarcacas, *modeloClassificados, *modeloAClassificar, *modeloOcorrencias;
};

// The badge field: upper case, large font; its keys go to the screen's handlers.
class CampoCracha : public QLineEdit {
    Q_OBJECT
public:
    CampoCracha(QWidget *tela, QWidget *parent);
    // The screen's key-press handler (EditCrachaKeyPress).
    std::function<void(QChar &)> aoTeclar;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QWidget *m_tela;
};

} // namespace korva::classificacao
