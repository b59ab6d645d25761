// Storage addressing, quality occurrences and the reversal of the last
// classification.
#include "classification/tf_classificacaofinal.h"

namespace korva::classificacao {

void TF_ClassificacaoFinal::btnAdicionarOcorrenciaClick() {}
void TF_ClassificacaoFinal::btnExcluirOcorrenciaClick() {}
void TF_ClassificacaoFinal::ativaDesativaModoExclusaoOcorrencia(bool ativa) { ModoExclusaoOcorrenciaAtivo = ativa; }
void TF_ClassificacaoFinal::bEstornoClick() {}

} // namespace korva::classificacao
