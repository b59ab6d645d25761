// The screen's label actions: the label job's configuration, the layout
// check, printing after a save, the last label, second copies, blank labels
// and the GRF upload.
#include "classification/tf_classificacaofinal.h"

#include "db/erros.h"
#include "labels/imprimeetq.h"
#include "labels/tf_classificacaofinallayout.h"
#include "labels/tf_classificacaofinalportasimpressoras.h"
#include "labels/tf_classificacaofinalsegundavia.h"
#include "labels/tf_impressaogrf7.h"
#include "regras/etiquetas.h"
#include "session/globallibrary.h"
#include "ui/modelorowset.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>

namespace korva::classificacao {

namespace {

// The screen's label job; a screen whose start-up failed has none.
TImprimeEtqClass &trabalho(const std::unique_ptr<TImprimeEtqClass> &job)
{
    // Every handler that needs the label job goes through here, so on a screen without a job the
    // operator sees this message instead of a null dereference.
    if (!job)
        throw Erro(QStringLiteral("A impressão de etiquetas não foi configurada nesta tela."));
    return *job;
}

} // namespace

void TF_ClassificacaoFinal::ConfiguraImpressaoEtiquetas()
{
    // No check here; cmbPorta1Change tests the job first and b_SegundaViaClick calls trabalho
    // before calling this.
    TImprimeEtqClass &job = *vImpressaoEtq;
    job.FExecLayoutImpressaoDataUtilizacao = true;
    job.FExecRegistraImpressao = true;
    job.FIDLayout = Q_Parametros.idLayoutEtiqueta();
    job.FDataAbate = dataAbate();
    job.FQtdeEtiqueta = Q_Parametros.quantidadeEtiquetas();
    job.FConfig[0].Porta = cmbPorta1->currentText();
    job.FConfig[1].Porta = cmbPorta2->currentText();
    // The split of pieces between the two printers, and whether they print together, depends on
    // the text of port 2's box.
    const regras::DistribuicaoEtiquetas d = regras::distribuiEtiquetas(Q_Parametros, cmbPorta2->currentText());
    job.FImpressaoSimultanea = d.simultanea;
    job.FConfig[0].Pecas = d.pecas[0];
    job.FConfig[1].Pecas = d.pecas[1];
}

void TF_ClassificacaoFinal::cmbPorta1Change()
{
    if (vImpressaoEtq)
        ConfiguraImpressaoEtiquetas();
}

void TF_ClassificacaoFinal::ValidaLayoutEtiqueta()
{
    if (!aceita(regras::layoutEtiqueta(Q_Parametros)))
        throw Abortado();
}

void TF_ClassificacaoFinal::ImprimeEtiquetasGravacao()
{
    // Stored before any early return, so "Última Etiqueta" reprints the side just saved even when
    // this save prints nothing.
    m_bandaUltimaEtiqueta = vBanda; // the side just saved
    nImprimiu = 0;
    if (vErro)
        return;
    if (!regras::etiquetaNaGravacao(Q_Parametros))
        return;
    // This runs outside the try, so its Abortado goes up to the caller of the save instead of
    // reaching the catches below.
    ValidaLayoutEtiqueta(); // its refusal ends the save here
    try {
        TImprimeEtqClass &job = trabalho(vImpressaoEtq);
        job.FDataAbate = dataAbate(); // the day of the record just saved
        job.imprimirEtiquetas(Gauge1, lblEtiquetas, vCracha, false, 0, QString(), vBanda);
    } catch (const ErroBancoOcupado &) {
        // The side is saved: the database's own "nothing was saved" would tell
        // the operator otherwise.
        ExibeMensagem(QStringLiteral("O lado foi gravado, mas outra estação ocupou o banco de dados e as etiquetas "
                                     "podem não ter saído. Confira e, se preciso, imprima a \"Última Etiqueta\"."),
                      12);
    } catch (const Erro &e) {
        // The busy-database case is caught first; ErroBancoOcupado derives from Erro and would
        // otherwise land here with the wrong message.
        ExibeMensagem(e.mensagem(), 12);
    } catch (const std::exception &e) {
        ExibeMensagem(QString::fromUtf8(e.what()), 12);
    }
    // The occurrence dataset is closed and its grid reloaded after printing, but only while the
    // panel is visible.
    if (!pnlOcorrenciasQualidades->isHidden()) {
        cds_OcorrenciaQualidade.close();
        modeloOcorrencias->recarregar();
    }
}

void TF_ClassificacaoFinal::b_UltimaEtiquetaClick()
{
    TImprimeEtqClass &job = trabalho(vImpressaoEtq);
    QString portaEscolhida;
    // With simultaneous printing the operator picks the port; cancelling ends the handler with
    // nothing printed.
    if (job.FImpressaoSimultanea) {
        TF_ClassificacaoFinalPortasImpressoras dlg(this);
        dlg.rgImprimir->preenche(job.FConfig[0].Porta, job.FConfig[1].Porta);
        if (dlg.executar() != QDialog::Accepted)
            return;
        portaEscolhida = dlg.porta();
    }
    // The check runs after the port is chosen and outside the try, so a refusal leaves through
    // Abortado.
    ValidaLayoutEtiqueta();
    try {
        job.FDataAbate = dataAbate(); // the day of the carcass last identified
        // Before any save has set m_bandaUltimaEtiqueta, the side currently read is used.
        job.imprimirEtiquetas(Gauge1, lblEtiquetas, vCracha, true, 1, portaEscolhida,
                              m_bandaUltimaEtiqueta.isEmpty() ? vBanda : m_bandaUltimaEtiqueta);
    } catch (const Erro &e) {
        ExibeMensagem(e.mensagem(), 12);
    } catch (const std::exception &e) {
        ExibeMensagem(QString::fromUtf8(e.what()), 12);
    }
}

void TF_ClassificacaoFinal::b_SegundaViaClick()
{
    // Called first, so a screen without a job stops here before ConfiguraImpressaoEtiquetas
    // dereferences it.
    TImprimeEtqClass &job = trabalho(vImpressaoEtq);
    ConfiguraImpressaoEtiquetas();
    TF_ClassificacaoFinalSegundaVia dlg(this);
    dlg.NomeChamador = objectName();
    dlg.DataAbate = dataAbate();
    // The dialog calls back through this for each second copy, passing the barcode, port and side.
    dlg.SegundaVia = [this](const QString &codigo, const QString &p, const QString &b) { SegundaVia(codigo, p, b); };
    if (job.FImpressaoSimultanea) {
        dlg.rgImprimir->preenche(job.FConfig[0].Porta, job.FConfig[1].Porta);
        dlg.pnlPortas->show();
    }
    dlg.executar();
}

void TF_ClassificacaoFinal::SegundaVia(const QString &pCodigo_Barra, const QString &pPorta, const QString &pBanda)
{
    // Set before the layout check, so it stays 1 even when the check aborts.
    nImprimiu = 1;
    ValidaLayoutEtiqueta();
    try {
        trabalho(vImpressaoEtq).imprimirEtiquetas(Gauge1, lblEtiquetas, pCodigo_Barra, false, 1, pPorta, pBanda);
    } catch (const Erro &e) {
        ExibeMensagem(e.mensagem(), 12);
    } catch (const std::exception &e) {
        ExibeMensagem(QString::fromUtf8(e.what()), 12);
    }
}

void TF_ClassificacaoFinal::b_EtiquetaBrancoClick()
{
    TF_ClassificacaoFinalLayout dlg(this);
    const int layout = Q_Parametros.idLayoutEtiqueta();
    dlg.defineLayout(layout, Global_Library
                                 ->BuscaCampo(QStringLiteral("KORVA_VEN.LAYOUT_EXP"), QStringLiteral("DESCRICAO"),
                                              QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("ATIVO = 1"), layout)
                                 .toString());
    const bool simultanea = Q_Parametros.etiquetasSimultaneas();
    if (simultanea) {
        for (QComboBox *c : {cmbPorta1, cmbPorta2})
            dlg.adicionaPortaSelecionada(*c);
    }
    const int resultado = dlg.executar();
    // Taken before the result is tested, so a cancelled dialog still changes porta; without
    // simultaneous printing, port 1's box is used.
    porta = simultanea ? dlg.porta() : cmbPorta1->currentText();
    if (resultado != QDialog::Accepted)
        return;
    // Layout 0 means none was chosen.
    if (dlg.layout() == 0) {
        ExibeMensagem(QStringLiteral("É necessário informar o layout!"), 18);
        return;
    }
    layout_impressao = dlg.layout();
    qtdeEtiquetasBranco = dlg.quantidade();
    ImprimeEtiquetaBranco();
}

void TF_ClassificacaoFinal::ImprimeEtiquetaBranco()
{
    if (layout_impressao == 0) {
        ExibeMensagem(regras::semLayoutEtiqueta(), 18);
        return;
    }
    // A quantity of 0 prints one label.
    etiquetaBranco.imprimir(porta, layout_impressao, qtdeEtiquetasBranco == 0 ? 1 : qtdeEtiquetasBranco, Gauge1, lblEtiquetas);
}

void TF_ClassificacaoFinal::B_CarregarGRFClick()
{
    // LimpaClausulaIn runs before InsereClausulaIn on the same key,
    // TF_ImpressaoGRF7::kChaveLayouts, which holds the one layout id passed to the dialog opened
    // next.
    Global_Library->LimpaClausulaIn(TF_ImpressaoGRF7::kChaveLayouts);
    Global_Library->InsereClausulaIn(TF_ImpressaoGRF7::kChaveLayouts,
                                     double(Q_Parametros.idLayoutEtiqueta()));
    TF_ImpressaoGRF7 dlg(this);
    dlg.executar();
}

} // namespace korva::classificacao
