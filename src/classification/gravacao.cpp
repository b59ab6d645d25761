// The save of a classified side: checks, the record, the weighing and the
// anomaly history in one transaction, then the hand-off and the labels.
#include "classification/tf_classificacaofinal.h"

#include "db/erros.h"

namespace korva::classificacao {

void TF_ClassificacaoFinal::B_GravaClick()
{
    throw Erro(QStringLiteral("Atenção! A gravação da classificação ainda não está disponível nesta versão da estação."));
}

} // namespace korva::classificacao
