/*
 * Builds the embedded database's files and writes its credentials straight through SQLite, without
 * the engine's own connection. RawDb opens main.db in a folder, or an in-memory database when the
 * folder is empty, and attaches one file per schema that EmbeddedEngine::schemas lists.
 * runSchemaScripts then fills all of them in one transaction from scripts compiled in as Qt
 * resources. createEmbeddedDatabase and schemaColumns both use that pair, the latter on a
 * throwaway in-memory copy.
 */
#include "db/embedded/setup.h"

#include "db/embedded/engine.h"
#include "db/erros.h"
#include "platform/arquivos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sqlite3.h>

// Resources of a static library must be registered outside any namespace.
static void initSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace korva::db {

namespace {

// The folder's files, or (empty folder) a database in memory.
class RawDb {
public:
    explicit RawDb(const QString &folder)
    {
        const QString memory = QStringLiteral(":memory:");
        // With an empty folder, every open, including each ATTACH below, uses ":memory:", so each
        // schema gets its own separate in-memory database that lasts only as long as this handle.
        const QByteArray path = folder.isEmpty() ? memory.toUtf8() : QDir(folder).filePath(QStringLiteral("main.db")).toUtf8();
        if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw ErroBanco(QStringLiteral("Não foi possível abrir %1").arg(QString::fromUtf8(path)));
        // Each schema is attached under its own name, so scripts can address tables as
        // SCHEMA.TABLE; single quotes in the path are doubled so the ATTACH literal stays intact.
        for (const QString &schema : EmbeddedEngine::schemas())
            exec(QStringLiteral("ATTACH DATABASE '%1' AS %2")
                     .arg(folder.isEmpty() ? memory
                                           : QDir(folder).filePath(EmbeddedEngine::schemaFile(schema)).replace(u'\'', QLatin1String("''")),
                          schema));
    }
    sqlite3 *handle() const { return m_db; }
    ~RawDb() { sqlite3_close_v2(m_db); }

    void exec(const QString &sql)
    {
        char *err = nullptr;
        // sqlite3_exec runs every statement in the text in turn, which lets a whole schema script
        // go through in one call; its allocated error text is copied and freed before throwing.
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(err);
            sqlite3_free(err);
            throw ErroBanco(msg);
        }
    }

    // Binds values to the ? markers by position, the first value to marker 1; SQLITE_TRANSIENT
    // makes SQLite copy each text, so the temporary UTF-8 buffer can go right after binding. A
    // single step that must end in SQLITE_DONE suits only statements that return no rows.
    void execBound(const char *sql, const QStringList &values)
    {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw ErroBanco(QString::fromUtf8(sqlite3_errmsg(m_db)));
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray b = values[i].toUtf8();
            sqlite3_bind_text(stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw ErroBanco(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }

private:
    sqlite3 *m_db = nullptr;
};

QString script(const QString &name)
{
    // Scripts come from the Qt resource tree, so initSchemaResources must have run before this is
    // called.
    QFile f(QStringLiteral(":/korva/schema/%1.sql").arg(name));
    if (!f.open(QIODevice::ReadOnly))
        throw ErroBanco(QStringLiteral("Script do esquema %1 não encontrado").arg(name));
    return QString::fromUtf8(f.readAll());
}

// Runs the schema scripts on db.
void runSchemaScripts(RawDb &db)
{
    initSchemaResources();
    // One transaction covers every attached file; if a statement throws, COMMIT is never reached
    // and closing the handle in RawDb's destructor rolls the open transaction back.
    db.exec(QStringLiteral("BEGIN"));
    // Every file keeps its schema's sequences (declared in the schema's script),
    // so a row written alone commits one file.
    for (const QString &schema : QStringList{QStringLiteral("main")} + EmbeddedEngine::schemas())
        db.exec(QStringLiteral("CREATE TABLE %1.SEQUENCIAS (NOME VARCHAR2(80) PRIMARY KEY, VALOR NUMBER(18) NOT NULL DEFAULT 0, "
                               "INCREMENTO NUMBER(18) NOT NULL DEFAULT 1)")
                    .arg(schema));
    // The main script runs first, then the schema scripts, which are looked up by lower-cased
    // schema name.
    db.exec(script(QStringLiteral("main")));
    for (const QString &schema : EmbeddedEngine::schemas())
        db.exec(script(schema.toLower()));
    db.exec(QStringLiteral("COMMIT"));
}

} // namespace

void createEmbeddedDatabase(const QString &folder)
{
    // An existing main.db stops the call before any folder or file is touched.
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("main.db"))))
        throw ErroBanco(QStringLiteral("Já existe um banco de dados em %1").arg(folder));
    if (!QDir().mkpath(folder))
        throw ErroBanco(QStringLiteral("Não foi possível criar a pasta %1").arg(folder));
    // Owner-only from the start; SQLite gives its journals the same permissions.
    QStringList arquivos{QStringLiteral("main.db")};
    for (const QString &schema : EmbeddedEngine::schemas())
        arquivos << EmbeddedEngine::schemaFile(schema);
    // Each file is first created empty with owner-only permissions, so SQLite opens existing files
    // instead of creating them with default permissions.
    for (const QString &arquivo : arquivos)
        if (!platform::criaArquivoPrivado(QDir(folder).filePath(arquivo)))
            throw ErroBanco(QStringLiteral("Não foi possível criar o arquivo %1 em %2").arg(arquivo, folder));
    RawDb db(folder);
    runSchemaScripts(db);
}

