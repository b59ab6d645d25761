#pragma once
// A small lexer for Oracle-dialect statements. It finds named parameters and
// lets the embedded engine's adapter rewrite statements token by token,
// without ever touching text inside literals, quoted names or comments.
#include <QString>
#include <QStringList>
#include <QVector>

namespace korva::db {

struct SqlToken {
    enum Kind { Word, QuotedName, String, Number, Param, Symbol, Space, Comment };
    Kind kind;
    QString text; // as written (for Param: the name without the colon)
    int pos = 0;  // offset in the source text

    bool is(Kind k) const { return kind == k; }
    bool isWord(const char *upper) const;
    bool isSymbol(const char *s) const { return kind == Symbol && text == QLatin1String(s); }
    QString upper() const { return text.toUpper(); }
};

QVector<SqlToken> tokenizeSql(const QString &sql);

// Rebuilds a statement from tokens (parameters get their colon back).
QString joinSqlTokens(const QVector<SqlToken> &tokens);

// Parameter names in order of first occurrence, as written.
QStringList sqlParamNames(const QString &sql);

// Every occurrence of a parameter, in text order (names as written).
QStringList sqlParamOccurrences(const QString &sql);

// The statement's first keyword, upper case ("SELECT", "BEGIN", ...).
QString sqlFirstKeyword(const QString &sql);

// SET ROLE role IDENTIFIED BY "password": quoted, Oracle takes any password
// as written; one holding a double quote cannot be written and is refused.
QString setRoleStatement(const QString &role, const QString &password);

} // namespace korva::db
