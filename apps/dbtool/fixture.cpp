/*
 * Creates an embedded database with a login user and the KORVA_USER role, then writes and reads
 * rows through one open connection. Every value is sent as a named bind parameter, and its field
 * type is chosen by toParams from the value's Qt type. The constructor has to run, opening the
 * connection and enabling the role, before insert, update, exec, scalar or nextVal can be used.
 */
#include "dbtool/fixture.h"

#include "db/embedded/setup.h"
#include "db/erros.h"
#include "db/sqltext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>

namespace korva::dbtool {

static QString randomPassword()
{
    // The alphabet leaves out l, 0 and 1; sizeof counts the terminating NUL, so the bound is one
    // less than sizeof to keep that NUL from being picked.
    static const char chars[] = "abcdefghijkmnopqrstuvwxyz23456789";
    QString s;
    for (int i = 0; i < 12; ++i)
        s += QLatin1Char(chars[QRandomGenerator::system()->bounded(int(sizeof chars) - 1)]);
    return s;
}

Credenciais Fixture::criarBanco(const QString &folder, Credenciais cred)
{
    // Empty passwords are generated here, so the caller must keep the returned Credenciais,
    // because the one passed in does not hold the new passwords.
    if (cred.senha.isEmpty())
        cred.senha = randomPassword();
    if (cred.senhaPapel.isEmpty())
        cred.senhaPapel = db::newRolePassword();
    db::createEmbeddedDatabase(folder);
    db::setDatabaseUser(folder, cred.usuario, cred.senha);
    db::setDatabaseRole(folder, QStringLiteral("KORVA_USER"), cred.senhaPapel);
    return cred;
}

Fixture::Fixture(const QString &folder, const Credenciais &cred) : m_folder(folder), m_cred(cred)
{
    m_conn.setDatabase(QStringLiteral("sqlite:") + folder);
    m_conn.setUserName(cred.usuario);
    m_conn.setPassword(cred.senha);
    m_conn.open();
    // The role is enabled right after login, using the role password, so every later statement
    // runs with KORVA_USER's rights.
    db::Query role(m_conn, db::setRoleStatement(QStringLiteral("KORVA_USER"), cred.senhaPapel));
    role.exec();
}

static QVector<db::Param> toParams(const QVariantMap &values)
{
    QVector<db::Param> params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // QDate and QDateTime map to DateTime and QString to String; any other valid value, such
        // as an int or a double, is sent as Float (5 goes as Float 5); a null QVariant stays
        // Unknown.
        db::FieldType t = db::FieldType::Unknown;
        const int id = it.value().userType();
        if (id == QMetaType::QDate || id == QMetaType::QDateTime)
            t = db::FieldType::DateTime;
        else if (id == QMetaType::QString)
            t = db::FieldType::String;
        else if (it.value().isValid())
            t = db::FieldType::Float;
        params.push_back(db::Param{it.key(), t, it.value(), true});
    }
    return params;
}

void Fixture::insert(const QString &table, const QVariantMap &values)
{
    QStringList cols, binds;
    // QVariantMap iterates in key order, so cols and binds line up. Keys are pasted into the SQL
    // text as column names, so they must be real column identifiers.
    for (auto it = values.begin(); it != values.end(); ++it) {
        cols << it.key();
        binds << u':' + it.key();
    }
    m_conn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(u','), binds.join(u',')),
                   toParams(values));
}

void Fixture::update(const QString &table, const QString &keyColumn, const QVariant &keyValue, const QVariantMap &values)
{
    QStringList sets;
    for (auto it = values.begin(); it != values.end(); ++it)
        sets << it.key() + QStringLiteral(" = :") + it.key();
    QVariantMap all = values;
    // The key travels as bind CHAVE_FIXTURE; a values entry with that same name would be replaced
    // by the key.
    all.insert(QStringLiteral("CHAVE_FIXTURE"), keyValue);
    m_conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :CHAVE_FIXTURE").arg(table, sets.join(u','), keyColumn),
                   toParams(all));
}

void Fixture::exec(const QString &sql, const QVariantMap &binds) { m_conn.execute(sql, toParams(binds)); }

QVariant Fixture::scalar(const QString &sql, const QVariantMap &binds)
{
    const db::ResultSet rs = m_conn.execute(sql, toParams(binds));
    // A query with no rows gives an invalid QVariant, which nextVal turns into 0.
    return rs.rows.isEmpty() ? QVariant() : rs.rows[0].value(0);
}

qint64 Fixture::nextVal(const QString &sequence)
{
    return scalar(QStringLiteral("SELECT %1.NEXTVAL FROM DUAL").arg(sequence)).toLongLong();
}

QString Fixture::textoConexao(int empresa) const
{
    return QStringLiteral("SERVER NAME=sqlite:%1\nUSER NAME=%2\nPASSWORD=%3\nDEFAULT COMPANY=%4\n")
        .arg(m_folder, m_cred.usuario, m_cred.senha)
        .arg(empresa);
}

} // namespace korva::dbtool
