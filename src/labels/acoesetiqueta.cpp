/*
 * Keeps one label job for a classification screen and runs the screen's label actions on it.
 * inicia creates the job and configures it from the company parameters and the screen's ports;
 * encerra drops it, and trabalho raises an Erro for any action while no job exists. Each print
 * first passes ValidaLayoutEtiqueta, whose Abortado reaches the caller, then runs inside imprime,
 * which turns print failures into screen messages. Blank labels go through the separate
 * TEtiquetaBranco, and the GRF upload goes through its own dialog.
 */
#include "labels/acoesetiqueta.h"

#include "base/erros.h"
#include "labels/imprimeetq.h"
#include "labels/tf_classificacaofinallayout.h"
#include "labels/tf_classificacaofinalportasimpressoras.h"
#include "labels/tf_classificacaofinalsegundavia.h"
#include "labels/tf_impressaogrf7.h"
#include "regras/etiquetas.h"
#include "session/globallibrary.h"

#include <QComboBox>
#include <QDialog>

namespace korva {

AcoesEtiqueta::AcoesEtiqueta(db::Connection &conexao, const regras::ParametrosAbate &parametros, Tela tela)
    : m_parametros(parametros), m_tela(std::move(tela)), etiquetaBranco(conexao)
{
}

AcoesEtiqueta::~AcoesEtiqueta() = default;

void AcoesEtiqueta::inicia()
{
    vImpressaoEtq = std::make_unique<TImprimeEtqClass>();
    ConfiguraImpressaoEtiquetas();
}

void AcoesEtiqueta::encerra() { vImpressaoEtq.reset(); }

void AcoesEtiqueta::reconfigura()
{
    // Without a job (before inicia or after encerra), a change of port or date is ignored rather
    // than creating one.
    if (vImpressaoEtq)
        ConfiguraImpressaoEtiquetas();
}

void AcoesEtiqueta::ConfiguraImpressaoEtiquetas()
{
    TImprimeEtqClass &job = trabalho();
    job.FExecLayoutImpressaoDataUtilizacao = true;
    job.FExecRegistraImpressao = true;
    job.FIDLayout = m_parametros.idLayoutEtiqueta();
    job.FDataAbate = m_tela.dataAbate();
    job.FQtdeEtiqueta = m_parametros.quantidadeEtiquetas();
    job.FConfig[0].Porta = m_tela.porta1->currentText();
    job.FConfig[1].Porta = m_tela.porta2->currentText();
    // The split between the two printers, and whether they print together, depends on the
    // parameters and on the second port's current text.
    const regras::DistribuicaoEtiquetas d = regras::distribuiEtiquetas(m_parametros, m_tela.porta2->currentText());
    job.FImpressaoSimultanea = d.simultanea;
    job.FConfig[0].Pecas = d.pecas[0];
    job.FConfig[1].Pecas = d.pecas[1];
}

// A screen whose start-up failed has no job.
TImprimeEtqClass &AcoesEtiqueta::trabalho()
{
    if (!vImpressaoEtq)
        throw Erro(QStringLiteral("A impressão de etiquetas não foi configurada nesta tela."));
    return *vImpressaoEtq;
}

void AcoesEtiqueta::imprime(const std::function<void(TImprimeEtqClass &)> &impressao, bool aposGravar)
{
    try {
        // trabalho is called inside the try, so a missing job also becomes a message.
        impressao(trabalho());
    } catch (const ErroBancoOcupado &e) {
        // The side is saved: the database's own "nothing was saved" would tell
        // the operator otherwise.
        m_tela.mensagem(aposGravar ? QStringLiteral("O lado foi gravado, mas outra estação ocupou o banco de dados e as etiquetas "
                                                    "podem não ter saído. Confira e, se preciso, imprima a \"Última Etiqueta\".")
                                   : e.mensagem(),
                        12);
    } catch (const Erro &e) {
        m_tela.mensagem(e.mensagem(), 12);
    } catch (const std::exception &e) {
        m_tela.mensagem(QString::fromUtf8(e.what()), 12);
    }
}

void AcoesEtiqueta::ValidaLayoutEtiqueta()
{
    // Thrown outside imprime, so none of its handlers catch it and the caller's action stops.
    if (!m_tela.aceita(regras::layoutEtiqueta(m_parametros)))
        throw Abortado();
}

bool AcoesEtiqueta::ImprimeEtiquetasGravacao(const QString &cracha, const QString &banda, bool erro)
{
    // Kept even when nothing prints below, so the last label follows the most recent save.
    m_bandaUltimaEtiqueta = banda;
    nImprimiu = 0;
    // A failed save, or parameters that print no labels at save time, skips the layout check
    // entirely.
    if (erro || !regras::etiquetaNaGravacao(m_parametros))
        return false;
    ValidaLayoutEtiqueta();
    imprime(
        [&](TImprimeEtqClass &job) {
            // Set here because the date in the job only changes when ConfiguraImpressaoEtiquetas
            // runs again.
            job.FDataAbate = m_tela.dataAbate(); // the day of the record just saved
            job.imprimirEtiquetas(m_tela.progresso, m_tela.rotulo, cracha, false, 0, QString(), banda);
        },
        true);
    return true;
}

void AcoesEtiqueta::UltimaEtiqueta(const QString &cracha, const QString &bandaAtual)
{
    TImprimeEtqClass &job = trabalho();
    QString portaEscolhida;
    // Only with simultaneous printing does the operator pick a port; a cancelled choice prints
    // nothing, and otherwise the port stays empty.
    if (job.FImpressaoSimultanea) {
        TF_ClassificacaoFinalPortasImpressoras dlg(m_tela.janela);
        dlg.rgImprimir->preenche(job.FConfig[0].Porta, job.FConfig[1].Porta);
        if (dlg.executar() != QDialog::Accepted)
            return;
        portaEscolhida = dlg.porta();
    }
    ValidaLayoutEtiqueta();
    imprime([&](TImprimeEtqClass &j) {
        j.FDataAbate = m_tela.dataAbate(); // the day of the carcass last identified
        // An empty remembered side, as before any save reached ImprimeEtiquetasGravacao, falls
        // back to the screen's current side.
        j.imprimirEtiquetas(m_tela.progresso, m_tela.rotulo, cracha, true, 1, portaEscolhida,
                            m_bandaUltimaEtiqueta.isEmpty() ? bandaAtual : m_bandaUltimaEtiqueta);
    });
}

void AcoesEtiqueta::SegundaViaClick(const QString &nomeChamador)
{
    // Taken first so a missing job raises before reconfiguring; the reconfiguration then refreshes
    // the ports and the date from the screen before the dialog reads them.
    TImprimeEtqClass &job = trabalho();
    ConfiguraImpressaoEtiquetas();
    TF_ClassificacaoFinalSegundaVia dlg(m_tela.janela);
    dlg.NomeChamador = nomeChamador;
    dlg.DataAbate = m_tela.dataAbate();
    // The dialog prints through this callback, so each copy it asks for passes the layout check
    // and imprime's handling.
    dlg.SegundaVia = [this](const QString &codigo, const QString &p, const QString &b) { SegundaVia(codigo, p, b); };
    if (job.FImpressaoSimultanea) {
        dlg.rgImprimir->preenche(job.FConfig[0].Porta, job.FConfig[1].Porta);
        dlg.pnlPortas->show();
    }
    dlg.executar();
}

void AcoesEtiqueta::SegundaVia(const QString &pCodigo_Barra, const QString &pPorta, const QString &pBanda)
{
    nImprimiu = 1;
    ValidaLayoutEtiqueta();
    imprime([&](TImprimeEtqClass &job) {
        job.imprimirEtiquetas(m_tela.progresso, m_tela.rotulo, pCodigo_Barra, false, 1, pPorta, pBanda);
    });
}

void AcoesEtiqueta::EtiquetaBrancoClick()
{
    TF_ClassificacaoFinalLayout dlg(m_tela.janela);
    const int layout = m_parametros.idLayoutEtiqueta();
    dlg.defineLayout(layout, Global_Library
                                 ->BuscaCampo(QStringLiteral("KORVA_VEN.LAYOUT_EXP"), QStringLiteral("DESCRICAO"),
                                              QStringLiteral("ID_LAYOUT_EXP"), QStringLiteral("ATIVO = 1"), layout)
                                 .toString());
    const bool simultanea = m_parametros.etiquetasSimultaneas();
    if (simultanea) {
        for (QComboBox *c : {m_tela.porta1, m_tela.porta2})
            dlg.adicionaPortaSelecionada(*c);
    }
    const int resultado = dlg.executar();
    // Stored before the result is checked, so a cancelled dialog still changes the port that a
    // later ImprimeEtiquetaBranco uses.
    porta = simultanea ? dlg.porta() : m_tela.porta1->currentText();
    if (resultado != QDialog::Accepted)
        return;
    if (dlg.layout() == 0) {
        m_tela.mensagem(QStringLiteral("É necessário informar o layout!"), 18);
        return;
    }
    layout_impressao = dlg.layout();
    qtdeEtiquetasBranco = dlg.quantidade();
    ImprimeEtiquetaBranco();
}

void AcoesEtiqueta::ImprimeEtiquetaBranco()
{
    if (layout_impressao == 0) {
        m_tela.mensagem(regras::semLayoutEtiqueta(), 18);
        return;
    }
    // A quantity of 0 still prints one copy.
    etiquetaBranco.imprimir(porta, layout_impressao, qtdeEtiquetasBranco == 0 ? 1 : qtdeEtiquetasBranco, m_tela.progresso,
                            m_tela.rotulo);
}

void AcoesEtiqueta::CarregarGRFClick()
{
    // The list under the dialog's key is emptied first, so the dialog sees only the current
    // parameter layout.
    Global_Library->LimpaClausulaIn(TF_ImpressaoGRF7::kChaveLayouts);
    Global_Library->InsereClausulaIn(TF_ImpressaoGRF7::kChaveLayouts, double(m_parametros.idLayoutEtiqueta()));
    TF_ImpressaoGRF7 dlg(m_tela.janela);
    dlg.executar();
}

} // namespace korva