QMap<QString, QStringList> schemaColumns()
{
    // An empty folder name gives an in-memory database, so the columns come from running the
    // scripts, not from any database on disk.
    RawDb db{QString()};
    runSchemaScripts(db);
    QMap<QString, QStringList> out;
    for (const QString &schema : EmbeddedEngine::schemas()) {
        const QByteArray sql = QStringLiteral("SELECT UPPER(M.name), UPPER(C.name) FROM %1.sqlite_master M "
                                              "JOIN pragma_table_info(M.name, '%1') C "
                                              "WHERE M.type IN ('table', 'view') AND M.name <> 'SEQUENCIAS' ORDER BY M.name, C.cid")
                                   .arg(schema)
                                   .toUtf8();
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw ErroBanco(QString::fromUtf8(sqlite3_errmsg(db.handle())));
        // Keys are the schema name, a dot and the upper-cased table name, so a table declared as
        // lote in schema S gives key S.LOTE with its upper-cased column names.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out[schema + u'.' + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)))]
                << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
        sqlite3_finalize(stmt);
    }
    return out;
}

void setDatabaseUser(const QString &folder, const QString &user, const QString &password)
{
    // A fresh salt on each call means setting the same password twice stores two different hashes.
    const QByteArray salt = EmbeddedEngine::newSalt();
    // INSERT OR REPLACE replaces a row that clashes on a unique column instead of failing; the
    // name is trimmed and upper-cased first, so " op1 " and "OP1" are written as the same name.
    RawDb(folder).execBound("INSERT OR REPLACE INTO main.USUARIOS_BANCO (USERNAME, SALT, SENHA_HASH, BLOQUEADO) VALUES (?, ?, ?, 0)",
                            {user.trimmed().toUpper(), QString::fromLatin1(salt), EmbeddedEngine::hashPassword(password, salt)});
}

void setDatabaseRole(const QString &folder, const QString &role, const QString &password)
{
    const QByteArray salt = EmbeddedEngine::newSalt();
    RawDb(folder).execBound("INSERT OR REPLACE INTO main.PAPEIS_BANCO (PAPEL, SALT, SENHA_HASH) VALUES (?, ?, ?)",
                            {role.trimmed().toUpper(), QString::fromLatin1(salt), EmbeddedEngine::hashPassword(password, salt)});
}

QString newRolePassword()
{
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Starts with a letter: Oracle reads an unquoted password as a name.
    QString s(QLatin1Char(chars[QRandomGenerator::system()->bounded(26)]));
    // The first character comes from the 26 letters, then indices 1 to 28 draw from all 36
    // characters, giving 29 in total.
    for (int i = 1; i < 29; ++i)
        s += QLatin1Char(chars[QRandomGenerator::system()->bounded(36)]);
    return s;
}

} // namespace korva::db
