#pragma once
// The statements of the classification screen, in one place.
#include <QString>

namespace korva::classificacao::sql {

extern const QString TestaMetodo;
extern const QString LinhaProducao;
extern const QString Parametros;
extern const QString ParametroBalanca;
extern const QString Especie;
extern const QString Idade;
extern const QString Tipificacao;
extern const QString TipificacaoCarcaca;
extern const QString Qualidade;
extern const QString Endereco;
extern const QString Camara;
extern const QString CapacidadeEndereco;
extern const QString ProdutosEndereco;
extern const QString Ocorrencia;
extern const QString AClassificar;
extern const QString Classificados;
extern const QString UltimaClassificacao;
extern const QString CarcacasClassificadas;
extern const QString UltimaCarcacaPesada;
extern const QString UltimoCracha;
extern const QString UltimoCrachaEmpresa;
extern const QString PreSelecao;
extern const QString PreSelecaoEmpresa;
extern const QString Registro;
extern const QString PermiteDigitacaoManual;

} // namespace korva::classificacao::sql
