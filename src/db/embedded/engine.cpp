#include "db/embedded/engine.h"

#include "db/binds.h"
#include "db/connection.h"
#include "db/erros.h"
#include "db/sqltext.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>
#include <sqlite3.h>

namespace korva::db {

namespace {
// Seconds added to the local clock by serverNow(), shared by every engine in the process.
qint64 g_clockSkew = 0;
// Lock-wait limit in ms, shared by every engine: both the busy handler and execute()'s retry loop
// stop at it, and check() quotes it in seconds (60000 -> 60 s).
int g_limiteEsperaMs = 60000;
// Page cache per attached file, KiB (see abrir()).
constexpr int cachePaginasKiB = 512;

QString sqliteMessage(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }
} // namespace

const QStringList &EmbeddedEngine::schemas()
{
    // Each name is attached under that same name from the file schemaFile() gives, e.g. KORVA_PEC
    // -> korva_pec.db, in this order.
    static const QStringList s = {QStringLiteral("KORVA"),     QStringLiteral("KORVA_PEC"), QStringLiteral("KORVA_MAT"),
                                  QStringLiteral("KORVA_PCP"), QStringLiteral("KORVA_VEN"), QStringLiteral("KORVA_RH"),
                                  QStringLiteral("KORVA_FIS")};
    return s;
}

QString EmbeddedEngine::schemaFile(const QString &schema) { return schema.toLower() + QStringLiteral(".db"); }

QString EmbeddedEngine::hashPassword(const QString &password, const QByteArray &salt)
{
    // PBKDF2 with HMAC-SHA256, 2000 iterations and a 32-byte key, returned as 64 hex characters;
    // the salt is used as the stored text's bytes, so login and SET ROLE both compare against
    // SENHA_HASH as stored.
    return QString::fromLatin1(
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, 2000, 32).toHex());
}

QByteArray EmbeddedEngine::newSalt()
{
    QByteArray salt(16, Qt::Uninitialized);
    for (char &c : salt)
        c = char(QRandomGenerator::system()->bounded(256));
    // 16 random bytes from the system generator, returned as 32 hex characters: the salt is kept
    // and used as that hex text.
    return salt.toHex();
}

void EmbeddedEngine::setClockSkewSeconds(qint64 seconds) { g_clockSkew = seconds; }

void EmbeddedEngine::setLimiteEsperaMs(int ms) { g_limiteEsperaMs = ms; }
int EmbeddedEngine::limiteEsperaMs() { return g_limiteEsperaMs; }

namespace {

// Whether a statement or block may write: DML, blocks and procedure calls,
// and anything that takes a sequence's next value.
bool escreve(const QString &sql)
{
    // NEXTVAL anywhere in the text counts, even inside a SELECT, because taking a value updates a
    // SEQUENCIAS row.
    const QString kw = sqlFirstKeyword(sql);
    return kw == u"INSERT" || kw == u"UPDATE" || kw == u"DELETE" || kw == u"MERGE" || kw == u"BEGIN" || kw == u"DECLARE"
        || kw == u"CALL" || sql.contains(QLatin1String("NEXTVAL"), Qt::CaseInsensitive);
}

} // namespace

// SQLite's busy handler: another connection holds the lock this statement
// needs. Waits in short steps, tells the screen once a second, gives up at
// the limit (the statement then fails with SQLITE_BUSY).
int EmbeddedEngine::aoOcupado(void *engine, int)
{
    // SQLite's retry count is ignored: elapsed time alone decides. The stopwatch starts at the
    // first callback unless Espera or execute() already started it. Returning 0 makes the
    // statement fail with SQLITE_BUSY, which check() turns into ErroBancoOcupado.
    auto *e = static_cast<EmbeddedEngine *>(engine);
    if (!e->m_espera.isValid())
        e->m_espera.start();
    const qint64 ms = e->m_espera.elapsed();
    if (ms >= g_limiteEsperaMs)
        return 0;
    // Whole seconds only: avisaEspera() calls the owner only when the figure changes, e.g. at 0 ms
    // it shows 0, then nothing until 1000 ms shows 1.
    e->avisaEspera(int(ms / 1000));
    sqlite3_sleep(20);
    return 1;
}

