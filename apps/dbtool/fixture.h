#pragma once
// Writes rows into an embedded database: the demo day, long histories and the
// exact rows a test needs. It logs in like the workstation (user and role)
// and writes through the data layer, in Oracle's dialect.
#include "db/connection.h"
#include "db/query.h"

#include <QDate>
#include <QVariantMap>

namespace korva::dbtool {

struct Credenciais {
    QString usuario = QStringLiteral("KORVA");
    QString senha;
    QString senhaPapel;
};

class Fixture {
public:
    // Creates a new database in folder (user, password and role) and opens it.
    static Credenciais criarBanco(const QString &folder, Credenciais cred = {});

    Fixture(const QString &folder, const Credenciais &cred);

    db::Connection &conexao() { return m_conn; }
    QString pasta() const { return m_folder; }
    const Credenciais &credenciais() const { return m_cred; }

    // One row; values keyed by column name. QDate/QDateTime values are dates.
    void insert(const QString &table, const QVariantMap &values);
    // UPDATE table SET values WHERE key = keyValue.
    void update(const QString &table, const QString &keyColumn, const QVariant &keyValue, const QVariantMap &values);
    void exec(const QString &sql, const QVariantMap &binds = {});
    QVariant scalar(const QString &sql, const QVariantMap &binds = {});
    qint64 nextVal(const QString &sequence);

    void begin() { m_conn.startTransaction(); }
    void commit() { m_conn.commit(); }

    // The connection text the host hands the library for this database.
    QString textoConexao(int empresa) const;

private:
    QString m_folder;
    Credenciais m_cred;
    db::Connection m_conn;
};

} // namespace korva::dbtool
