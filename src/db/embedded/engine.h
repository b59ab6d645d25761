#pragma once
// The embedded engine: the stand-in for the plant's Oracle database. One
// SQLite file per KORVA schema (its tables and its sequences), attached to
// one connection, plus "main.db" (database users, roles and DUAL).
// Statements arrive in Oracle's dialect and go through the adapter; anonymous
// PL/SQL blocks run through a small interpreter; the database routines are
// implemented in routines.cpp.
#include "db/embedded/adapter.h"
#include "db/resultset.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace korva::db {

class Connection;

class EmbeddedEngine {
public:
    static const QStringList &schemas(); // KORVA, KORVA_PEC, ...
    static QString schemaFile(const QString &schema); // file name inside the folder

    // Opens the folder's files on the connection's SQLite handle and checks the
    // user's password. Throws ErroBanco with the engine's message.
    EmbeddedEngine(Connection &owner, sqlite3 *db, const QString &folder, const QString &user, const QString &password);
    ~EmbeddedEngine();

    ResultSet execute(const QString &sql, const QVector<Param> &params);

    void begin();
    void commit();
    void rollback();

    // Session state kept per connection, as Oracle keeps it per session.
    QString userName() const { return m_user; }
    double empresa() const { return m_empresa; }
    void setEmpresa(double e) { m_empresa = e; }
    bool roleEnabled() const { return m_roleEnabled; }
    QString folder() const { return m_folder; }

    // How long a statement waits for another connection's lock before it
    // gives up with ErroBancoOcupado (tests shorten it).
    static void setLimiteEsperaMs(int ms);
    static int limiteEsperaMs();

    // Server clock: the machine's clock shifted by a skew (tests move it).
    QDateTime serverNow() const;
    static void setClockSkewSeconds(qint64 seconds);

    // A sequence lives in its schema's file, beside the rows that take its
    // values: a row written alone then commits one file, not several.
    qint64 nextSequenceValue(const QString &sequence, bool advance);
    QString sequenceTable(const QString &name) const;

    // Runs an SQLite statement directly (used by routines and the PL/SQL
    // interpreter); values bind to ? in order.
    ResultSet runNative(const QString &sqliteSql, const QVariantList &values);

    // Runs an Oracle statement (not a block) with named parameters.
    ResultSet runStatement(const QString &oracleSql, const QVector<Param> &params);

    Connection &owner() { return m_owner; }

    // Password hashing shared with the database tool.
    static QString hashPassword(const QString &password, const QByteArray &salt);
    static QByteArray newSalt();

private:
    static int aoOcupado(void *engine, int tentativas);
    ResultSet executeUmaVez(const QString &sql, const QVector<Param> &params);
    ResultSet executeComTrava(const QString &sql, const QVector<Param> &params);
    void avisaEspera(int segundos);
    class Espera {
    public:
        explicit Espera(EmbeddedEngine &e);
        ~Espera();

    private:
        EmbeddedEngine &m_e;
    };
    void abrir(const QString &folder, const QString &password);
    void createDictionaryViews();
    void finalizaComandos();
    void setRole(const QString &sql);
    sqlite3_stmt *prepare(const QString &sqliteSql);
    ResultSet step(sqlite3_stmt *stmt, const QSet<QString> &quotedNames);
    void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value, FieldType type);
    void check(int rc, const QString &context = {});

    Connection &m_owner;
    sqlite3 *m_db;
    QString m_folder;
    QString m_user;
    double m_empresa = 0;
    bool m_roleEnabled = false;
    QSet<QString> m_schemasWithSequences;
    QHash<QString, Translation> m_translations;
    QHash<QString, sqlite3_stmt *> m_statements;
    QSet<QString> m_blocksChecked;
    bool m_dictionaryViews = false;
    QElapsedTimer m_espera;      // running while a statement waits for a lock
    int m_segundosAvisados = -1;
    int m_esperasAbertas = 0;
};

// Without an engine only the pure functions (NVL, DECODE, ...) are registered.
void registerOracleFunctions(sqlite3 *db, EmbeddedEngine *engine);
void registerEngineRoutines(sqlite3 *db, EmbeddedEngine *engine);
// Runs a procedure of the engine by its dotted upper-case name.
void callEngineProcedure(EmbeddedEngine &engine, const QString &dottedUpper, const QVariantList &args);
// Runs an anonymous block (BEGIN ... END;) with named parameters.
void runPlSqlBlock(EmbeddedEngine &engine, const QString &block, const QVector<Param> &params);

} // namespace korva::db
