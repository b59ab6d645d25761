#pragma once
// Turns the Oracle spellings the workstation's statements use into the
// embedded engine's (SQLite) form. What it translates:
//   SYSDATE, SYSTIMESTAMP     -> SYSDATE()      (engine function, server clock)
//   USER                      -> USER()         (the connected database user)
//   [schema.]seq.NEXTVAL      -> NEXTVAL('schema.seq'), likewise CURRVAL
//   pkg.routine[(args)]       -> PKG_ROUTINE(args) for the routines the engine
//                                implements (see routines.cpp)
//   DELETE schema.table       -> DELETE FROM schema.table
//   a / b                     -> a * 1.0 / b   (Oracle never divides integers)
//   ORDER BY x [ASC|DESC]     -> NULLS LAST / NULLS FIRST as Oracle sorts nulls
//   MINUS                     -> EXCEPT
//   FETCH FIRST n ROWS ONLY   -> LIMIT n
//   NVL(a, b)                 -> IFNULL(a, b)   (so indexes on IFNULL serve it)
//   :NAME                     -> ? bound by name, each occurrence the same value
// Before translating, it refuses what Oracle would refuse but SQLite runs:
// LIMIT, OFFSET without ROWS, TRUE/FALSE, AS before a table alias, SELECT
// without FROM, SQLite-only functions, GLOB, INSERT OR ..., REPLACE INTO,
// ON CONFLICT and names over 30 characters (the engine, for its part, takes
// text between double quotes as a name, never as a string).
// Functions NVL, NVL2, DECODE, RPAD, LPAD, TO_CHAR, TO_DATE, TO_NUMBER, TRUNC,
// MONTHS_BETWEEN, ADD_MONTHS, SUBSTR, INSTR, UPPER, LOWER, TRIM, LTRIM, RTRIM,
// GREATEST, LEAST, MOD, FLOOR, CEIL, REPLACE keep their names: the engine
// registers Oracle versions of them.
// Constructs it cannot translate ((+) outer joins, ROWNUM, CONNECT BY, MERGE)
// raise an error that quotes the statement: nothing else is run in their place.
#include <QSet>
#include <QString>
#include <QStringList>

namespace korva::db {

struct Translation {
    QString text;            // SQLite statement with ? placeholders
    QStringList paramOrder;  // parameter name of each ?, in order
    QSet<QString> quotedNames; // names written between double quotes (case kept)
};

// The database routines the workstation calls (upper case, dotted:
// OWNER.PROCEDURE or OWNER.PACKAGE.ROUTINE), all implemented by the engine.
const QStringList &engineRoutines();

// Names (upper case, dotted) of the routines callable from SQL, and the engine
// function each one becomes.
QString routineFunctionName(const QString &dottedUpper);
bool isEngineRoutine(const QString &dottedUpper);

Translation translateOracleToSqlite(const QString &oracleSql);

} // namespace korva::db
