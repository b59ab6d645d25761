#pragma once
// The label actions of the classification screen: the label job's
// configuration from the company's parameters and the ports chosen on screen,
// the layout check, printing after a save, the last label, second copies,
// blank labels and the GRF upload. The screen's buttons call it; its dialogs
// open over the screen and its messages go through the screen.
#include "labels/etiquetabranco.h"
#include "regras/recusa.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QWidget;

namespace korva {

namespace regras {
class ParametrosAbate;
}
class TImprimeEtqClass;

class AcoesEtiqueta {
public:
    // What the actions use of their screen.
    struct Tela {
        QWidget *janela = nullptr; // the dialogs' parent
        QProgressBar *progresso = nullptr;
        QLabel *rotulo = nullptr;
        QComboBox *porta1 = nullptr, *porta2 = nullptr;
        std::function<QDate()> dataAbate;
        std::function<void(const QString &texto, int fonte)> mensagem;
        std::function<bool(const regras::Resposta &)> aceita; // shows a refusal; true when none
    };

    AcoesEtiqueta(db::Connection &conexao, const regras::ParametrosAbate &parametros, Tela tela);
    ~AcoesEtiqueta();

    // The job from the screen's start to its close; it follows the ports
    // and the date while it exists.
    void inicia();
    void encerra();
    void reconfigura();

    // Silent abort after its message.
    void ValidaLayoutEtiqueta();
    // The labels of the side just saved, unless the save failed or this mode
    // leaves them to the traceability printing place. A refused layout ends
    // the save here; a print failure is told, the side stays saved. True
    // when the labels went to the printers.
    bool ImprimeEtiquetasGravacao(const QString &cracha, const QString &banda, bool erro);
    // "Última Etiqueta": one copy of the side the last save printed.
    void UltimaEtiqueta(const QString &cracha, const QString &bandaAtual);
    void SegundaViaClick(const QString &nomeChamador);
    void SegundaVia(const QString &pCodigo_Barra, const QString &pPorta, const QString &pBanda);
    void EtiquetaBrancoClick();
    void ImprimeEtiquetaBranco();
    void CarregarGRFClick();

    int nImprimiu = 0;
    qint64 layout_impressao = 0;
    int qtdeEtiquetasBranco = 0; // "Qtd. Etiquetas" of the blank-label dialog
    QString porta;               // port of the blank labels
    std::unique_ptr<TImprimeEtqClass> vImpressaoEtq; // from inicia() to encerra()
    TEtiquetaBranco etiquetaBranco;

private:
    void ConfiguraImpressaoEtiquetas();
    TImprimeEtqClass &trabalho();
    // A print guarded: its failure is the operator's message. After a save
    // the side is stored whatever the printer did, and the message says so.
    void imprime(const std::function<void(TImprimeEtqClass &)> &impressao, bool aposGravar = false);

    const regras::ParametrosAbate &m_parametros;
    Tela m_tela;
    QString m_bandaUltimaEtiqueta;
};

} // namespace korva
