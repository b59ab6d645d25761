// Quality occurrences of the carcass being classified, and the reversal of
// the last classification.
#include "classification/tf_classificacaofinal.h"

#include "db/erros.h"
#include "dialogs/mensagens.h"
#include "regras/estorno.h"
#include "session/globallibrary.h"
#include "ui/modelorowset.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace korva::classificacao {

void TF_ClassificacaoFinal::mostraOcorrencias()
{
    modeloOcorrencias->recarregar();
    gridOcorrenciaQualidade->setColumnHidden(0, true);
}

void TF_ClassificacaoFinal::btnAdicionarOcorrenciaClick()
{
    if (!cds_OcorrenciaQualidade.isOpen())
        cds_OcorrenciaQualidade.createDataSet(cds_OcorrenciaQualidade.fields());
    cds_OcorrenciaQualidade.first();
    const QVariant chave = campoOcorrencia->chaveSelecionada();
    const QString codigo = cmbOcorrencia->currentText();
    int achou = -1;
    for (int r = 0; r < cds_OcorrenciaQualidade.recordCount(); ++r)
        if (cds_OcorrenciaQualidade.valueAt(r, QStringLiteral("BANDA")).toString().trimmed() == banda
            && cds_OcorrenciaQualidade.valueAt(r, QStringLiteral("ID_OCORRENCIA_QUALIDADE")).toDouble() == chave.toDouble())
            achou = r;
    if (!ModoExclusaoOcorrenciaAtivo) {
        if (achou >= 0) {
            ExibeMensagem(QStringLiteral("Operação não permitida! Já adicionado a ocorrência ") + codigo + QStringLiteral(" para a banda ")
                              + banda + QStringLiteral(". Por favor verifique. "),
                          10);
        } else if (!db::isNull(chave)) {
            cds_OcorrenciaQualidade.append();
            cds_OcorrenciaQualidade.setValue(QStringLiteral("ID_OCORRENCIA_QUALIDADE"), chave.toDouble());
            cds_OcorrenciaQualidade.setValue(QStringLiteral("BANDA"), banda);
            cds_OcorrenciaQualidade.setValue(QStringLiteral("CODIGO"), codigo);
            cds_OcorrenciaQualidade.post();
        }
    } else {
        if (achou >= 0) {
            cds_OcorrenciaQualidade.moveTo(achou);
            cds_OcorrenciaQualidade.remove();
        } else {
            ExibeMensagem(QStringLiteral("Operação não permitida! Não localizado a Ocorrência ") + codigo + QStringLiteral(" para a banda ")
                              + banda + QStringLiteral(". Por favor verifique. "),
                          10);
        }
        ativaDesativaModoExclusaoOcorrencia(false);
    }
    mostraOcorrencias();
    focaCracha();
}

void TF_ClassificacaoFinal::btnExcluirOcorrenciaClick()
{
    if (!cds_OcorrenciaQualidade.isOpen() || cds_OcorrenciaQualidade.isEmpty())
        return;
    const QModelIndex atual = gridOcorrenciaQualidade->currentIndex();
    if (atual.isValid())
        cds_OcorrenciaQualidade.moveTo(atual.row());
    cds_OcorrenciaQualidade.remove();
    mostraOcorrencias();
}

void TF_ClassificacaoFinal::ativaDesativaModoExclusaoOcorrencia(bool ativa)
{
    const QColor face = palette().color(QPalette::Button);
    pintaModoExclusao(ativa, face);
    btnAdicionarOcorrencia->setEnabled(!ativa);
    ModoExclusaoOcorrenciaAtivo = ativa;
}

// ---------------------------------------------------------------- reversal

void TF_ClassificacaoFinal::bEstornoClick()
{
    auto atualiza = [this] {
        abreListasClassificacao();
        if (cds_Endereco.isOpen() && !cds_Endereco.isEmpty()) {
            const QVariant endereco = cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO"));
            abreEndereco();
            cds_Endereco.first();
            campoEndereco->posiciona(endereco);
            abreCamara(cds_Endereco.isEmpty() ? QVariant() : cds_Endereco.value(QStringLiteral("ID_ENDERECO_ALMOXARIFADO")));
        }
        Q_UltimaClassificacao.close();
        Q_UltimaClassificacao.open();
        lblUltimaSequencia->setText(Q_UltimaClassificacao.isEmpty() ? QString()
                                                                     : Q_UltimaClassificacao.text(QStringLiteral("SEQUENCIA_ABATE")));
    };
    try {
        abreListasClassificacao();
        if (CDS_CarcacasClassificadas.isEmpty()) {
            ExibeMensagem(QStringLiteral("Atenção! Não existem classificações a serem estornadas!"), 12);
        } else {
            CDS_CarcacasClassificadas.first();
            // The question names the side it reverses.
            const QString lado = QStringLiteral("Sequência ") + CDS_CarcacasClassificadas.text(QStringLiteral("SEQUENCIA_ABATE"))
                + QStringLiteral(" - Banda ") + CDS_CarcacasClassificadas.text(QStringLiteral("BANDA"));
            if (dialogs::perguntaMensagem(this, QStringLiteral("Confirma o Estorno da Última Classificação realizada ?\r") + lado)) {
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
    atualiza();
}

} // namespace korva::classificacao
