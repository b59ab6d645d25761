/*
 * Opens the connection and tries to take the required role with the configured password. If that
 * fails, the report holds only that one FALTA line and faltando is 1. Otherwise every item from
 * db::checkDatabase becomes an "ok" or "FALTA" line, and the missing items are repeated at the end
 * with their notes.
 */
#include "dbtool/verificacao.h"

#include "db/erros.h"
#include "db/query.h"
#include "db/requirements.h"
#include "db/sqltext.h"

namespace korva::dbtool {

Verificacao verificaBanco(db::Connection &conexao, const QString &senhaPapel)
{
    Verificacao v;
    conexao.open();
    try {
        db::Query(conexao, db::setRoleStatement(db::requiredRole(), senhaPapel)).exec();
    } catch (const ErroBanco &e) {
        v.relatorio = QStringLiteral("FALTA  papel %1 (com a senha configurada): %2\n").arg(db::requiredRole(), e.mensagem());
        v.faltando = 1;
        return v;
    }
    QStringList faltas;
    for (const db::CheckedItem &item : db::checkDatabase(conexao)) {
        // The "ok   " padding matches the width of "FALTA", so the kind and name columns line up.
        const QString linha = QStringLiteral("%1  %2 %3").arg(item.present ? QStringLiteral("ok   ") : QStringLiteral("FALTA"), item.kind, item.name);
        v.relatorio += linha + u'\n';
        if (!item.present)
            faltas << (item.note.isEmpty() ? linha : linha + QStringLiteral(" - ") + item.note);
    }
    // faltando counts only missing items. A report with every item present ends with the
    // all-present sentence and faltando is 0.
    v.faltando = int(faltas.size());
    v.relatorio += faltas.isEmpty() ? QStringLiteral("\nO banco tem tudo o que a estação precisa.\n")
                                    : QStringLiteral("\nFaltam %1 itens no banco:\n").arg(faltas.size()) + faltas.join(u'\n') + u'\n';
    return v;
}

} // namespace korva::dbtool