// Every call that may wait through the busy handler (statements, begin,
// commit, rollback) is one wait: it starts counting from zero, and what was
// shown of it is taken down when the call ends, however it ends.
EmbeddedEngine::Espera::Espera(EmbeddedEngine &e) : m_e(e)
{
    // A call inside another (a write's own commit) belongs to the outer wait.
    if (m_e.m_esperasAbertas++ > 0)
        return;
    // Invalid means no wait has begun; aoOcupado() or execute() starts it on the first refusal.
    m_e.m_espera.invalidate();
    // -1 means nothing shown yet, so the first notice (second 0) is always sent and the destructor
    // knows whether there is anything to take down.
    m_e.m_segundosAvisados = -1;
}

EmbeddedEngine::Espera::~Espera()
{
    // Only the outermost Espera finishes the wait. A -1 sent to aoEsperarBloqueio tells the screen
    // the wait is over, and it is sent only if some second was shown.
    if (--m_e.m_esperasAbertas > 0)
        return;
    if (m_e.m_segundosAvisados >= 0 && m_e.m_owner.aoEsperarBloqueio)
        m_e.m_owner.aoEsperarBloqueio(-1);
    m_e.m_segundosAvisados = -1;
    m_e.m_espera.invalidate();
}

void EmbeddedEngine::avisaEspera(int segundos)
{
    if (segundos == m_segundosAvisados)
        return;
    m_segundosAvisados = segundos;
    if (m_owner.aoEsperarBloqueio)
        m_owner.aoEsperarBloqueio(segundos);
}

// Local clock shifted by the skew set through setClockSkewSeconds().
QDateTime EmbeddedEngine::serverNow() const { return QDateTime::currentDateTime().addSecs(g_clockSkew); }

// The user name is trimmed and upper-cased, so the USUARIOS_BANCO lookup and USER() see the same
// name whatever case was typed.
EmbeddedEngine::EmbeddedEngine(Connection &owner, sqlite3 *db, const QString &folder, const QString &user,
                               const QString &password)
    : m_owner(owner), m_db(db), m_folder(folder), m_user(user.trimmed().toUpper())
{
    try {
        abrir(folder, password);
    } catch (...) {
        // No destructor runs for a half-built engine: its statements must go
        // now, or the SQLite handle can never close (a refused login would
        // keep every file of the database open).
        finalizaComandos();
        throw;
    }
}

void EmbeddedEngine::finalizaComandos()
{
    // Clearing the map after finalizing keeps prepare() from ever handing back a finalized
    // pointer.
    for (sqlite3_stmt *s : std::as_const(m_statements))
        sqlite3_finalize(s);
    m_statements.clear();
}

