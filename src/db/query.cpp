/*
 * Runs parameterised SQL through a Connection and writes a ClientDataSet's pending changes back as
 * generated statements. A Query parses its named parameters when the SQL is set and refuses to run
 * until each is bound; open loads the result into the query, exec keeps only the affected-row
 * count. applyUpdates turns changed rows, then deleted rows, into INSERT, UPDATE or DELETE
 * statements, collects each failure, and only afterwards hands the failures to the reconcile
 * handler.
 */
#include "db/query.h"

#include "db/connection.h"
#include "db/sqltext.h"

namespace korva::db {

// Infers a type when bind gets none: an invalid QVariant stays Unknown, a 64-bit integer counts as
// Decimal rather than Integer, and any unlisted type falls back to String.
static FieldType typeOfValue(const QVariant &v)
{
    if (!v.isValid())
        return FieldType::Unknown;
    switch (v.userType()) {
    case QMetaType::QString:
    case QMetaType::QChar: return FieldType::String;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: return FieldType::Integer;
    case QMetaType::LongLong: return FieldType::Decimal;
    case QMetaType::Double:
    case QMetaType::Float: return FieldType::Float;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return FieldType::DateTime;
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::QByteArray: return FieldType::Blob;
    default: return FieldType::String;
    }
}

Query::Query(Connection &connection, const QString &sql) : m_connection(&connection) { setSql(sql); }

void Query::setSql(const QString &sql)
{
    // Setting SQL closes any open result and drops every earlier binding, so binds must come after
    // setSql.
    if (isOpen())
        close();
    m_sql = sql;
    m_params.clear();
    for (const QString &name : sqlParamNames(sql))
        m_params.push_back(Param{name, FieldType::Unknown, {}, false});
}

bool Query::hasParam(const QString &name) const
{
    for (const Param &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Param &Query::param(const QString &name)
{
    for (Param &p : m_params)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p;
    throw ErroBanco(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

Query &Query::bind(const QString &name, const QVariant &value, FieldType type)
{
    Param &p = param(name);
    p.value = value;
    // An explicit type wins; with Unknown it is inferred from the value, so bind("ID", 5) gives
    // Integer and a qint64 value gives Decimal.
    p.type = type != FieldType::Unknown ? type : typeOfValue(value);
    p.assigned = true;
    return *this;
}

Query &Query::bindNull(const QString &name, FieldType type)
{
    Param &p = param(name);
    p.value = QVariant();
    p.type = type;
    p.assigned = true;
    return *this;
}

ResultSet Query::run()
{
    for (const Param &p : m_params)
        if (!p.assigned)
            throw ErroBanco(QStringLiteral("Parâmetro '%1' sem valor").arg(p.name));
    return m_connection->execute(m_sql, m_params);
}

void Query::open()
{
    if (isOpen())
        close();
    // beforeOpen runs before the statement and can still rebind parameters; afterOpen sees the
    // loaded rows.
    if (beforeOpen)
        beforeOpen(*this);
    ResultSet rs = run();
    m_rowsAffected = rs.rowsAffected;
    load(std::move(rs));
    if (afterOpen)
        afterOpen(*this);
}

void Query::exec()
{
    ResultSet rs = run();
    m_rowsAffected = rs.rowsAffected;
}

QVariant Query::scalar()
{
    open();
    // An empty result, or one with no columns, yields an invalid QVariant.
    const QVariant v = isEmpty() || fieldCount() == 0 ? QVariant() : value(0);
    close();
    return v;
}

int ClientDataSet::applyUpdates(int maxErrors)
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // Statements are recorded as they are sent, whether they succeed or not.
    m_lastStatements.clear();
    if (changeCount() == 0)
        return 0;
    if (m_updateTable.isEmpty())
        throw ErroBanco(QStringLiteral("Tabela de atualização não definida"));

    // The error is stored by value as Erro, which drops its derived type, so alterado remembers an
    // ErroRegistroAlterado and the handler below gets one rebuilt.
    struct Refusal {
        Erro erro;
        UpdateKind kind;
        int row; // -1 for deletes
        bool alterado; // no row met the update (ErroRegistroAlterado)
    };
    QVector<Refusal> refusals;

    auto whereClause = [&](const QVector<QVariant> &orig, const QVector<bool> &changed, QVector<Param> &params) {
        QStringList conds;
        for (int i = 0; i < m_fields.size(); ++i) {
            const FieldInfo &f = m_fields[i];
            bool use = false;
            // WhereKeyOnly matches on key fields alone; WhereChanged adds InWhere fields whose
            // value changed; WhereAll uses every InWhere field.
            switch (m_updateMode) {
            case UpdateMode::WhereKeyOnly: use = f.flags & InKey; break;
            case UpdateMode::WhereChanged: use = (f.flags & InKey) || ((f.flags & InWhere) && changed.value(i)); break;
            case UpdateMode::WhereAll: use = f.flags & InWhere; break;
            }
            if (!use)
                continue;
            // A null original becomes IS NULL, because "= NULL" never matches in SQL; other values
            // become OLD_n parameters numbered by the vector's size, after any NEW_n already in
            // it.
            if (isNull(orig[i])) {
                conds << f.name + QStringLiteral(" IS NULL");
            } else {
                const QString p = QStringLiteral("OLD_%1").arg(params.size());
                conds << f.name + QStringLiteral(" = :") + p;
                params.push_back(Param{p, f.type, orig[i], true});
            }
        }
        if (conds.isEmpty())
            throw ErroBanco(QStringLiteral("Não foi possível localizar o registro: nenhuma chave definida"));
        return conds.join(QStringLiteral(" AND "));
    };

    auto send = [&](const QString &sql, const QVector<Param> &params) {
        m_lastStatements << sql;
        const ResultSet rs = m_connection->execute(sql, params);
        // Zero affected rows means the row was not found as read; it is reported as
        // ErroRegistroAlterado, for an insert as well.
        if (rs.rowsAffected == 0)
            throw ErroRegistroAlterado(QStringLiteral("Registro não encontrado ou alterado por outro usuário"));
    };

    for (int r = 0; r < m_rows.size(); ++r) {
        RowState &st = m_rowState[r];
        if (st.change == Change::None)
            continue;
        QVector<Param> params;
        QString sql;
        UpdateKind kind = st.change == Change::Inserted ? UpdateKind::Insert : UpdateKind::Modify;
        try {
            if (kind == UpdateKind::Modify) {
                QStringList sets;
                QVector<bool> changed(m_fields.size());
                for (int i = 0; i < m_fields.size(); ++i) {
                    const QVariant &a = st.original[i];
                    const QVariant &b = m_rows[r][i];
                    changed[i] = isNull(a) != isNull(b) || (!isNull(a) && a != b);
                    if (changed[i] && (m_fields[i].flags & InUpdate)) {
                        // With fields 2 and 5 changed and updatable, the SET uses NEW_0 and NEW_1
                        // and the first WHERE parameter becomes OLD_2, so names never clash.
                        const QString p = QStringLiteral("NEW_%1").arg(params.size());
                        sets << m_fields[i].name + QStringLiteral(" = :") + p;
                        params.push_back(Param{p, m_fields[i].type, b, true});
                    }
                }
                // A row whose only changes are in fields without InUpdate sends nothing and is
                // just marked clean.
                if (sets.isEmpty()) {
                    st = {};
                    continue;
                }
                sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(m_updateTable, sets.join(QStringLiteral(", ")), whereClause(st.original, changed, params));
                if (!m_condicao.isEmpty())
                    sql += QStringLiteral(" AND (%1)").arg(m_condicao);
            } else {
                QStringList cols, vals;
                for (int i = 0; i < m_fields.size(); ++i) {
                    // An insert lists only InUpdate fields that hold a value, so null columns are
                    // omitted and get the table's defaults.
                    if (!(m_fields[i].flags & InUpdate) || isNull(m_rows[r][i]))
                        continue;
                    const QString p = QStringLiteral("NEW_%1").arg(params.size());
                    cols << m_fields[i].name;
                    vals << u':' + p;
                    params.push_back(Param{p, m_fields[i].type, m_rows[r][i], true});
                }
                sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(m_updateTable, cols.join(QStringLiteral(", ")), vals.join(QStringLiteral(", ")));
            }
            send(sql, params);
            st = {};
        } catch (const Erro &e) {
            refusals.push_back({e, kind, r, dynamic_cast<const ErroRegistroAlterado *>(&e) != nullptr});
            // A negative maxErrors never stops the loop; with 0 the first refusal ends the row
            // loop, with 2 the third. Deletes are still attempted after this.
            if (maxErrors >= 0 && refusals.size() > maxErrors)
                break;
        }
    }
    // Deletes run from last to first so removeAt(d) never shifts an entry not yet processed; the
    // all-false changed vector makes WhereChanged match on key fields alone.
    for (int d = int(m_deleted.size()) - 1; d >= 0; --d) {
        QVector<Param> params;
        try {
            const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                                    .arg(m_updateTable, whereClause(m_deleted[d], QVector<bool>(m_fields.size()), params));
            send(sql, params);
            m_deleted.removeAt(d);
        } catch (const Erro &e) {
            refusals.push_back({e, UpdateKind::Delete, -1, dynamic_cast<const ErroRegistroAlterado *>(&e) != nullptr});
        }
    }

    if (!m_lastStatements.isEmpty() && afterApplyUpdates)
        afterApplyUpdates(*this);

    for (const Refusal &ref : refusals) {
        // The action defaults to Skip, which leaves the refused row's pending change, or the
        // refused delete, in place for a later call.
        ReconcileAction action = ReconcileAction::Skip;
        if (onReconcileError) {
            if (ref.alterado)
                onReconcileError(*this, ErroRegistroAlterado(ref.erro.mensagem()), ref.kind, action);
            else
                onReconcileError(*this, ref.erro, ref.kind, action);
        }
        // Cancel restores a modified row's original values and clears its change mark; an inserted
        // row keeps its values but is no longer pending, and a refused delete is left untouched.
        if (action == ReconcileAction::Cancel && ref.row >= 0 && ref.row < m_rows.size()) {
            RowState &st = m_rowState[ref.row];
            if (st.change == Change::Modified)
                m_rows[ref.row] = st.original;
            st = {};
        } else if (action == ReconcileAction::Abort) {
            // Abort stops handing out the remaining refusals; the return value still counts every
            // refusal.
            break;
        }
    }
    return int(refusals.size());
}

} // namespace korva::db
