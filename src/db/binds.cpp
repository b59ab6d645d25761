/*
 * Makes each placeholder name occur only once in an anonymous PL/SQL block, caching the rewrite
 * per SQL text. plan tokenizes a block, keeps the first occurrence of each name, renames every
 * later occurrence to a fresh suffixed name and adds a copy of the matching parameter under that
 * name; other statements keep their text and parameters. checkBlockBinds refuses a block whose
 * occurrences outnumber its distinct names.
 */
#include "db/binds.h"

#include "db/erros.h"
#include "db/sqltext.h"

#include <QSet>

namespace korva::db {

bool isPlSqlBlock(const QString &sql)
{
    const QString kw = sqlFirstKeyword(sql);
    return kw == u"BEGIN" || kw == u"DECLARE";
}

static const Param *findParam(const QVector<Param> &params, const QString &name)
{
    for (const Param &p : params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

BoundStatement BindPlanner::plan(const QString &sql, const QVector<Param> &params)
{
    auto it = m_plans.constFind(sql);
    if (it == m_plans.constEnd()) {
        Plan plan;
        if (isPlSqlBlock(sql)) {
            QVector<SqlToken> tokens = tokenizeSql(sql);
            // Every name already in the block is collected first, so a generated name never
            // collides with one written further on.
            QSet<QString> taken;
            for (const SqlToken &t : std::as_const(tokens))
                if (t.kind == SqlToken::Param)
                    taken.insert(t.upper());
            QSet<QString> seen;
            for (SqlToken &t : tokens) {
                if (t.kind != SqlToken::Param)
                    continue;
                const QString name = t.upper();
                if (!seen.contains(name)) {
                    seen.insert(name);
                    continue;
                }
                // Oracle's bind names hold at most 30 characters.
                QString copy;
                // The second :ID becomes ID_2, and a third would become ID_3; a 30-character name
                // keeps 28 characters before "_2".
                for (int n = 2; copy.isEmpty() || taken.contains(copy); ++n) {
                    const QString suffix = QStringLiteral("_%1").arg(n);
                    copy = name.left(30 - int(suffix.size())) + suffix;
                }
                taken.insert(copy);
                plan.copies.push_back({copy, t.text});
                t.text = copy;
            }
            // A block without repeats keeps its original text.
            plan.sql = plan.copies.isEmpty() ? sql : joinSqlTokens(tokens);
        } else {
            plan.sql = sql;
        }
        it = m_plans.insert(sql, plan);
    }
    BoundStatement out{it->sql, params};
    // The caller's parameters come first, unchanged; a copy is added only when a parameter with
    // the original name (compared case-insensitively) was passed.
    for (const auto &[copy, original] : it->copies) {
        if (const Param *p = findParam(params, original)) {
            Param c = *p;
            c.name = copy;
            out.params.push_back(c);
        }
    }
    return out;
}

void checkBlockBinds(const QString &sql)
{
    if (!isPlSqlBlock(sql))
        return;
    const qsizetype occurrences = sqlParamOccurrences(sql).size();
    const qsizetype names = sqlParamNames(sql).size();
    // For example "BEGIN P(:A, :A); END;" has 2 occurrences and 1 name, so it is refused.
    if (occurrences > names)
        throw ErroBanco(QStringLiteral("ORA-01036: nome/número de variável inválido (bloco PL/SQL com %1 nomes recebeu %2 valores "
                                       "por posição: um nome repetido no bloco)")
                            .arg(names)
                            .arg(occurrences));
}

} // namespace korva::db