void EmbeddedEngine::abrir(const QString &folder, const QString &password)
{
    // With extended codes on, check() and step() mask with 0xff to get the primary code, e.g.
    // SQLITE_BUSY_SNAPSHOT -> SQLITE_BUSY.
    sqlite3_extended_result_codes(m_db, 1);
    // Installed before anything runs, so even the ATTACHes wait through aoOcupado() instead of
    // failing at once.
    sqlite3_busy_handler(m_db, &EmbeddedEngine::aoOcupado, this);
    for (const QString &schema : schemas()) {
        const QString file = QDir(folder).filePath(schemaFile(schema));
        // The file must already exist, since ATTACH would otherwise create an empty database under
        // that name.
        if (!QFileInfo::exists(file))
            throw ErroBanco(QStringLiteral("Arquivo do esquema %1 não encontrado em %2").arg(schema, resumoParaMensagem(folder)));
        // The path is bound as a value; a schema name cannot be bound, so it is pasted in from the
        // fixed list.
        runNative(QStringLiteral("ATTACH DATABASE ? AS ") + schema, {file});
        // Databases made before sequences moved to their schema's file keep
        // them all in main.db.
        if (!runNative(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = 'SEQUENCIAS'").arg(schema), {})
                 .rows.isEmpty())
            m_schemasWithSequences.insert(schema);
    }
    // SQLite's page cache is 2 MiB per attached file by default, filled as a
    // long day reads more pages: a fixed, smaller figure per file bounds the
    // connection (the files are read through the system's cache anyway).
    for (const QString &schema : QStringList{QStringLiteral("main"), QStringLiteral("temp")} + schemas())
        runNative(QStringLiteral("PRAGMA %1.cache_size = -%2").arg(schema).arg(cachePaginasKiB), {});
    // LIKE compares case-sensitively, as Oracle's does.
    runNative(QStringLiteral("PRAGMA case_sensitive_like = ON"), {});
    // As in Oracle, text between double quotes is a name, never a string.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, static_cast<int *>(nullptr));
    // Registered before the login query below, which runs untranslated and calls NVL, one of the
    // registered functions.
    registerOracleFunctions(m_db, this);
    registerEngineRoutines(m_db, this);

    const ResultSet rs = runNative(
        QStringLiteral("SELECT SALT, SENHA_HASH FROM main.USUARIOS_BANCO WHERE USERNAME = ? AND NVL(BLOQUEADO,0) = 0"),
        {m_user});
    // An empty user, an unknown or blocked one and a wrong password all raise the same ORA-01017;
    // the constructor then finalizes statements and rethrows.
    if (m_user.isEmpty() || rs.rows.isEmpty()
        || hashPassword(password, rs.rows[0][0].toString().toLatin1()) != rs.rows[0][1].toString())
        throw ErroBanco(QStringLiteral("ORA-01017: nome do usuário/senha inválido; logon negado"));
}

// The part of Oracle's data dictionary that the check of a database reads,
// as views of this connection only (TEMP): the files stay as they are.
void EmbeddedEngine::createDictionaryViews()
{
    QStringList columns, sequences, indexes;
    for (const QString &schema : schemas()) {
        columns << QStringLiteral("SELECT '%1' AS OWNER, UPPER(M.name) AS TABLE_NAME, UPPER(C.name) AS COLUMN_NAME "
                                  "FROM %1.sqlite_master M JOIN pragma_table_info(M.name, '%1') C "
                                  "WHERE M.type IN ('table', 'view') AND M.name <> 'SEQUENCIAS'")
                       .arg(schema);
        indexes << QStringLiteral("SELECT '%1' AS OWNER, UPPER(name) AS INDEX_NAME, '%1' AS TABLE_OWNER, UPPER(tbl_name) AS TABLE_NAME "
                                  "FROM %1.sqlite_master WHERE type = 'index' AND sql IS NOT NULL")
                       .arg(schema);
        if (m_schemasWithSequences.contains(schema))
            sequences << QStringLiteral("SELECT NOME FROM %1.SEQUENCIAS").arg(schema);
    }
    // main.SEQUENCIAS is always included for databases whose sequences all live there; UNION (not
    // UNION ALL) drops a name found in two tables.
    sequences << QStringLiteral("SELECT NOME FROM main.SEQUENCIAS");
    QStringList procedures;
    for (const QString &routine : engineRoutines()) {
        const QStringList part = routine.split(u'.');
        // A two-part name is a standalone procedure. A three-part one gives a row for the package
        // (PROCEDURE_NAME NULL) and one for the routine; UNION keeps one package row however many
        // routines it has.
        if (part.size() == 2) {
            procedures << QStringLiteral("SELECT '%1', '%2', NULL, 'PROCEDURE'").arg(part[0], part[1]);
        } else {
            procedures << QStringLiteral("SELECT '%1', '%2', NULL, 'PACKAGE'").arg(part[0], part[1]);
            procedures << QStringLiteral("SELECT '%1', '%2', '%3', 'PACKAGE'").arg(part[0], part[1], part[2]);
        }
    }
    const QString union_ = QStringLiteral(" UNION ALL ");
    runNative(QStringLiteral("CREATE TEMP VIEW ALL_TAB_COLUMNS AS ") + columns.join(union_), {});
    runNative(QStringLiteral("CREATE TEMP VIEW ALL_INDEXES AS ") + indexes.join(union_), {});
    // NOME holds OWNER.NAME; the text before the first dot is the owner and the rest is the name,
    // e.g. 'KORVA.SEQ_X' -> KORVA, SEQ_X.
    runNative(QStringLiteral("CREATE TEMP VIEW ALL_SEQUENCES AS SELECT SUBSTR(NOME, 1, INSTR(NOME, '.') - 1) AS SEQUENCE_OWNER, "
                             "SUBSTR(NOME, INSTR(NOME, '.') + 1) AS SEQUENCE_NAME FROM (")
                  + sequences.join(QStringLiteral(" UNION ")) + u')',
              {});
    runNative(QStringLiteral("CREATE TEMP VIEW ALL_PROCEDURES (OWNER, OBJECT_NAME, PROCEDURE_NAME, OBJECT_TYPE) AS ")
                  + procedures.join(QStringLiteral(" UNION ")),
              {});
    // Every role in PAPEIS_BANCO is listed as granted to the connected user.
    runNative(QStringLiteral("CREATE TEMP VIEW USER_ROLE_PRIVS AS SELECT USER() AS USERNAME, PAPEL AS GRANTED_ROLE FROM main.PAPEIS_BANCO"),
              {});
}

EmbeddedEngine::~EmbeddedEngine() { finalizaComandos(); }

void EmbeddedEngine::check(int rc, const QString &context)
{
    // Row and done codes pass too, so callers can hand any step result here.
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    // Busy or locked becomes ErroBancoOcupado, which execute() catches to retry; any other code
    // becomes ErroBanco with SQLite's message.
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        throw ErroBancoOcupado(QStringLiteral("O banco de dados está ocupado por outra estação há mais de %1 s. "
                                              "Nada foi gravado; tente de novo.")
                                   .arg(g_limiteEsperaMs / 1000));
    QString msg = sqliteMessage(m_db);
    // A UNIQUE failure gets Oracle's ORA-00001 wording in front of SQLite's message.
    if ((rc & 0xff) == SQLITE_CONSTRAINT && msg.contains(QLatin1String("UNIQUE")))
        msg = QStringLiteral("ORA-00001: restrição exclusiva violada (%1)").arg(msg);
    throw ErroBanco(context.isEmpty() ? msg : msg + QStringLiteral(" - ") + context);
}

sqlite3_stmt *EmbeddedEngine::prepare(const QString &sqliteSql)
{
    // A cached statement still being stepped (the same text run again while the first is mid-step)
    // cannot be reused; a fresh one is prepared instead.
    sqlite3_stmt *stmt = m_statements.value(sqliteSql);
    if (stmt && !sqlite3_stmt_busy(stmt))
        return stmt;
    const QByteArray utf8 = sqliteSql.toUtf8();
    const char *tail = nullptr;
    sqlite3_stmt *fresh = nullptr;
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &fresh, &tail);
    if (rc != SQLITE_OK)
        check(rc, sqliteSql.simplified());
    // Only whitespace or a single ';' may follow the first statement; anything more would
    // otherwise go unrun without an error.
    if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
        sqlite3_finalize(fresh);
        throw ErroBanco(QStringLiteral("Apenas um comando por vez: ") + sqliteSql.simplified());
    }
    // Only the first statement prepared for a text is cached; a fresh one made because the cached
    // one was busy belongs to its caller, who must finalize it.
    if (!stmt)
        m_statements.insert(sqliteSql, fresh);
    return fresh;
}

