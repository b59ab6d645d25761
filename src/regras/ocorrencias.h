#pragma once
// The occurrences noted for a side, written with its save: with the whole
// carcass each keeps the side it was noted for, else it takes the side saved.
#include "db/connection.h"
#include "db/query.h"
#include "regras/recusa.h"

namespace korva::regras {

class GravacaoOcorrencias {
public:
    GravacaoOcorrencias(db::Connection &conexao, const QVariant &idRegistroAbate, const QString &bandaGravada);

    void grava(const QVariant &idOcorrencia, const QVariant &bandaAnotada);

private:
    db::Query m_insere;
    QVariant m_registro;
    QString m_banda;
};

// The side's occurrence list before the save (ID_OCORRENCIA_QUALIDADE, BANDA,
// CODIGO): an occurrence is noted once per side, and only one that is there
// can be taken out. An occurrence not chosen adds nothing.
Resposta anotaOcorrencia(db::RowSet &lista, const QString &banda, const QVariant &chave, const QString &codigo, bool remover);

} // namespace korva::regras
