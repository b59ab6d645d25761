#pragma once
// The occurrences noted for a side, written with its save: with the whole
// carcass each keeps the side it was noted for, else it takes the side saved.
#include "db/connection.h"
#include "db/query.h"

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

} // namespace korva::regras