void EmbeddedEngine::bindValue(sqlite3_stmt *stmt, int index, const QVariant &value, FieldType type)
{
    if (isNull(value))
        return (void)sqlite3_bind_null(stmt, index);
    FieldType t = type;
    // A date or date-time value binds as a date whatever type the parameter declares.
    if (value.userType() == QMetaType::QDateTime || value.userType() == QMetaType::QDate)
        t = FieldType::DateTime;
    switch (t) {
    case FieldType::DateTime: {
        const QDateTime dt = asDateTime(value);
        // Stored as the double toDelphiDate() gives; step() turns it back with fromDelphiDate()
        // for DateTime columns.
        sqlite3_bind_double(stmt, index, toDelphiDate(dt));
        return;
    }
    case FieldType::Integer:
    case FieldType::Decimal:
    case FieldType::Float:
    case FieldType::Boolean: {
        bool ok = false;
        double d = value.toDouble(&ok);
        // Text that does not parse as a number is trimmed and gets its comma turned into a dot: "
        // 3,5" -> 3.5; otherwise it raises ORA-01722.
        if (!ok && value.userType() == QMetaType::QString) {
            QString s = value.toString().trimmed();
            s.replace(u',', u'.');
            d = s.toDouble(&ok);
        }
        if (!ok)
            throw ErroBanco(QStringLiteral("ORA-01722: número inválido (%1)").arg(value.toString()));
        // Integer parameters round: 2.6 -> 3.
        if (t == FieldType::Integer)
            d = std::round(d);
        // Whole values below 9e15 in magnitude, inside a double's exact integer range, bind as
        // int64 so they equal integer column values; others, e.g. 2.5, bind as doubles.
        if (std::floor(d) == d && std::fabs(d) < 9e15)
            sqlite3_bind_int64(stmt, index, sqlite3_int64(d));
        else
            sqlite3_bind_double(stmt, index, d);
        return;
    }
    case FieldType::Blob: {
        const QByteArray b = value.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        const QString s = value.toString();
        if (s.isEmpty())
            return (void)sqlite3_bind_null(stmt, index); // Oracle keeps empty text as NULL
        const QByteArray b = s.toUtf8();
        sqlite3_bind_text(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

ResultSet EmbeddedEngine::step(sqlite3_stmt *stmt, const QSet<QString> &quotedNames)
{
    ResultSet rs;
    const int cols = sqlite3_column_count(stmt);
    rs.fields.resize(cols);
    for (int c = 0; c < cols; ++c) {
        QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        // As in Oracle, an unquoted column name reads in upper case, and one written between
        // double quotes keeps its case.
        if (!quotedNames.contains(name))
            name = name.toUpper();
        rs.fields[c].name = name;
        const char *decl = sqlite3_column_decltype(stmt, c);
        // Expression columns have no declared type and stay Unknown until inferred below.
        rs.fields[c].type = decl ? fieldTypeFromDeclared(QString::fromUtf8(decl)) : FieldType::Unknown;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVector<QVariant> row(cols);
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER: row[c] = qlonglong(sqlite3_column_int64(stmt, c)); break;
            case SQLITE_FLOAT: row[c] = sqlite3_column_double(stmt, c); break;
            case SQLITE_TEXT:
                row[c] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                           sqlite3_column_bytes(stmt, c));
                break;
            case SQLITE_BLOB:
                row[c] = QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)), sqlite3_column_bytes(stmt, c));
                break;
            default: break;
            }
        }
        rs.rows.push_back(std::move(row));
    }
    // The statement is reset and unbound before throwing so a cached one is ready for its next
    // run; busy or locked codes go through check() to become ErroBancoOcupado.
    if (rc != SQLITE_DONE) {
        const int codigo = sqlite3_extended_errcode(m_db);
        const QString msg = sqliteMessage(m_db);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if ((codigo & 0xff) == SQLITE_BUSY || (codigo & 0xff) == SQLITE_LOCKED)
            check(codigo);
        throw ErroBanco(msg);
    }
    // -1 for statements that return columns; otherwise the rows the last INSERT, UPDATE or DELETE
    // changed.
    rs.rowsAffected = cols == 0 ? sqlite3_changes(m_db) : -1;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);

    // Expression columns have no declared type: infer it from the values.
    for (int c = 0; c < cols; ++c) {
        FieldInfo &f = rs.fields[c];
        if (f.type != FieldType::Unknown)
            continue;
        bool anyInt = false, anyFloat = false, anyText = false, anyBlob = false, wide = false;
        for (const auto &row : rs.rows) {
            switch (row[c].userType()) {
            case QMetaType::LongLong:
                anyInt = true;
                if (row[c].toLongLong() > INT32_MAX || row[c].toLongLong() < INT32_MIN)
                    wide = true;
                break;
            case QMetaType::Double: anyFloat = true; break;
            case QMetaType::QString: anyText = true; break;
            case QMetaType::QByteArray: anyBlob = true; break;
            default: break;
            }
        }
        // Text wins over blob, blob over float, float over integer: a column holding 1 and 2.5
        // becomes Float, integers beyond 32 bits (e.g. 3000000000) make it Decimal, and an
        // all-null column is String.
        f.type = anyText ? FieldType::String
            : anyBlob    ? FieldType::Blob
            : anyFloat   ? FieldType::Float
            : anyInt     ? (wide ? FieldType::Decimal : FieldType::Integer)
                         : FieldType::String;
    }
    for (auto &row : rs.rows) {
        for (int c = 0; c < cols; ++c) {
            QVariant &v = row[c];
            if (isNull(v))
                continue;
            const bool numeric = v.userType() == QMetaType::LongLong || v.userType() == QMetaType::Double;
            switch (rs.fields[c].type) {
            case FieldType::DateTime:
                if (numeric)
                    v = fromDelphiDate(v.toDouble());
                break;
            case FieldType::Integer:
                // Rounded half away from zero: 2.5 -> 3.
                if (numeric)
                    v = int(std::llround(v.toDouble()));
                break;
            case FieldType::Decimal:
                // A fractional double stays a double and a whole number becomes qlonglong, e.g.
                // 4.0 -> 4.
                if (v.userType() == QMetaType::Double && std::floor(v.toDouble()) != v.toDouble())
                    v = v.toDouble();
                else if (numeric)
                    v = qlonglong(v.toLongLong());
                break;
            case FieldType::Float:
                if (numeric)
                    v = v.toDouble();
                break;
            case FieldType::String:
                // Numbers in a String column come back as text: 7 -> "7", doubles in
                // shortNumber()'s form.
                if (numeric)
                    v = v.userType() == QMetaType::Double ? shortNumber(v.toDouble()) : QString::number(v.toLongLong());
                break;
            default: break;
            }
        }
    }
    makeDisplayNamesUnique(rs.fields);
    return rs;
}

