/*
 * Opens, closes and runs statements on one Qt SQL connection registered under a name unique to the
 * object, choosing the engine from the server name. open registers the driver, and for "sqlite:"
 * also builds an EmbeddedEngine on the raw sqlite3 handle, then runs afterConnect; close tears
 * both down. Transactions and statements go to the embedded engine when one exists and to Qt's
 * driver otherwise. Every statement is counted, passed to the statement hook, rewritten by the
 * bind planner and, with a time hook set, timed.
 */
#include "db/connection.h"

#include "db/embedded/diarios.h"
#include "db/embedded/engine.h"
#include "db/erros.h"
#include "platform/qtcompat.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace korva::db {

// Shared by all connections and atomic, so each object gets its own registration name (korva_0,
// korva_1 ...).
static QAtomicInt g_counter;

// Prefixes are compared case-insensitively after trimming: " SQLite:/dados" is Embedded, and an
// empty name falls to Oracle.
Engine engineOf(const QString &serverName)
{
    const QString s = serverName.trimmed();
    if (s.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive))
        return Engine::Embedded;
    if (s.startsWith(QLatin1String("odbc:"), Qt::CaseInsensitive))
        return Engine::Odbc;
    return Engine::Oracle;
}

Connection::Connection() : m_name(QStringLiteral("korva_%1").arg(g_counter.fetchAndAddRelaxed(1))) {}

Connection::~Connection() { close(); }

// Only the server name, credentials and extra parameters are copied: not the driver, hooks or open
// state.
void Connection::copyParamsFrom(const Connection &other)
{
    m_database = other.m_database;
    m_user = other.m_user;
    m_password = other.m_password;
    m_params = other.m_params;
}

Engine Connection::engine() const { return engineOf(m_database); }

QSqlDatabase Connection::sqlDatabase() const { return QSqlDatabase::database(m_name, false); }

bool Connection::isOpen() const { return QSqlDatabase::contains(m_name) && sqlDatabase().isOpen(); }

