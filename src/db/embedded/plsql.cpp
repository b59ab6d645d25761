// A small interpreter for the anonymous PL/SQL blocks the workstation sends.
// It knows: BEGIN ... [EXCEPTION WHEN OTHERS THEN ...] END;  statements
// separated by semicolons; NULL; COMMIT; ROLLBACK; DML statements (through
// the adapter); calls of the engine's procedures with positional arguments;
// IF SQL%ROWCOUNT|SQL%FOUND|SQL%NOTFOUND ... THEN ... [ELSE ...] END IF.
// The block is atomic like an Oracle call: a failure undoes what it did
// since its last COMMIT, unless its handler swallows the error (then, as in
// Oracle, the statements that succeeded stay).
#include "db/embedded/engine.h"
#include "db/erros.h"
#include "db/sqltext.h"

#include <sqlite3.h>

namespace korva::db {

namespace {

// One statement of the block, kept as tokens so that keywords are found by token kind and not
// inside strings or comments.
struct Piece {
    QVector<SqlToken> tokens;
    QString text() const { return joinSqlTokens(tokens).trimmed(); }
    // Returns empty when the first significant token is not a word. Such a piece falls through to
    // the procedure-call path in runSimple.
    QString firstWord() const
    {
        for (const SqlToken &t : tokens)
            if (t.kind != SqlToken::Space && t.kind != SqlToken::Comment)
                return t.kind == SqlToken::Word ? t.upper() : QString();
        return {};
    }
    // Text after the first n significant words.
    Piece dropWords(int n) const
    {
        Piece p;
        int seen = 0;
        for (int i = 0; i < tokens.size(); ++i) {
            if (seen >= n) {
                p.tokens = tokens.mid(i);
                break;
            }
            if (tokens[i].kind != SqlToken::Space && tokens[i].kind != SqlToken::Comment)
                ++seen;
        }
        return p;
    }
};

// Parameters are held by reference, so they must outlive the run. m_rowCount is the row count of
// the last statement run, which the SQL% conditions read.
class Interpreter {
public:
    Interpreter(EmbeddedEngine &e, const QVector<Param> &params, const QString &source)
        : m_engine(e), m_params(params), m_source(source) {}

    void runBlock()
    {
        // The body runs from the first BEGIN to the last END; taking the last END skips the END of
        // any END IF inside. A DECLARE anywhere is rejected.
        QVector<SqlToken> toks = tokenizeSql(m_source);
        int begin = -1, end = -1;
        for (int i = 0; i < toks.size(); ++i) {
            if (toks[i].isWord("DECLARE"))
                unsupported(QStringLiteral("DECLARE"));
            if (begin < 0 && toks[i].isWord("BEGIN"))
                begin = i;
            if (toks[i].isWord("END"))
                end = i;
        }
        if (begin < 0 || end < 0)
            unsupported(QStringLiteral("bloco"));
        QVector<Piece> pieces = split(toks.mid(begin + 1, end - begin - 1));
        QVector<Piece> handler;
        for (int i = 0; i < pieces.size(); ++i) {
            // The first piece starting with EXCEPTION ends the body. That piece must continue with
            // WHEN OTHERS THEN, and whatever follows those words is the handler's first statement.
            if (pieces[i].firstWord() == u"EXCEPTION") {
                Piece first = pieces[i].dropWords(1);
                const QString head = first.text().toUpper();
                if (!head.startsWith(QLatin1String("WHEN OTHERS THEN")))
                    unsupported(QStringLiteral("EXCEPTION WHEN ") + head);
                handler.push_back(first.dropWords(3));
                handler += pieces.mid(i + 1);
                pieces.resize(i);
                break;
            }
        }

        // A savepoint, not a new transaction, wraps the block, so ROLLBACK TO can undo just the
        // block's statements and leave any transaction already open on the connection.
        m_engine.runNative(QStringLiteral("SAVEPOINT PLSQL_BLOCO"), {});
        m_savepoint = true;
        try {
            runPieces(pieces);
            releaseSavepoint(false);
        } catch (const ErroBancoOcupado &) {
            // Not an error of the block's statements: the block as a whole is
            // tried again (or given up) by the engine, never swallowed here.
            releaseSavepoint(true);
            throw;
        } catch (const Erro &) {
            releaseSavepoint(true);
            if (handler.isEmpty())
                throw;
            runPieces(handler);
        }
    }

private:
    [[noreturn]] void unsupported(const QString &what)
    {
        throw ErroBanco(QStringLiteral("Comando não suportado pelo banco local (%1): %2").arg(what, m_source.trimmed()));
    }