// Runs SQLite text as given, with no translation, role check or name-based binds; the engine's own
// statements go through here.
ResultSet EmbeddedEngine::runNative(const QString &sqliteSql, const QVariantList &values)
{
    sqlite3_stmt *stmt = prepare(sqliteSql);
    // True only when this pointer is the cached one; an uncached one is this call's to finalize on
    // every path.
    const bool cached = m_statements.value(sqliteSql) == stmt;
    for (int i = 0; i < values.size(); ++i) {
        // Numbers bind as numbers: compared with an expression (no column
        // affinity to convert them), a number bound as text never matches.
        const int id = values[i].userType();
        const bool numero = id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt
            || id == QMetaType::ULongLong || id == QMetaType::Double;
        // Anything else binds as Unknown, that is as text (empty text as NULL), unless it is a
        // date.
        bindValue(stmt, i + 1, values[i], numero ? FieldType::Float : FieldType::Unknown);
    }
    try {
        ResultSet rs = step(stmt, {});
        if (!cached)
            sqlite3_finalize(stmt);
        return rs;
    } catch (...) {
        if (!cached)
            sqlite3_finalize(stmt);
        throw;
    }
}

ResultSet EmbeddedEngine::runStatement(const QString &oracleSql, const QVector<Param> &params)
{
    // Until a role is set, any statement whose text contains KORVA anywhere is refused with
    // Oracle's ORA-00942.
    if (!m_roleEnabled && oracleSql.contains(QLatin1String("KORVA"), Qt::CaseInsensitive))
        throw ErroBanco(QStringLiteral("ORA-00942: a tabela ou view não existe"));
    auto it = m_translations.constFind(oracleSql);
    if (it == m_translations.constEnd()) {
        // The dictionary views are made on the first statement that reads them.
        if (!m_dictionaryViews && (oracleSql.contains(QLatin1String("ALL_"), Qt::CaseInsensitive)
                                   || oracleSql.contains(QLatin1String("USER_ROLE_PRIVS"), Qt::CaseInsensitive))) {
            createDictionaryViews();
            m_dictionaryViews = true;
        }
        // Translated once per distinct Oracle text; later runs of the same text reuse the cached
        // Translation.
        it = m_translations.insert(oracleSql, translateOracleToSqlite(oracleSql));
    }
    const Translation &tr = *it;
    sqlite3_stmt *stmt = nullptr;
    try {
        stmt = prepare(tr.text);
    } catch (const ErroBancoOcupado &) {
        throw;
    } catch (const ErroBanco &e) {
        // When SQLite cannot find a double-quoted word as a column, the error says Oracle reads it
        // as a name and quotes the statement.
        for (const QString &quoted : tr.quotedNames)
            if (e.mensagem().contains(QLatin1String("no such column: ") + quoted)
                || e.mensagem().contains(QStringLiteral("no such column: \"%1\"").arg(quoted)))
                throw ErroBanco(QStringLiteral("O Oracle recusa este comando (\"%1\" entre aspas duplas é um nome, não um texto; "
                                               "use aspas simples): %2")
                                    .arg(quoted, oracleSql.trimmed()));
        throw;
    }
    const bool cached = m_statements.value(tr.text) == stmt;
    try {
        // Each ? takes the parameter whose name matches case-insensitively, the last such one when
        // names repeat. A name used twice in the SQL appears twice in paramOrder and so binds the
        // same value. Parameters not named in the SQL are ignored.
        for (int i = 0; i < tr.paramOrder.size(); ++i) {
            const Param *found = nullptr;
            for (const Param &p : params)
                if (p.name.compare(tr.paramOrder[i], Qt::CaseInsensitive) == 0)
                    found = &p;
            if (!found)
                throw ErroBanco(QStringLiteral("Parâmetro '%1' sem valor").arg(tr.paramOrder[i]));
            bindValue(stmt, i + 1, found->value, found->type);
        }
        ResultSet rs = step(stmt, tr.quotedNames);
        if (!cached)
            sqlite3_finalize(stmt);
        return rs;
    } catch (...) {
        // Reset and unbound even when cached, so a failure while binding leaves the cached
        // statement ready for reuse.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (!cached)
            sqlite3_finalize(stmt);
        throw;
    }
}

