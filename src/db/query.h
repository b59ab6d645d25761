#pragma once
// A statement with named, typed parameters. The same name may appear several
// times in the text; it is one parameter. Results are kept in memory.
#include "db/rowset.h"

namespace korva::db {

class Connection;

class Query : public RowSet {
public:
    explicit Query(Connection &connection, const QString &sql = {});

    Connection &connection() const { return *m_connection; }
    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }

    const QVector<Param> &params() const { return m_params; }
    bool hasParam(const QString &name) const;
    // Throws "Parâmetro '<name>' não encontrado" when the statement lacks it.
    Param &param(const QString &name);
    // Sets a value; the type follows the value unless one is given.
    Query &bind(const QString &name, const QVariant &value, FieldType type = FieldType::Unknown);
    Query &bindNull(const QString &name, FieldType type);

    void open();      // runs the statement and keeps its rows
    void exec();      // runs a statement without rows (DML, blocks)
    qint64 rowsAffected() const { return m_rowsAffected; }

    // The first column of the first row, or null when there is no row.
    QVariant scalar();

protected:
    ResultSet run();

    Connection *m_connection;
    QString m_sql;
    QVector<Param> m_params;
    qint64 m_rowsAffected = -1;
};

// The provider of a client dataset: changes go back to one table, keyed.
class ClientDataSet : public Query {
public:
    enum class UpdateMode { WhereAll, WhereChanged, WhereKeyOnly };
    enum class UpdateKind { Modify, Insert, Delete };
    enum class ReconcileAction { Skip, Cancel, Abort };

    using Query::Query;

    void setUpdateTable(const QString &table) { m_updateTable = table; }
    // An extra condition every UPDATE of a row must meet (SQL over the table's
    // columns, chosen by the code); a row that no longer meets it is refused
    // with ErroRegistroAlterado.
    void setCondicaoAtualizacao(const QString &condicao) { m_condicao = condicao; }
    void setUpdateMode(UpdateMode m) { m_updateMode = m; }

    // After the changes were sent (not called when there was nothing to send).
    std::function<void(ClientDataSet &)> afterApplyUpdates;
    // For each change the database refused; reported after afterApplyUpdates.
    std::function<void(ClientDataSet &, const Erro &, UpdateKind, ReconcileAction &)> onReconcileError;

    // Sends the change log row by row; returns the number of refused changes.
    int applyUpdates(int maxErrors = -1);

    // The statements the last applyUpdates sent (for tests and logs).
    const QStringList &lastStatements() const { return m_lastStatements; }

private:
    QString m_updateTable;
    QString m_condicao;
    UpdateMode m_updateMode = UpdateMode::WhereKeyOnly;
    QStringList m_lastStatements;
};

} // namespace korva::db