    void releaseSavepoint(bool undo)
    {
        // The flag is cleared before the commands run, so a failing ROLLBACK TO or RELEASE is
        // never attempted twice.
        if (!m_savepoint)
            return;
        m_savepoint = false;
        if (undo)
            m_engine.runNative(QStringLiteral("ROLLBACK TO PLSQL_BLOCO"), {});
        m_engine.runNative(QStringLiteral("RELEASE PLSQL_BLOCO"), {});
    }

    static QVector<Piece> split(const QVector<SqlToken> &toks)
    {
        QVector<Piece> out;
        Piece cur;
        int depth = 0;
        for (const SqlToken &t : toks) {
            if (t.isSymbol("("))
                ++depth;
            if (t.isSymbol(")"))
                --depth;
            if (depth == 0 && t.isSymbol(";")) {
                if (!cur.text().isEmpty())
                    out.push_back(cur);
                cur = {};
                continue;
            }
            cur.tokens.push_back(t);
        }
        if (!cur.text().isEmpty())
            out.push_back(cur);
        return out;
    }

    void runPieces(const QVector<Piece> &pieces)
    {
        for (int i = 0; i < pieces.size(); ++i) {
            const Piece &p = pieces[i];
            const QString w = p.firstWord();
            if (w == u"IF") {
                // runIf returns the index of the matching END IF, so the loop resumes after it.
                i = runIf(pieces, i);
                continue;
            }
            runSimple(p);
        }
    }

    // IF cond THEN s1; s2; [ELSE s3;] END IF;  -> returns the index of END IF.
    int runIf(const QVector<Piece> &pieces, int start)
    {
        // The condition is the text between IF and the first THEN. The rest of that piece is the
        // first THEN statement, since 'IF c THEN x;' forms one piece.
        const QVector<SqlToken> &t = pieces[start].tokens;
        int thenAt = -1;
        for (int i = 0; i < t.size(); ++i)
            if (t[i].isWord("THEN")) {
                thenAt = i;
                break;
            }
        if (thenAt < 0)
            unsupported(QStringLiteral("IF"));
        const bool cond = evalCondition(Piece{t.mid(0, thenAt)}.dropWords(1).text());
        QVector<Piece> thenPart, elsePart;
        Piece firstThen{t.mid(thenAt + 1)};
        if (!firstThen.text().isEmpty())
            thenPart.push_back(firstThen);
        bool inElse = false;
        // depth counts nested IFs, so their ELSE and END IF stay inside the current branch. 'IF
        // SQL%FOUND THEN UPDATE ...; ELSE INSERT ...; END IF;' gives the IF piece, the ELSE piece
        // and END IF.
        int depth = 0;
        int i = start + 1;
        for (; i < pieces.size(); ++i) {
            const QString text = pieces[i].text().toUpper().simplified();
            if (pieces[i].firstWord() == u"IF")
                ++depth;
            if (text == u"END IF") {
                if (depth == 0)
                    break;
                --depth;
            }
            if (depth == 0 && pieces[i].firstWord() == u"ELSE") {
                inElse = true;
                Piece rest = pieces[i].dropWords(1);
                if (!rest.text().isEmpty())
                    elsePart.push_back(rest);
                continue;
            }
            (inElse ? elsePart : thenPart).push_back(pieces[i]);
        }
        if (i >= pieces.size())
            unsupported(QStringLiteral("IF sem END IF"));
        // Only the chosen branch runs, through runPieces, so nested IFs go through this same code.
        runPieces(cond ? thenPart : elsePart);
        return i;
    }