ResultSet EmbeddedEngine::execute(const QString &sql, const QVector<Param> &params)
{
    // A wait for another connection's lock is shown while it lasts. Outside a
    // transaction a refused statement is simply tried again (SQLite refuses
    // at once, without waiting, when waiting could deadlock); inside one the
    // lock was taken when the transaction began, so a refusal ends it.
    const Espera espera(*this);
    for (;;) {
        try {
            // Inside a transaction, or for a statement that cannot write, the statement runs once
            // as is.
            if (m_owner.inTransaction() || !escreve(sql))
                return executeUmaVez(sql, params);
            return executeComTrava(sql, params);
        } catch (const ErroBancoOcupado &) {
            if (m_owner.inTransaction())
                throw;
            // A transaction left open by the refused attempt is rolled back, so the next try
            // starts holding no lock.
            if (!sqlite3_get_autocommit(m_db))
                runNative(QStringLiteral("ROLLBACK"), {});
            // The busy handler may already have started the stopwatch; sharing it makes the limit
            // cover handler waits and retries together.
            if (!m_espera.isValid())
                m_espera.start();
            if (m_espera.elapsed() >= g_limiteEsperaMs)
                throw;
            avisaEspera(int(m_espera.elapsed() / 1000));
            sqlite3_sleep(20);
        }
    }
}

