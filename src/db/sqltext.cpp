/*
 * Splits a statement into tokens that together cover every character, each with its kind, text and
 * offset. joinSqlTokens can therefore give back the original text, and callers can rewrite words
 * or parameters while literals, quoted names and comments stay whole. The parameter, first-keyword
 * and role helpers all work from this token stream.
 */
#include "db/sqltext.h"

#include "db/erros.h"

namespace korva::db {

bool SqlToken::isWord(const char *upperText) const
{
    // Matching ignores case, so the argument need not be upper case.
    return kind == Word && text.compare(QLatin1String(upperText), Qt::CaseInsensitive) == 0;
}

static bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

QVector<SqlToken> tokenizeSql(const QString &sql)
{
    QVector<SqlToken> out;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        const int start = i;
        if (c.isSpace()) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            out.push_back({SqlToken::Space, sql.mid(start, i - start), start});
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
            out.push_back({SqlToken::Comment, sql.mid(start, i - start), start});
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed block comment runs to the end of the text.
            i = end < 0 ? n : end + 2;
            out.push_back({SqlToken::Comment, sql.mid(start, i - start), start});
        } else if (c == u'\'') {
            ++i;
            while (i < n) {
                if (sql.at(i) == u'\'') {
                    // A doubled quote is an escaped quote inside the literal, so 'it''s' is one
                    // String token; an unclosed literal runs to the end.
                    if (i + 1 < n && sql.at(i + 1) == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({SqlToken::String, sql.mid(start, i - start), start});
        } else if (c == u'"') {
            const int end = sql.indexOf(u'"', i + 1);
            i = end < 0 ? n : end + 1;
            out.push_back({SqlToken::QuotedName, sql.mid(start, i - start), start});
        } else if (c == u':' && i + 1 < n && (isNameChar(sql.at(i + 1)) )) {
            ++i;
            while (i < n && isNameChar(sql.at(i)))
                ++i;
            out.push_back({SqlToken::Param, sql.mid(start + 1, i - start - 1), start});
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            // Digits and dots are taken greedily, so 1.5 is one Number, while 1e5 splits into
            // Number 1 and Word e5.
            while (i < n && (sql.at(i).isDigit() || sql.at(i) == u'.'))
                ++i;
            out.push_back({SqlToken::Number, sql.mid(start, i - start), start});
        } else if (isNameStart(c)) {
            while (i < n && isNameChar(sql.at(i)))
                ++i;
            out.push_back({SqlToken::Word, sql.mid(start, i - start), start});
        } else {
            // Two-character operators stay together.
            static const char *pairs[] = {"||", "<=", ">=", "<>", "!=", ":=", "=>"};
            int len = 1;
            for (const char *p : pairs) {
                if (i + 1 < n && sql.at(i) == QLatin1Char(p[0]) && sql.at(i + 1) == QLatin1Char(p[1])) {
                    len = 2;
                    break;
                }
            }
            i += len;
            out.push_back({SqlToken::Symbol, sql.mid(start, len), start});
        }
    }
    return out;
}

QString joinSqlTokens(const QVector<SqlToken> &tokens)
{
    QString out;
    for (const SqlToken &t : tokens) {
        if (t.kind == SqlToken::Param)
            out += u':';
        out += t.text;
    }
    return out;
}

QStringList sqlParamOccurrences(const QString &sql)
{
    QStringList names;
    for (const SqlToken &t : tokenizeSql(sql))
        if (t.kind == SqlToken::Param)
            names << t.text;
    return names;
}

QStringList sqlParamNames(const QString &sql)
{
    QStringList names;
    // Duplicates are found ignoring case and the first spelling is kept, so :Id followed by :ID
    // gives just Id.
    for (const QString &n : sqlParamOccurrences(sql)) {
        bool seen = false;
        for (const QString &m : names)
            if (m.compare(n, Qt::CaseInsensitive) == 0)
                seen = true;
        if (!seen)
            names << n;
    }
    return names;
}

QString sqlFirstKeyword(const QString &sql)
{
    for (const SqlToken &t : tokenizeSql(sql)) {
        // Spaces, comments and opening parentheses are skipped, so "(SELECT ..." gives SELECT; an
        // empty statement, or one that starts with anything other than a word, gives an empty
        // string.
        if (t.kind == SqlToken::Space || t.kind == SqlToken::Comment || t.isSymbol("("))
            continue;
        return t.kind == SqlToken::Word ? t.upper() : QString();
    }
    return {};
}

QString setRoleStatement(const QString &role, const QString &password)
{
    // The role goes in unquoted, and the error names only the role, not the password.
    if (password.contains(u'"'))
        throw ErroBanco(QStringLiteral("A senha do papel %1 contém aspas duplas (\"), que o Oracle não aceita numa senha. "
                                       "Troque a senha do papel no banco e na configuração da estação.")
                            .arg(role));
    return QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(role, password);
}

} // namespace korva::db
