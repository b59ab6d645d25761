#pragma once
// The database connection of the data layer. The engine follows the server
// name: "sqlite:<folder>" is the embedded engine, "odbc:<dsn>" Qt's ODBC
// driver, anything else an Oracle net service name through Qt's OCI driver.
#include "db/binds.h"
#include "db/resultset.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

namespace korva::db {

enum class Engine { Embedded, Oracle, Odbc };

class EmbeddedEngine;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void setDatabase(const QString &database) { m_database = database; }
    void setUserName(const QString &user) { m_user = user; }
    void setPassword(const QString &password) { m_password = password; }
    QString database() const { return m_database; }
    QString userName() const { return m_user; }
    QString password() const { return m_password; }

    // Extra connection parameters ("DEFAULT COMPANY" ...), names compared in upper case.
    void setParam(const QString &name, const QString &value) { m_params.insert(name.toUpper(), value); }
    QString param(const QString &name) const { return m_params.value(name.toUpper()); }
    void copyParamsFrom(const Connection &other);

    // Runs after every successful open, before open() returns.
    std::function<void(Connection &)> afterConnect;

    // Called while a statement waits for a lock another connection holds
    // (seconds waited so far, once a second), and with -1 when the wait is
    // over, so the screen can show that it waits instead of looking frozen.
    std::function<void(int segundos)> aoEsperarBloqueio;

    void open();
    void close();
    bool isOpen() const;
    Engine engine() const;

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Runs one statement with its parameters; SELECTs return their rows.
    ResultSet execute(const QString &sql, const QVector<Param> &params);

    // Test and benchmark hooks: called before every statement the layer sends
    // (it may throw to simulate a failure), and a count of statements sent.
    void setStatementHook(std::function<void(const QString &sql)> hook) { m_hook = std::move(hook); }
    quint64 statementCount() const { return m_statements; }
    // Benchmark hook: called after every statement that ran, with its time.
    void setStatementTimeHook(std::function<void(const QString &sql, qint64 nanoseconds)> hook) { m_timeHook = std::move(hook); }

    // The Qt SQL driver of the server engines (QOCI, or QODBC for "odbc:");
    // tests run that path on Qt's SQLite driver, the database name then
    // being the file.
    void setQtDriver(const QString &driver) { m_qtDriver = driver; }

    EmbeddedEngine *embedded() const { return m_embedded.get(); }
    QSqlDatabase sqlDatabase() const;

    // Used by the embedded engine when a PL/SQL block commits by itself.
    void markTransactionEnded() { m_inTransaction = false; }

private:
    ResultSet executeQt(const QString &sql, const QVector<Param> &params);

    QString m_name;
    QString m_database, m_user, m_password, m_qtDriver;
    QHash<QString, QString> m_params;
    bool m_inTransaction = false;
    std::unique_ptr<EmbeddedEngine> m_embedded;
    std::function<void(const QString &)> m_hook;
    std::function<void(const QString &, qint64)> m_timeHook;
    quint64 m_statements = 0;
    BindPlanner m_binds;
};

Engine engineOf(const QString &serverName);

} // namespace korva::db
