#pragma once
// The order of the sides when the company classifies per side and checks it:
// after side A of a sequence comes its side B, and side B never comes first.
#include "db/connection.h"

#include <QDate>

namespace korva::regras {

// The last side classified: "A", "B" or "AB", and its sequence.
struct UltimoLado {
    QString banda;
    QVariant sequencia;
};

// The newest side of the date already weighed (this kind of station, DIF or not).
UltimoLado ultimoLadoPesado(db::Connection &conexao, const QVariant &empresa, const QDate &dataAbate, int dif);

// The error of reading `banda` of `sequencia` after `ultimo`; empty when in order.
QString ordemDasBandas(const UltimoLado &ultimo, const QVariant &sequencia, const QString &banda);

} // namespace korva::regras
