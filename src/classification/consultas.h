#pragma once
// The statements of the screen's datasets, lists and panels. Each rule's
// statements are beside its class in src/regras; a statement that only one
// handler of the screen runs stays beside that handler.
#include <QString>

namespace korva::classificacao::sql {

extern const QString TestaMetodo;
extern const QString LinhaProducao;
extern const QString Especie;
extern const QString Idade;
extern const QString Tipificacao;
extern const QString TipificacaoCarcaca;
extern const QString Qualidade;
extern const QString Endereco;
extern const QString Camara;
extern const QString Ocorrencia;
extern const QString AClassificar;
extern const QString Classificados;
extern const QString UltimaClassificacao;
extern const QString CarcacasClassificadas;

} // namespace korva::classificacao::sql
