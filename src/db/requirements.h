#pragma once
// What the plant's database must hold for the station, in one place, and its
// check through Oracle's data dictionary (ALL_TAB_COLUMNS, ALL_SEQUENCES,
// ALL_PROCEDURES, ALL_INDEXES, USER_ROLE_PRIVS), which the embedded engine
// also answers. The Oracle DDL of the indexes and the routines' signatures
// are shipped in docs/oracle/.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace korva::db {

class Connection;

// An index a statement of the station relies on to stay fast.
struct RequiredIndex {
    QString owner, name, table;
    QString columns; // Oracle's spelling: "ID_ENDERECO_ALMOXARIFADO, NVL(PESO1, 0)"
    QString reason;  // what gets slow without it (Portuguese)

    QString oracleDdl() const; // CREATE INDEX owner.name ON owner.table (columns);
};

const QVector<RequiredIndex> &requiredIndexes();
// OWNER.SEQUENCE of the sequences the station's statements draw from.
const QStringList &requiredSequences();
// The role the station enables with its password.
QString requiredRole();
// OWNER.TABLE -> columns: the tables and views the station reads and writes,
// as the schema scripts of the embedded engine declare them.
QMap<QString, QStringList> requiredColumns();

struct CheckedItem {
    QString kind;  // "tabela", "coluna", "sequência", "pacote", "rotina", "índice", "papel"
    QString name;
    bool present = false;
    QString note;  // for a missing index, why it matters
};

// Reads the dictionary through the connection (already logged in, role set).
QVector<CheckedItem> checkDatabase(Connection &connection);

} // namespace korva::db