// Outside a transaction, a write takes the write lock of every file before
// it reads anything, as a transaction does. A block or statement that read
// first and then waited to write would hold its read lock against a station
// in its commit, which waits for that very lock: both would wait until the
// limit, and the other station's save would be lost.
ResultSet EmbeddedEngine::executeComTrava(const QString &sql, const QVector<Param> &params)
{
    // Takes the write lock on the connection's files before the statement reads anything.
    runNative(QStringLiteral("BEGIN IMMEDIATE"), {});
    try {
        ResultSet rs = executeUmaVez(sql, params);
        if (!sqlite3_get_autocommit(m_db)) // a COMMIT inside a block already ended it
            runNative(QStringLiteral("COMMIT"), {});
        return rs;
    } catch (...) {
        if (!sqlite3_get_autocommit(m_db))
            runNative(QStringLiteral("ROLLBACK"), {});
        throw;
    }
}

ResultSet EmbeddedEngine::executeUmaVez(const QString &sql, const QVector<Param> &params)
{
    const QString kw = sqlFirstKeyword(sql);
    // checkBlockBinds() runs once per distinct block text; runPlSqlBlock() runs it on every call.
    if (kw == u"BEGIN" || kw == u"DECLARE") {
        // Binds arrive as Qt's Oracle driver sends them to a block.
        if (!m_blocksChecked.contains(sql)) {
            checkBlockBinds(sql);
            m_blocksChecked.insert(sql);
        }
        runPlSqlBlock(*this, sql, params);
        return {};
    }
    // Any statement beginning with SET is taken as SET ROLE; anything not matching that form is
    // refused.
    if (kw == u"SET") {
        setRole(sql);
        return {};
    }
    if (kw == u"COMMIT") {
        commit();
        return {};
    }
    if (kw == u"ROLLBACK") {
        rollback();
        return {};
    }
    return runStatement(sql, params);
}

