// Quality occurrences of the carcass being classified, and the reversal of
// the last classification.
#include "classification/tf_classificacaofinal.h"

#include "db/erros.h"
#include "dialogs/mensagens.h"
#include "regras/estorno.h"
#include "regras/ocorrencias.h"
#include "session/globallibrary.h"
#include "ui/modelorowset.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace korva::classificacao {

// Reloads the grid from cds_OcorrenciaQualidade, then hides column 0 again, since a reload can
// show every column once more.
void TF_ClassificacaoFinal::mostraOcorrencias()
{
    modeloOcorrencias->recarregar();
    gridOcorrenciaQualidade->setColumnHidden(0, true);
}

void TF_ClassificacaoFinal::btnAdicionarOcorrenciaClick()
{
    // The mode is read before the rule runs. The same value then decides whether exclusion mode is
    // switched off, so the rule and the exit step always agree on add versus remove.
    const bool remover = ModoExclusaoOcorrenciaAtivo;
    // A refusal from the rule is shown by aceita. Either way the grid is refreshed and focus goes
    // back to the badge.
    aceita(regras::anotaOcorrencia(cds_OcorrenciaQualidade, banda, campoOcorrencia->chaveSelecionada(), cmbOcorrencia->currentText(), remover));
    // A press made in exclusion mode ends that mode, whether or not the rule accepted it.
    if (remover)
        ativaDesativaModoExclusaoOcorrencia(false);
    mostraOcorrencias();
    focaCracha();
}

void TF_ClassificacaoFinal::btnExcluirOcorrenciaClick()
{
    // A closed or empty set has no row to remove, so the press does nothing.
    if (!cds_OcorrenciaQualidade.isOpen() || cds_OcorrenciaQualidade.isEmpty())
        return;
    // The set is moved to the grid's current row only when that index is valid; otherwise the
    // set's own current row is removed.
    const QModelIndex atual = gridOcorrenciaQualidade->currentIndex();
    if (atual.isValid())
        cds_OcorrenciaQualidade.moveTo(atual.row());
    cds_OcorrenciaQualidade.remove();
    mostraOcorrencias();
}

void TF_ClassificacaoFinal::ativaDesativaModoExclusaoOcorrencia(bool ativa)
{
    // The button face colour is passed to pintaModoExclusao. The add button stays disabled for as
    // long as the mode is on.
    const QColor face = palette().color(QPalette::Button);
    pintaModoExclusao(ativa, face);
    btnAdicionarOcorrencia->setEnabled(!ativa);
    // Set last: btnAdicionarOcorrenciaClick reads this flag to choose between adding and removing.
    ModoExclusaoOcorrenciaAtivo = ativa;
}

// ---------------------------------------------------------------- reversal

void TF_ClassificacaoFinal::bEstornoClick()
{
    // Reopens the classified lists, reopens the address list keeping its current address, opens
    // the chamber for it and refreshes the last-sequence label. Every exit path runs it once.
    auto atualiza = [this] {
        abreListasClassificacao();
        if (cds_Endereco.isOpen() && !cds_Endereco.isEmpty()) {
            // The address id is read before abreEndereco reopens the list, so posiciona can return
            // the list to it afterwards.
            const QVariant endereco = cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
            abreEndereco();
            cds_Endereco.first();
            campoEndereco->posiciona(endereco);
            // If the reopened list is empty, the chamber opens with a null key.
            abreCamara(cds_Endereco.isEmpty() ? QVariant() : cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
        }
        // Closing before opening makes the last classification be queried again rather than
        // reused.
        Q_UltimaClassificacao.close();
        Q_UltimaClassificacao.open();
        lblUltimaSequencia->setText(Q_UltimaClassificacao.isEmpty() ? QString()
                                                                     : Q_UltimaClassificacao.text(QStringLiteral("SEQUENCIA_ABATE")));
    };
    // A failure still refreshes the screen, and is then rethrown to whatever guard called the
    // handler.
    try {
        abreListasClassificacao();
        if (CDS_CarcacasClassificadas.isEmpty()) {
            ExibeMensagem(QStringLiteral("Atenção! Não existem classificações a serem estornadas!"), 12);
        } else {
            // Only the first row of the classified list is reversed. Its sequence and side are put
            // into the question.
            CDS_CarcacasClassificadas.first();
            // The question names the side it reverses.
            const QString lado = QStringLiteral("Sequência ") + CDS_CarcacasClassificadas.text(QStringLiteral("SEQUENCIA_ABATE"))
                + QStringLiteral(" - Banda ") + CDS_CarcacasClassificadas.text(QStringLiteral("BANDA"));
            if (dialogs::perguntaMensagem(this, QStringLiteral("Confirma o Estorno da Última Classificação realizada ?\r") + lado)) {
                // The reversal is keyed by ID_REGISTRO_ABATE and BANDA. On success the refresh
                // runs here, and the return skips the one at the end.
                regras::estornaClassificacao(Global_Library->DBXConnection, CDS_CarcacasClassificadas.value(QStringLiteral("ID_REGISTRO_ABATE")),
                                             CDS_CarcacasClassificadas.value(QStringLiteral("BANDA")).toString());
                atualiza();
                Mensagem(QStringLiteral("Classificação estornada: ") + lado, 0, true);
                return;
            }
        }
    } catch (...) {
        atualiza();
        throw;
    }
    // Reached when the list is empty or the operator declines.
    atualiza();
}

} // namespace korva::classificacao