void Connection::open()
{
    // Closing first lets open run again on an open connection under the same registration name.
    close();
    const Engine e = engine();
    const QString target = m_database.trimmed();
    {
        QSqlDatabase db;
        if (e == Engine::Embedded) {
            // mid(7) drops "sqlite:"; the folder must exist and hold main.db.
            const QString folder = target.mid(7);
            if (folder.isEmpty() || !QFileInfo(folder).isDir()
                || !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("main.db"))))
                throw ErroBanco(QStringLiteral("Banco de dados local não encontrado em \"%1\". Crie-o com a ferramenta korva-db.")
                                    .arg(resumoParaMensagem(folder)));
            removeDiariosOrfaos(folder);
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(QDir(folder).filePath(QStringLiteral("main.db")));
        } else {
            // An explicit Qt driver wins over the engine's; mid(5) drops "odbc:" to leave the data
            // source name.
            const QString driver = !m_qtDriver.isEmpty() ? m_qtDriver
                : e == Engine::Odbc                         ? QStringLiteral("QODBC")
                                                            : QStringLiteral("QOCI");
            if (!QSqlDatabase::isDriverAvailable(driver))
                throw ErroBanco(QStringLiteral("Driver de banco de dados %1 não instalado nesta estação.").arg(driver));
            db = QSqlDatabase::addDatabase(driver, m_name);
            db.setDatabaseName(e == Engine::Odbc ? target.mid(5) : target);
            db.setUserName(m_user);
            db.setPassword(m_password);
            // Numeric columns arrive as doubles; typeOfQtField then tells integers from decimals
            // by precision and length.
            db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        }
        if (!db.open()) {
            const QString msg = db.lastError().text();
            // The handle is released before removeDatabase so no copy of the connection is still
            // in use when it is removed.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw ErroBanco(msg);
        }
        if (e == Engine::Embedded) {
            QVariant handle = db.driver()->handle();
            // The handle is read as sqlite3* only when its type name says so; otherwise raw stays
            // null and opening fails below.
            sqlite3 *raw = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                ? *static_cast<sqlite3 **>(handle.data())
                : nullptr;
            try {
                if (!raw)
                    throw ErroBanco(QStringLiteral("Driver SQLite sem acesso ao banco local"));
                m_embedded = std::make_unique<EmbeddedEngine>(*this, raw, target.mid(7), m_user, m_password);
            } catch (...) {
                m_embedded.reset();
                db.close();
                db = QSqlDatabase();
                QSqlDatabase::removeDatabase(m_name);
                throw;
            }
        }
    }
    // A failing afterConnect closes the connection, so open ends either connected with the hook
    // run or closed.
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Connection::close()
{
    // The embedded engine goes before the Qt connection it works on.
    m_embedded.reset();
    m_inTransaction = false;
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

void Connection::startTransaction()
{
    if (!isOpen())
        throw ErroBanco(QStringLiteral("Conexão com o banco de dados fechada"));
    if (m_embedded)
        m_embedded->begin();
    else if (!sqlDatabase().transaction())
        throw ErroBanco(sqlDatabase().lastError().text());
    // Set only after the engine or driver accepted the begin.
    m_inTransaction = true;
}

void Connection::commit()
{
    if (m_embedded)
        m_embedded->commit();
    else if (!sqlDatabase().commit())
        throw ErroBanco(sqlDatabase().lastError().text());
    m_inTransaction = false;
}

void Connection::rollback()
{
    if (m_embedded)
        m_embedded->rollback();
    else
        sqlDatabase().rollback();
    // The flag is cleared whatever the driver reported.
    m_inTransaction = false;
}

ResultSet Connection::execute(const QString &sql, const QVector<Param> &params)
{
    if (!isOpen())
        throw ErroBanco(QStringLiteral("Conexão com o banco de dados fechada"));
    // Counted and passed to the hook before planning, so a hook that throws still counts the
    // statement and stops it before any engine sees it.
    ++m_statements;
    if (m_hook)
        m_hook(sql);
    // Sent as Qt's Oracle driver needs it: no name twice inside a block.
    const BoundStatement s = m_binds.plan(sql, params);
    if (!m_timeHook)
        return m_embedded ? m_embedded->execute(s.sql, s.params) : executeQt(s.sql, s.params);
    QElapsedTimer relogio;
    relogio.start();
    ResultSet rs = m_embedded ? m_embedded->execute(s.sql, s.params) : executeQt(s.sql, s.params);
    // The hook gets the caller's SQL, not the rewritten text, and a time covering only the engine
    // call.
    m_timeHook(sql, relogio.nsecsElapsed());
    return rs;
}

static FieldType typeOfQtField(const QSqlField &f)
{
    switch (compat::tipoDoCampo(f)) {
    case QMetaType::QString: return FieldType::String;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: return FieldType::DateTime;
    case QMetaType::QByteArray: return FieldType::Blob;
    case QMetaType::Bool: return FieldType::Boolean;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char: return FieldType::Integer;
    case QMetaType::LongLong: return FieldType::Decimal;
    case QMetaType::Double:
        // A double with precision 0 and a known length is an integral NUMBER: length 8 gives
        // Integer, length 10 Decimal.
        if (f.precision() == 0 && f.length() > 0)
            return f.length() <= 8 ? FieldType::Integer : FieldType::Decimal;
        return FieldType::Float;
    default: return FieldType::String;
    }
}

// Oracle and ODBC: Qt's driver runs the statement as written, binds by name.
ResultSet Connection::executeQt(const QString &sql, const QVector<Param> &params)
{
    QSqlQuery q(sqlDatabase());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroBanco(q.lastError().text());
    for (const Param &p : params) {
        QVariant v = p.value;
        if (p.type == FieldType::DateTime && !isNull(v))
            v = asDateTime(v);
        // Empty strings are bound as NULL, as Oracle stores them.
        if (v.userType() == QMetaType::QString && v.toString().isEmpty())
            v = QVariant();
        q.bindValue(u':' + p.name, v);
    }
    if (!q.exec())
        throw ErroBanco(q.lastError().text());
    ResultSet rs;
    rs.rowsAffected = q.numRowsAffected();
    if (q.isSelect()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            rs.fields.push_back(FieldInfo{rec.fieldName(i), typeOfQtField(rec.field(i))});
        while (q.next()) {
            QVector<QVariant> row(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                row[i] = q.isNull(i) ? QVariant() : q.value(i);
            rs.rows.push_back(std::move(row));
        }
        // For SELECTs rowsAffected is -1, NULL columns hold an invalid QVariant and repeated
        // column names are made unique.
        rs.rowsAffected = -1;
        makeDisplayNamesUnique(rs.fields);
    }
    return rs;
}

} // namespace korva::db
