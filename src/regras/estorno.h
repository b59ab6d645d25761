#pragma once
// The reversal of the last classified side: the database routine undoes the
// side's classification and commits.
#include "db/connection.h"

namespace korva::regras {

void estornaClassificacao(db::Connection &conexao, const QVariant &idRegistroAbate, const QString &banda);

} // namespace korva::regras
