#pragma once
// Reading database values the way every rule does.
#include "db/rowset.h"
#include "db/types.h"

namespace korva::regras {

// A number column; null reads as 0.
inline double numero(const QVariant &v) { return db::isNull(v) ? 0.0 : v.toDouble(); }

// The current row's column of a row set that may be closed or empty.
inline QVariant valorSeAberto(const db::RowSet &rs, const QString &campo)
{
    return rs.isOpen() && !rs.isEmpty() ? rs.value(campo) : QVariant();
}

// An id as a number (what a text column holds, "12" or "12,0"); null when it is none.
QVariant paraId(const QVariant &v);

// The id of the row whose DESCRICAO is the text a box shows (null for an
// empty box or no such row).
QVariant idDaDescricao(const QString &tabela, const QString &chave, const QString &texto, const QString &condicao = {});

} // namespace korva::regras