    bool evalCondition(const QString &cond)
    {
        // Spaces are removed, so 'SQL%ROWCOUNT > 0' and 'SQL%ROWCOUNT>0' read alike. m_rowCount
        // starts at 0, so SQL%FOUND is false before any statement has run.
        const QString c = cond.toUpper().simplified().remove(u' ');
        if (c == u"SQL%FOUND")
            return m_rowCount > 0;
        if (c == u"SQL%NOTFOUND")
            return m_rowCount <= 0;
        if (c.startsWith(QLatin1String("SQL%ROWCOUNT"))) {
            QString rest = c.mid(12);
            // Two-character operators are tried first, so '>=1' is not read as '>' followed by
            // '=1'. A number that does not parse, or any other condition, reaches unsupported,
            // which throws.
            static const char *ops[] = {">=", "<=", "<>", "!=", "=", ">", "<"};
            for (const char *op : ops) {
                if (rest.startsWith(QLatin1String(op))) {
                    bool ok = false;
                    const qint64 n = rest.mid(int(strlen(op))).toLongLong(&ok);
                    if (!ok)
                        break;
                    const QString o = QLatin1String(op);
                    if (o == u"=") return m_rowCount == n;
                    if (o == u">") return m_rowCount > n;
                    if (o == u"<") return m_rowCount < n;
                    if (o == u">=") return m_rowCount >= n;
                    if (o == u"<=") return m_rowCount <= n;
                    return m_rowCount != n;
                }
            }
        }
        unsupported(QStringLiteral("IF ") + cond);
    }

    void runSimple(const Piece &p)
    {
        const QString w = p.firstWord();
        if (w == u"NULL")
            return;
        if (w == u"COMMIT" || w == u"ROLLBACK") {
            m_savepoint = false; // ends the savepoint with the transaction
            w == u"COMMIT" ? m_engine.commit() : m_engine.rollback();
            return;
        }
        // SELECT, INSERT, UPDATE and DELETE run with the block's named parameters, and their
        // rowsAffected feeds SQL%ROWCOUNT. Procedure calls do not change it.
        if (w == u"INSERT" || w == u"UPDATE" || w == u"DELETE" || w == u"SELECT") {
            const ResultSet rs = m_engine.runStatement(p.text(), m_params);
            m_rowCount = rs.rowsAffected;
            return;
        }
        // A procedure call: name[(args)]
        QString name;
        int argsAt = -1;
        // The words and dots before '(' are joined upper-cased into the dotted name. Any other
        // token there makes the statement unsupported.
        for (int i = 0; i < p.tokens.size(); ++i) {
            const SqlToken &t = p.tokens[i];
            if (t.kind == SqlToken::Space || t.kind == SqlToken::Comment)
                continue;
            if (t.kind == SqlToken::Word || t.isSymbol("."))
                name += t.upper();
            else if (t.isSymbol("(")) {
                argsAt = i;
                break;
            } else
                unsupported(t.text);
        }
        // The name is checked before the arguments are evaluated, so an unknown routine fails with
        // PLS-00201 without running any SELECT.
        if (!isEngineRoutine(name))
            throw ErroBanco(QStringLiteral("PLS-00201: o identificador '%1' deve ser declarado").arg(name));
        QVariantList args;
        // The text between '(' and the last ')' is run as one SELECT ... FROM DUAL, so argument
        // expressions and binds follow the engine's rules. Each column of the first row becomes
        // one positional argument, and no row means no arguments.
        if (argsAt >= 0) {
            // Arguments are evaluated by the engine itself, binds included.
            QVector<SqlToken> inner = p.tokens.mid(argsAt + 1);
            while (!inner.isEmpty() && !inner.back().isSymbol(")"))
                inner.pop_back();
            if (!inner.isEmpty())
                inner.pop_back();
            const QString list = joinSqlTokens(inner).trimmed();
            if (!list.isEmpty()) {
                const ResultSet rs = m_engine.runStatement(QStringLiteral("SELECT ") + list + QStringLiteral(" FROM DUAL"), m_params);
                for (const QVariant &v : rs.rows.value(0))
                    args << v;
            }
        }
        callEngineProcedure(m_engine, name, args);
    }

    EmbeddedEngine &m_engine;
    const QVector<Param> &m_params;
    QString m_source;
    qint64 m_rowCount = 0;
    bool m_savepoint = false;
};

} // namespace

// Each call gets a fresh interpreter, so the row count and the savepoint flag never carry over
// from one block to the next.
void runPlSqlBlock(EmbeddedEngine &engine, const QString &block, const QVector<Param> &params)
{
    Interpreter(engine, params, block).runBlock();
}

} // namespace korva::db
