/*
 * Translates Oracle SQL into SQLite SQL for the embedded engine, working on the tokens of
 * tokenizeSql. translateOracleToSqlite first refuses what Oracle itself would reject, then refuses
 * Oracle constructs SQLite cannot run, rewrites others token by token (MINUS, DELETE without FROM,
 * FETCH FIRST, NVL, sequences, engine routines, SYSDATE, USER, division), adds explicit NULL
 * ordering to ORDER BY, and finally replaces each placeholder by "?" while recording its name.
 * Engine routines are package calls that become SQLite functions named after them.
 */
#include "db/embedded/adapter.h"

#include "db/erros.h"
#include "db/sqltext.h"

namespace korva::db {

using Tok = SqlToken;

// Fully qualified upper-case names; isEngineRoutine matches only this exact dotted text.
const QStringList &engineRoutines()
{
    static const QStringList names = {
        QStringLiteral("KORVA.SET_NLS_PARAMETERS"),
        QStringLiteral("KORVA.PKG_KORVA.SET_EMPRESA"),
        QStringLiteral("KORVA.PKG_KORVA.GET_EMPRESA"),
        QStringLiteral("KORVA_VEN.PKG_LAYOUT_EXP.SETAR_DATA_UTILIZACAO"),
        QStringLiteral("KORVA_PEC.PKG_REGISTRO_ABATE.ESTORNAR_CLASSIFICACAO_FINAL"),
        QStringLiteral("KORVA_PEC.PKG_HISTORICO_ANOMALIA.PROCEDENCIA_REBAIXADA_CAMARA"),
        QStringLiteral("KORVA_MAT.PKG_INTEGRACAO_LOG.INSERIR_LOG_ECOTRACE"),
    };
    return names;
}

bool isEngineRoutine(const QString &dottedUpper) { return engineRoutines().contains(dottedUpper); }

// For example KORVA.PKG_KORVA.SET_EMPRESA becomes KORVA_PKG_KORVA_SET_EMPRESA.
QString routineFunctionName(const QString &dottedUpper)
{
    QString n = dottedUpper;
    n.replace(u'.', u'_');
    return n;
}

static bool significant(const Tok &t) { return t.kind != Tok::Space && t.kind != Tok::Comment; }

// Returns -1 past the last token; callers check before indexing.
static int nextSignificant(const QVector<Tok> &t, int i)
{
    for (++i; i < t.size(); ++i)
        if (significant(t[i]))
            return i;
    return -1;
}

static int prevSignificant(const QVector<Tok> &t, int i)
{
    for (--i; i >= 0; --i)
        if (significant(t[i]))
            return i;
    return -1;
}

// For constructs the local engine cannot run; refuseAsOracle below is for those Oracle would
// reject.
[[noreturn]] static void refuse(const QString &construct, const QString &sql)
{
    throw ErroBanco(QStringLiteral("Comando não suportado pelo banco local (%1): %2").arg(construct, sql.trimmed()));
}

[[noreturn]] static void refuseAsOracle(const QString &construct, const QString &sql)
{
    throw ErroBanco(QStringLiteral("O Oracle recusa este comando (%1): %2").arg(construct, sql.trimmed()));
}

// Functions only SQLite knows; Oracle has its own (NVL, TO_CHAR, SUBSTR,
// DBMS_RANDOM ...). The engine's own spellings of SYSDATE, USER and the
// sequences are refused too: written by hand they would not reach Oracle.
static bool isSqliteOnlyFunction(const QString &upper)
{
    static const QSet<QString> names = {
        QStringLiteral("IFNULL"),     QStringLiteral("DATETIME"),     QStringLiteral("STRFTIME"),
        QStringLiteral("RANDOM"),     QStringLiteral("RANDOMBLOB"),   QStringLiteral("JULIANDAY"),
        QStringLiteral("DATE"),       QStringLiteral("TIME"),         QStringLiteral("UNIXEPOCH"),
        QStringLiteral("IIF"),        QStringLiteral("PRINTF"),       QStringLiteral("FORMAT"),
        QStringLiteral("GROUP_CONCAT"), QStringLiteral("TOTAL"),      QStringLiteral("TYPEOF"),
        QStringLiteral("HEX"),        QStringLiteral("QUOTE"),        QStringLiteral("ZEROBLOB"),
        QStringLiteral("SUBSTRING"),  QStringLiteral("UNICODE"),      QStringLiteral("LIKELY"),
        QStringLiteral("UNLIKELY"),   QStringLiteral("LIKELIHOOD"),   QStringLiteral("CHANGES"),
        QStringLiteral("TOTAL_CHANGES"), QStringLiteral("LAST_INSERT_ROWID"), QStringLiteral("SQLITE_VERSION"),
        QStringLiteral("SYSDATE"),    QStringLiteral("USER"),         QStringLiteral("NEXTVAL"),
        QStringLiteral("CURRVAL"),
    };
    return names.contains(upper);
}

// Refuses, naming the construct, what Oracle (12c and later) refuses but
// SQLite would run: the stand-in must not let such a statement through.
static void checkOracleSyntax(const QVector<Tok> &t, const QString &sql)
{
    // Oracle's names hold at most 30 characters (before 12.2).
    for (const Tok &k : t) {
        // Quoted names are measured without their two quotes: a 32-character token "ABC..." counts
        // 30 and passes.
        const qsizetype length = k.kind == Tok::QuotedName ? k.text.size() - 2 : k.text.size();
        if ((k.kind == Tok::Word || k.kind == Tok::QuotedName || k.kind == Tok::Param) && length > 30)
            refuseAsOracle(QStringLiteral("nome com mais de 30 caracteres: %1").arg(k.text), sql);
    }

    // One entry per open parenthesis, the first for the top level; it is never popped, so back()
    // stays valid even after an unmatched ")".
    QVector<bool> inTableList{false}; // per parenthesis depth: between FROM/JOIN and the next clause
    for (int i = 0; i < t.size(); ++i) {
        const Tok &k = t[i];
        if (!significant(k))
            continue;
        if (k.isSymbol("(")) {
            inTableList.push_back(false);
            continue;
        }
        if (k.isSymbol(")")) {
            if (inTableList.size() > 1)
                inTableList.pop_back();
            continue;
        }
        if (k.kind != Tok::Word)
            continue;
        const int prev = prevSignificant(t, i);
        // A word after a dot is a member or column name, never a keyword.
        if (prev >= 0 && t[prev].isSymbol("."))
            continue;
        const QString up = k.upper();
        const int next = nextSignificant(t, i);
        const Tok *n = next >= 0 ? &t[next] : nullptr;
        if (up == u"LIMIT")
            refuseAsOracle(QStringLiteral("LIMIT; use FETCH FIRST n ROWS ONLY"), sql);
        // OFFSET with a number must be followed by ROW or ROWS: "OFFSET 5 ROWS" passes, "OFFSET 5"
        // is refused.
        if (up == u"OFFSET" && n && (n->kind == Tok::Number || n->kind == Tok::Param)) {
            const int after = nextSignificant(t, next);
            if (after < 0 || !(t[after].isWord("ROW") || t[after].isWord("ROWS")))
                refuseAsOracle(QStringLiteral("OFFSET sem ROWS"), sql);
        }
        if (up == u"TRUE" || up == u"FALSE")
            refuseAsOracle(QStringLiteral("literal %1 em SQL").arg(up), sql);
        if (up == u"GLOB" || up == u"REGEXP")
            refuseAsOracle(up, sql);
        if (up == u"INSERT" && n && n->isWord("OR"))
            refuseAsOracle(QStringLiteral("INSERT OR ..."), sql);
        if (up == u"REPLACE" && n && n->isWord("INTO"))
            refuseAsOracle(QStringLiteral("REPLACE INTO"), sql);
        if (up == u"ON" && n && n->isWord("CONFLICT"))
            refuseAsOracle(QStringLiteral("ON CONFLICT"), sql);
        // Only a call is refused, so a column named DATE passes while DATE(x) does not.
        if (n && n->isSymbol("(") && isSqliteOnlyFunction(up))
            refuseAsOracle(QStringLiteral("função %1 do SQLite").arg(up), sql);
        // "FROM T AS X" is refused; "SELECT A AS X" is not, since SELECT clears the flag.
        if (up == u"AS" && inTableList.back())
            refuseAsOracle(QStringLiteral("AS antes do apelido de uma tabela"), sql);
        if (up == u"FROM" || up == u"JOIN")
            inTableList.back() = true;
        else if (up == u"WHERE" || up == u"ON" || up == u"USING" || up == u"GROUP" || up == u"ORDER" || up == u"HAVING"
                 || up == u"UNION" || up == u"MINUS" || up == u"EXCEPT" || up == u"INTERSECT" || up == u"SELECT"
                 || up == u"SET" || up == u"CONNECT" || up == u"START" || up == u"FETCH" || up == u"FOR" || up == u"VALUES"
                 || up == u"OFFSET")
            inTableList.back() = false;
        // "SELECT 1" is refused and "SELECT 1 FROM DUAL" passes; in "(SELECT MAX(X) FROM T)" the
        // FROM is found before the closing parenthesis ends the search.
        if (up == u"SELECT") {
            // Its FROM sits at the same depth, before the query ends.
            int depth = 0;
            bool from = false;
            for (int j = i + 1; j < t.size() && !from; ++j) {
                const Tok &m = t[j];
                if (m.isSymbol("("))
                    ++depth;
                else if (m.isSymbol(")") && --depth < 0)
                    break;
                else if (depth == 0 && (m.isSymbol(";") || m.isWord("UNION") || m.isWord("MINUS") || m.isWord("EXCEPT")
                                        || m.isWord("INTERSECT")))
                    break;
                else if (depth == 0 && m.isWord("FROM"))
                    from = true;
            }
            if (!from)
                refuseAsOracle(QStringLiteral("SELECT sem FROM; use FROM DUAL"), sql);
        }
    }
}

// Reads a dotted name starting at token i: returns the upper-case dotted text
// and the index of its last token, or an empty name.
static QString dottedName(const QVector<Tok> &t, int i, int *last)
{
    // Tokens A . B . C give "A.B.C" with last at C; a lone word gives its own text with last equal
    // to i.
    QString name = t[i].upper();
    int j = i;
    while (j + 2 < t.size() && t[j + 1].isSymbol(".") && t[j + 2].kind == Tok::Word) {
        name += u'.' + t[j + 2].upper();
        j += 2;
    }
    *last = j;
    return name;
}

static void addNullOrdering(QVector<Tok> &t)
{
    // For each ORDER BY, walk its items at the same parenthesis depth and add
    // NULLS FIRST after DESC, NULLS LAST otherwise (Oracle's default order).
    for (int i = 0; i < t.size(); ++i) {
        if (!t[i].isWord("ORDER"))
            continue;
        const int by = nextSignificant(t, i);
        if (by < 0 || !t[by].isWord("BY"))
            continue;
        int depth = 0;
        int j = by + 1;
        bool itemHasNulls = false;
        bool itemDesc = false;
        int itemEnd = -1; // last significant token of the current item
        // Adds the NULLS clause after the item's last significant token and returns 1 so the
        // caller's index skips the inserted token; an item that already says NULLS, or has no
        // tokens, gets nothing.
        auto closeItem = [&](int insertAfter) {
            if (insertAfter < 0 || itemHasNulls)
                return 0;
            // The leading space keeps the joined text apart, since tokens are joined without
            // separators.
            const QString text = itemDesc ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
            t.insert(insertAfter + 1, Tok{Tok::Word, text, -1});
            return 1;
        };
        for (; j < t.size(); ++j) {
            const Tok &k = t[j];
            if (!significant(k))
                continue;
            if (k.isSymbol("(")) {
                ++depth;
            } else if (k.isSymbol(")")) {
                if (depth == 0)
                    break;
                --depth;
            } else if (depth == 0 && (k.isSymbol(",") || k.isSymbol(";"))) {
                j += closeItem(itemEnd);
                itemHasNulls = itemDesc = false;
                itemEnd = -1;
                // After an insertion j was moved by one, so t[j] is still the comma or semicolon.
                if (t[j].isSymbol(";"))
                    break;
                continue;
            } else if (depth == 0 && (k.isWord("UNION") || k.upper().startsWith(QLatin1String("LIMIT")) || k.isWord("FETCH") || k.isWord("FOR")
                                      || k.isWord("EXCEPT") || k.isWord("INTERSECT") || k.isWord("MINUS"))) {
                break;
            }
            if (depth == 0 && k.isWord("DESC"))
                itemDesc = true;
            if (depth == 0 && k.isWord("NULLS"))
                itemHasNulls = true;
            itemEnd = j;
        }
        const int added = closeItem(itemEnd);
        // The scan resumes after the clause; "ORDER BY A DESC, B" becomes "ORDER BY A DESC NULLS
        // FIRST, B NULLS LAST".
        i = j + added;
    }
}

// NVL( a, b ) with exactly two arguments at its own depth.
static bool nvlHasTwoArguments(const QVector<Tok> &t, int nvl)
{
    // Commas count only at depth 1, so NVL(F(a, b), c) has one argument separator.
    const int open = nextSignificant(t, nvl);
    if (open < 0 || !t[open].isSymbol("("))
        return false;
    int depth = 0, commas = 0;
    for (int j = open; j < t.size(); ++j) {
        if (t[j].isSymbol("("))
            ++depth;
        else if (t[j].isSymbol(")") && --depth == 0)
            return commas == 1;
        else if (depth == 1 && t[j].isSymbol(","))
            ++commas;
    }
    return false;
}

Translation translateOracleToSqlite(const QString &sql)
{
    QVector<Tok> t = tokenizeSql(sql);
    // Checked on the untouched tokens, before any rewrite.
    checkOracleSyntax(t, sql);
    Translation out;

    for (int i = 0; i < t.size(); ++i) {
        Tok &k = t[i];
        if (k.kind == Tok::QuotedName) {
            out.quotedNames.insert(k.text.mid(1, k.text.size() - 2));
            continue;
        }
        if (k.isSymbol("(")) {
            const int a = nextSignificant(t, i);
            const int b = a < 0 ? -1 : nextSignificant(t, a);
            // The outer-join mark "(+)" is refused.
            if (a >= 0 && b >= 0 && t[a].isSymbol("+") && t[b].isSymbol(")"))
                refuse(QStringLiteral("(+)"), sql);
            continue;
        }
        if (k.kind != Tok::Word)
            continue;
        const QString up = k.upper();
        const int prev = prevSignificant(t, i);
        const bool afterDot = prev >= 0 && t[prev].isSymbol(".");
        if (afterDot)
            continue;
        if (up == u"ROWNUM" || up == u"MERGE" || up == u"PRIOR")
            refuse(up, sql);
        if (up == u"CONNECT") {
            const int n = nextSignificant(t, i);
            if (n >= 0 && t[n].isWord("BY"))
                refuse(QStringLiteral("CONNECT BY"), sql);
        }
        if (up == u"MINUS") {
            k.text = QStringLiteral("EXCEPT");
            continue;
        }
        if (up == u"DELETE") {
            const int n = nextSignificant(t, i);
            // "DELETE T WHERE ..." becomes "DELETE FROM T WHERE ..."; DELETE FROM stays as
            // written.
            if (n >= 0 && t[n].kind == Tok::Word && !t[n].isWord("FROM"))
                k.text = QStringLiteral("DELETE FROM");
            continue;
        }
        if (up == u"FETCH") {
            // FETCH FIRST n ROWS ONLY
            const int first = nextSignificant(t, i);
            const int num = first < 0 ? -1 : nextSignificant(t, first);
            const int rows = num < 0 ? -1 : nextSignificant(t, num);
            const int only = rows < 0 ? -1 : nextSignificant(t, rows);
            // Only a literal count is accepted: "FETCH FIRST 10 ROWS ONLY" becomes "LIMIT 10", the
            // rest blanked into empty space tokens; any other FETCH is refused.
            if (only >= 0 && (t[first].isWord("FIRST") || t[first].isWord("NEXT")) && t[num].kind == Tok::Number
                && (t[rows].isWord("ROWS") || t[rows].isWord("ROW")) && t[only].isWord("ONLY")) {
                k.text = QStringLiteral("LIMIT ") + t[num].text;
                for (int r = i + 1; r <= only; ++r)
                    t[r] = Tok{Tok::Space, QString(), -1};
                continue;
            }
            refuse(QStringLiteral("FETCH"), sql);
        }
        if (up == u"NVL" && nvlHasTwoArguments(t, i)) {
            // SQLite's own spelling: an index on IFNULL(col, 0) then serves
            // the statement, and the index stays readable by any SQLite tool.
            k.text = QStringLiteral("IFNULL");
            continue;
        }
        // Dotted names: sequences and engine routines.
        int last = i;
        const QString dotted = dottedName(t, i, &last);
        if (last > i) {
            const int dot = dotted.lastIndexOf(u'.');
            const QString tail = dotted.mid(dot + 1);
            if (tail == u"NEXTVAL" || tail == u"CURRVAL") {
                // "S.SEQ.NEXTVAL" becomes "NEXTVAL('S.SEQ')".
                k.text = tail + QStringLiteral("('") + dotted.left(dot) + QStringLiteral("')");
                for (int r = i + 1; r <= last; ++r)
                    t[r] = Tok{Tok::Space, QString(), -1};
                i = last;
                continue;
            }
            if (isEngineRoutine(dotted)) {
                const int n = nextSignificant(t, last);
                // A routine written without parentheses gets "()" so it is called as a function.
                k.text = routineFunctionName(dotted) + ((n >= 0 && t[n].isSymbol("(")) ? QString() : QStringLiteral("()"));
                for (int r = i + 1; r <= last; ++r)
                    t[r] = Tok{Tok::Space, QString(), -1};
                i = last;
            }
            // Other dotted names stay as written; their later parts are skipped as words after a
            // dot.
            continue;
        }
        const int n = nextSignificant(t, i);
        const bool call = n >= 0 && t[n].isSymbol("(");
        // SYSTIMESTAMP also becomes SYSDATE() when not called.
        if ((up == u"SYSDATE" || up == u"SYSTIMESTAMP") && !call)
            k.text = QStringLiteral("SYSDATE()");
        else if (up == u"USER" && !call)
            k.text = QStringLiteral("USER()");
    }

    // Every "/" forces real division: 7 / 2 gives 3.5 rather than SQLite's integer 3.
    for (Tok &k : t)
        if (k.isSymbol("/"))
            k.text = QStringLiteral("* 1.0 /");

    // Runs after the rewrites, on the final tokens.
    addNullOrdering(t);

    QString text;
    for (const Tok &k : t) {
        // Each occurrence becomes a positional "?" and adds its name to paramOrder, so a name
        // written twice appears twice.
        if (k.kind == Tok::Param) {
            out.paramOrder << k.text;
            text += u'?';
        } else {
            text += k.text;
        }
    }
    out.text = text;
    return out;
}

} // namespace korva::db
