// Storage addressing, quality occurrences and the reversal of the last
// classification.
#include "classification/tf_classificacaofinal.h"

namespace korva::classificacao {

void TF_ClassificacaoFinal::btnAdicionarOcorrenciaClick() {}
void TF_ClassificacaoFinal::btnExcluirOcorrenciaClick() {}
void TF_ClassificacaoFinal::ativaDesativaModoExclusaoOcorrencia(bool ativa) { ModoExclusaoOcorrenciaAtivo = ativa; }
void TF_ClassificacaoFinal::bEstornoClick() {}

// The address checks of the save. Until storage addressing is in place every
// address may be used and the chamber destination check asks nothing.
bool TF_ClassificacaoFinal::F_ValidaEnderecamentoBloqueado(double) { return true; }
bool TF_ClassificacaoFinal::ValidaCapacidadeEndereco(double) { return true; }
bool TF_ClassificacaoFinal::F_ValidaEndereco(double, double) { return true; }
void TF_ClassificacaoFinal::ValidaDestinoCamara() {}

} // namespace korva::classificacao
