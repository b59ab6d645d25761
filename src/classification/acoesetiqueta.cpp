// The screen's label actions: the label job's configuration, the layout
// check, the last label, second copies, blank labels and the GRF upload.
#include "classification/tf_classificacaofinal.h"

#include "db/erros.h"
#include "labels/imprimeetq.h"

#include <QComboBox>

namespace korva::classificacao {

void TF_ClassificacaoFinal::ConfiguraImpressaoEtiquetas()
{
    TImprimeEtqClass &job = *vImpressaoEtq;
    job.FExecLayoutImpressaoDataUtilizacao = true;
    job.FExecRegistraImpressao = true;
    job.FIDLayout = Q_Parametros.inteiro(QStringLiteral("LAYOUT_ETIQUETA_CLASSIFICACAO"));
    job.FDataAbate = dataAbate();
    job.FQtdeEtiqueta = Q_Parametros.inteiro(QStringLiteral("QUANTIDADE_ETIQUETAS"), 1);
    job.FConfig[0].Porta = cmbPorta1->currentText();
    job.FConfig[1].Porta = cmbPorta2->currentText();
    job.FConfig[0].Pecas.clear();
    job.FConfig[1].Pecas.clear();
    job.FImpressaoSimultanea = Q_Parametros.inteiro(QStringLiteral("UTILIZA_ETIQUETAS_SIMULTANEAS")) == 1 && !cmbPorta2->currentText().isEmpty();
    if (!job.FImpressaoSimultanea) {
        job.FConfig[0].Pecas = QStringLiteral("1,2,3");
        return;
    }
    auto pecas = [this](const char *prefixo) {
        QString p;
        if (Q_Parametros.inteiro(QStringLiteral("IMPRIMIR_%1_TRASEIRO").arg(QLatin1String(prefixo))) > 0)
            p += QStringLiteral("1,");
        if (Q_Parametros.inteiro(QStringLiteral("IMPRIMIR_%1_PONTA_AGULHA").arg(QLatin1String(prefixo))) > 0)
            p += QStringLiteral("2,");
        if (Q_Parametros.inteiro(QStringLiteral("IMPRIMIR_%1_DIANTEIRO").arg(QLatin1String(prefixo))) > 0)
            p += QStringLiteral("3,");
        p.chop(1);
        return p;
    };
    job.FConfig[0].Pecas = pecas("P1");
    job.FConfig[1].Pecas = pecas("P2");
}

void TF_ClassificacaoFinal::cmbPorta1Change()
{
    if (vImpressaoEtq)
        ConfiguraImpressaoEtiquetas();
}

void TF_ClassificacaoFinal::ValidaLayoutEtiqueta() {}
void TF_ClassificacaoFinal::ImprimeEtiquetasGravacao() {}
void TF_ClassificacaoFinal::b_UltimaEtiquetaClick() {}
void TF_ClassificacaoFinal::b_SegundaViaClick() {}
void TF_ClassificacaoFinal::SegundaVia(const QString &, const QString &, const QString &) {}
void TF_ClassificacaoFinal::b_EtiquetaBrancoClick() {}
void TF_ClassificacaoFinal::ImprimeEtiquetaBranco() {}
void TF_ClassificacaoFinal::B_CarregarGRFClick() {}

} // namespace korva::classificacao