void EmbeddedEngine::setRole(const QString &sql)
{
    // SET ROLE <role> [IDENTIFIED BY <password>] | SET ROLE NONE
    static const QRegularExpression re(QStringLiteral("^\\s*SET\\s+ROLE\\s+(\"[^\"]+\"|\\S+)(?:\\s+IDENTIFIED\\s+BY\\s+(\"[^\"]*\"|\\S+))?\\s*;?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        throw ErroBanco(QStringLiteral("Comando SET ROLE inválido"));
    auto semAspas = [](QString t) { return t.startsWith(u'"') ? t.mid(1, t.size() - 2) : t; };
    // Unquoted, Oracle reads the password as a name: a letter, then letters,
    // digits, _, $ or #.
    static const QRegularExpression nome(QStringLiteral("^[A-Za-z][A-Za-z0-9_$#]*$"));
    // E.g. IDENTIFIED BY 1abc is refused, while IDENTIFIED BY "1abc" is accepted.
    if (m.capturedLength(2) > 0 && !m.captured(2).startsWith(u'"') && !nome.match(m.captured(2)).hasMatch())
        throw ErroBanco(QStringLiteral("ORA-00922: opção ausente ou inválida (senha do papel sem aspas que não é um nome)"));
    // The role is upper-cased even when quoted; the password keeps its case.
    const QString role = semAspas(m.captured(1)).toUpper();
    if (role == u"NONE") {
        m_roleEnabled = false;
        return;
    }
    const QString password = semAspas(m.captured(2));
    // Checked as the login is: an unknown role gives ORA-01919, a wrong password ORA-01979, and
    // only success opens KORVA statements to runStatement().
    const ResultSet rs = runNative(QStringLiteral("SELECT SALT, SENHA_HASH FROM main.PAPEIS_BANCO WHERE PAPEL = ?"), {role});
    if (rs.rows.isEmpty())
        throw ErroBanco(QStringLiteral("ORA-01919: a atribuição '%1' não existe").arg(role));
    if (hashPassword(password, rs.rows[0][0].toString().toLatin1()) != rs.rows[0][1].toString())
        throw ErroBanco(QStringLiteral("ORA-01979: senha ausente ou inválida para a atribuição '%1'").arg(role));
    m_roleEnabled = true;
}

void EmbeddedEngine::begin()
{
    const Espera espera(*this);
    // IMMEDIATE takes the write lock now, so the transaction's statements never wait to upgrade a
    // read lock.
    runNative(QStringLiteral("BEGIN IMMEDIATE"), {});
}

void EmbeddedEngine::commit()
{
    const Espera espera(*this);
    // COMMIT runs only if SQLite still has a transaction open (a block may already have ended it).
    // If COMMIT throws, the owner is not told that the transaction ended.
    if (!sqlite3_get_autocommit(m_db))
        runNative(QStringLiteral("COMMIT"), {});
    m_owner.markTransactionEnded();
}

void EmbeddedEngine::rollback()
{
    const Espera espera(*this);
    if (!sqlite3_get_autocommit(m_db))
        runNative(QStringLiteral("ROLLBACK"), {});
    m_owner.markTransactionEnded();
}

QString EmbeddedEngine::sequenceTable(const QString &name) const
{
    const QString schema = name.section(u'.', 0, 0);
    // A schema-qualified name uses that schema's SEQUENCIAS when its file has one, e.g.
    // KORVA_MAT.SEQ_X -> KORVA_MAT.SEQUENCIAS. Unqualified names, and schemas without that table,
    // use main.SEQUENCIAS.
    if (name.contains(u'.') && m_schemasWithSequences.contains(schema))
        return schema + QStringLiteral(".SEQUENCIAS");
    return QStringLiteral("main.SEQUENCIAS");
}

qint64 EmbeddedEngine::nextSequenceValue(const QString &sequence, bool advance)
{
    const QString name = sequence.trimmed().toUpper();
    const QString table = sequenceTable(name);
    if (advance) {
        // Advancing adds INCREMENTO, and no changed row means no such sequence. E.g. VALOR 10 with
        // INCREMENTO 1 gives NEXTVAL 11, and CURRVAL then reads 11 without changing it.
        runNative(QStringLiteral("UPDATE %1 SET VALOR = VALOR + INCREMENTO WHERE NOME = ?").arg(table), {name});
        if (sqlite3_changes(m_db) == 0)
            throw ErroBanco(QStringLiteral("ORA-02289: a sequência %1 não existe").arg(name));
    }
    const ResultSet rs = runNative(QStringLiteral("SELECT VALOR FROM %1 WHERE NOME = ?").arg(table), {name});
    if (rs.rows.isEmpty())
        throw ErroBanco(QStringLiteral("ORA-02289: a sequência %1 não existe").arg(name));
    return rs.rows[0][0].toLongLong();
}

} // namespace korva::db
