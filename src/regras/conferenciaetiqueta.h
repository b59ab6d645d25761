#pragma once
// The label's checks before a save: its side must suit how the company
// classifies, its date must be the slaughter date shown, and where the
// quality comes from an upstream automatic classification the side must
// have one.
#include "regras/parametrosabate.h"
#include "regras/recusa.h"

#include "db/rowset.h"

#include <QDate>

namespace korva::regras {

// Per side the label ends in "A" or "B"; for the whole carcass it does not.
Resposta bandaDaEmpresa(const ParametrosAbate &parametros, const QString &banda);

// The label's date ("dd/mm/yyyy"): a date at all, then the day shown.
Resposta dataValida(const QString &textoData);
Resposta dataDoAbate(const QString &textoData, const QDate &dataAbate);

// Mode 1: the side read has its automatic classification.
Resposta classificacaoAutomaticaDoLado(const ParametrosAbate &parametros, const db::RowSet &registro, const QString &banda);

} // namespace korva::regras
