#include "integration/fila.h"

#include "db/connection.h"
#include "integration/entrega.h"
#include "platform/arquivos.h"
#include "platform/configuracao.h"
#include "platform/estacao.h"
#include "platform/pastas.h"
#include "session/globallibrary.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSet>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QWaitCondition>

namespace korva::integracao {

namespace {

QAtomicInt g_conexoes;

// Times are kept in UTC with milliseconds, so that text order is time order.
QString textoDe(const QDateTime &momento) { return momento.isValid() ? momento.toUTC().toString(Qt::ISODateWithMs) : QString(); }
QDateTime momentoDe(const QVariant &v)
{
    const QString s = v.toString();
    return s.isEmpty() ? QDateTime() : QDateTime::fromString(s, Qt::ISODateWithMs).toLocalTime();
}

QString nomeDaOperacao(TIntegracao t)
{
    return t == TIntegracao::tiPesoResgate ? QStringLiteral("AtualizaPesoResgate") : QStringLiteral("EnviaClassificacaoAbate");
}
TIntegracao operacaoDoNome(const QString &n)
{
    return n == u"AtualizaPesoResgate" ? TIntegracao::tiPesoResgate : TIntegracao::tiClassificacaoAbate;
}
QString rotinaDaOperacao(TIntegracao t)
{
    return t == TIntegracao::tiPesoResgate ? QStringLiteral("EnviaPesoResgateEcoTrace") : QStringLiteral("EnviaClassificacaoEcoTrace");
}

int inteiroConfigurado(const QString &chave, int padrao)
{
    bool ok = false;
    const int v = platform::configuracao(chave).toInt(&ok);
    return ok && v > 0 ? v : padrao;
}

} // namespace

int PausasFila::depoisDe(int rodadas) const
{
    qint64 ms = inicialMs;
    for (int i = 1; i < rodadas && ms < maximoMs; ++i)
        ms *= 2;
    return int(qMin<qint64>(ms, maximoMs));
}

bool filaLigada()
{
    return platform::configuracao(QStringLiteral("integracao/envio")).trimmed().compare(QLatin1String("fila"), Qt::CaseInsensitive) == 0;
}

QString arquivoFila()
{
    const QString configurado = platform::configuracao(QStringLiteral("integracao/fila_arquivo"));
    if (!configurado.isEmpty())
        return configurado;
    // One file per station: a terminal server keeps several stations' data
    // under one user.
    QString estacao = platform::variavelAmbiente("ClientName").trimmed().toUpper();
    if (estacao.isEmpty())
        estacao = platform::nomeComputador();
    estacao.replace(QRegularExpression(QStringLiteral("[^A-Z0-9_.-]")), QStringLiteral("_"));
    const QString arquivo = platform::PastaDados() + estacao + QStringLiteral("/FilaRastreabilidade.db");
    // Where earlier versions kept it: moved, never left behind with items in it.
    const QString antigo = platform::PastaTemporaria() + QStringLiteral("FilaRastreabilidade.db");
    if (!QFileInfo::exists(arquivo) && QFileInfo::exists(antigo) && QDir().mkpath(QFileInfo(arquivo).absolutePath())) {
        bool moveu = QFile::rename(antigo, arquivo);
        for (const char *sufixo : {"-wal", "-shm"})
            if (moveu && QFileInfo::exists(antigo + QLatin1String(sufixo)))
                moveu = QFile::rename(antigo + QLatin1String(sufixo), arquivo + QLatin1String(sufixo));
    }
    return arquivo;
}

PausasFila pausasFila()
{
    PausasFila p;
    p.inicialMs = inteiroConfigurado(QStringLiteral("integracao/fila_pausa_ms"), p.inicialMs);
    p.maximoMs = qMax(p.inicialMs, inteiroConfigurado(QStringLiteral("integracao/fila_pausa_max_ms"), p.maximoMs));
    p.rodadasMax = inteiroConfigurado(QStringLiteral("integracao/fila_rodadas_max"), p.rodadasMax);
    return p;
}

int alertaFilaMinutos() { return inteiroConfigurado(QStringLiteral("integracao/fila_alerta_min"), 5); }


// ---- the queue file ----------------------------------------------------------

namespace {

const QString kColunas = QStringLiteral("ID, CRIADO, EMPRESA, OPERACAO, IDENTIFICADOR, PAYLOAD, RODADAS, PROXIMA, ULTIMA_FALHA, ENVIADO, "
                                        "ESTADO, REGISTRO, LOTE, BANDA, DIF, SEM_RESPOSTA, INICIADO");

ErroFila erroDaFila(const QString &arquivo, const QString &texto)
{
    return ErroFila(QStringLiteral("Fila de rastreabilidade (%1): %2").arg(arquivo, texto));
}

ItemFila itemDaLinha(const QSqlQuery &q)
{
    ItemFila i;
    i.id = q.value(0).toLongLong();
    i.criado = momentoDe(q.value(1));
    i.empresa = q.value(2).toInt();
    i.operacao = operacaoDoNome(q.value(3).toString());
    i.identificador = q.value(4).toString();
    i.payload = q.value(5).toString();
    i.rodadas = q.value(6).toInt();
    i.proxima = momentoDe(q.value(7));
    i.ultimaFalha = q.value(8).toString();
    i.enviado = momentoDe(q.value(9));
    i.estado = q.value(10).toString();
    if (i.estado.isEmpty())
        i.estado = i.enviado.isValid() ? estados::enviado : estados::pendente;
    i.registro = q.value(11);
    i.lote = q.value(12);
    i.banda = q.value(13).toInt();
    i.dif = q.value(14).toInt() == 1;
    i.semResposta = q.value(15).toInt() == 1;
    i.iniciado = momentoDe(q.value(16));
    return i;
}

QVariantList valoresDoItem(const ItemFila &i)
{
    auto nulo = [](const QVariant &v) { return v.isValid() && !v.isNull() ? v : QVariant(); };
    // An item built at send time keeps an empty (never null) payload.
    return {textoDe(i.criado), i.empresa, nomeDaOperacao(i.operacao), i.identificador,
            i.payload.isEmpty() ? QStringLiteral("") : i.payload, i.estado,
            nulo(i.registro), nulo(i.lote), i.banda, i.dif ? 1 : 0};
}

} // namespace

FilaRastreabilidade::FilaRastreabilidade(const QString &arquivo)
    : m_arquivo(arquivo), m_nome(QStringLiteral("korva_fila_%1").arg(g_conexoes.fetchAndAddRelaxed(1)))
{
    const QString pasta = QFileInfo(arquivo).absolutePath();
    if (!QDir().mkpath(pasta) || !platform::criaArquivoPrivado(arquivo))
        throw ErroFila(QStringLiteral("Não foi possível criar o arquivo da fila de rastreabilidade %1").arg(arquivo));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nome);
        db.setDatabaseName(arquivo);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        db.open();
    }
    try {
        if (!QSqlDatabase::database(m_nome, false).isOpen())
            throw erroDaFila(arquivo, QSqlDatabase::database(m_nome, false).lastError().text());
        // Write-ahead log, each commit on disk before it returns. The log
        // mode stays in the file and asserting it again is a no-op, but it
        // also restores it after a tool switched the file back; synchronous
        // is the connection's own.
        executa(QStringLiteral("PRAGMA journal_mode=WAL"));
        executa(QStringLiteral("PRAGMA synchronous=FULL"));
        criaTabela();
    } catch (...) {
        QSqlDatabase::removeDatabase(m_nome);
        throw;
    }
}

namespace {
// The schema's version in the file (PRAGMA user_version): a file at this
// version needs no schema work at open; one below it (0: a file of an
// earlier program) is upgraded once.
constexpr int kVersaoArquivo = 1;
} // namespace

void FilaRastreabilidade::criaTabela()
{
    if (versaoDoArquivo() >= kVersaoArquivo)
        return;
    // One writer at a time: another connection upgrading the same file is
    // waited for, and its work is then seen here (nothing added twice).
    executa(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        executa(QStringLiteral("CREATE TABLE IF NOT EXISTS FILA (\n"
                               "  ID INTEGER PRIMARY KEY AUTOINCREMENT,\n"
                               "  CRIADO TEXT NOT NULL,\n"
                               "  EMPRESA INTEGER NOT NULL,\n"
                               "  OPERACAO TEXT NOT NULL,\n"
                               "  IDENTIFICADOR TEXT,\n"
                               "  PAYLOAD TEXT NOT NULL,\n"
                               "  RODADAS INTEGER NOT NULL DEFAULT 0,\n"
                               "  PROXIMA TEXT,\n"
                               "  ULTIMA_FALHA TEXT,\n"
                               "  ENVIADO TEXT)"));
        // Columns added since the first version; a file of that version keeps its items.
        QSet<QString> colunas;
        {
            QSqlQuery q(QSqlDatabase::database(m_nome, false));
            if (!q.exec(QStringLiteral("PRAGMA table_info(FILA)")))
                throw erroDaFila(m_arquivo, q.lastError().text());
            while (q.next())
                colunas.insert(q.value(1).toString().toUpper());
        }
        const QList<QPair<QString, QString>> novas = {{"ESTADO", "TEXT"}, {"REGISTRO", "REAL"},     {"LOTE", "REAL"},   {"BANDA", "INTEGER"},
                                                      {"DIF", "INTEGER"}, {"SEM_RESPOSTA", "INTEGER"}, {"INICIADO", "TEXT"}};
        for (const auto &[nome, tipo] : novas)
            if (!colunas.contains(nome))
                executa(QStringLiteral("ALTER TABLE FILA ADD COLUMN %1 %2").arg(nome, tipo));
        if (!colunas.contains(QStringLiteral("ESTADO")))
            executa(QStringLiteral("UPDATE FILA SET ESTADO = CASE WHEN ENVIADO IS NULL THEN 'pendente' ELSE 'enviado' END"));
        executa(QStringLiteral("CREATE INDEX IF NOT EXISTS FILA_ESTADO ON FILA (ESTADO, ID)"));
        // With the upgrade, in the same transaction: never one without the other.
        executa(QStringLiteral("PRAGMA user_version = %1").arg(kVersaoArquivo));
        executa(QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery(QSqlDatabase::database(m_nome, false)).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

int FilaRastreabilidade::versaoDoArquivo()
{
    QSqlQuery q(QSqlDatabase::database(m_nome, false));
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        throw erroDaFila(m_arquivo, q.lastError().text());
    return q.value(0).toInt();
}

FilaRastreabilidade::~FilaRastreabilidade()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_nome, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_nome);
}

void FilaRastreabilidade::executa(const QString &sql, const QVariantList &valores) { altera(sql, valores); }

int FilaRastreabilidade::altera(const QString &sql, const QVariantList &valores)
{
    QSqlQuery q(QSqlDatabase::database(m_nome, false));
    if (!q.prepare(sql))
        throw erroDaFila(m_arquivo, q.lastError().text());
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw erroDaFila(m_arquivo, q.lastError().text());
    return q.numRowsAffected();
}

QList<ItemFila> FilaRastreabilidade::lista(const QString &sql, const QVariantList &valores)
{
    QSqlQuery q(QSqlDatabase::database(m_nome, false));
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT ") + kColunas + QStringLiteral(" FROM FILA ") + sql))
        throw erroDaFila(m_arquivo, q.lastError().text());
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw erroDaFila(m_arquivo, q.lastError().text());
    QList<ItemFila> itens;
    while (q.next())
        itens << itemDaLinha(q);
    if (q.lastError().isValid())
        throw erroDaFila(m_arquivo, q.lastError().text());
    return itens;
}

void FilaRastreabilidade::enfileira(QList<ItemFila> &itens)
{
    QSqlDatabase db = QSqlDatabase::database(m_nome, false);
    if (!db.transaction())
        throw erroDaFila(m_arquivo, db.lastError().text());
    try {
        const QDateTime agora = QDateTime::currentDateTime();
        for (ItemFila &i : itens) {
            if (!i.criado.isValid())
                i.criado = agora;
            executa(QStringLiteral("INSERT INTO FILA (CRIADO, EMPRESA, OPERACAO, IDENTIFICADOR, PAYLOAD, ESTADO, REGISTRO, LOTE, BANDA, DIF) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    valoresDoItem(i));
            QSqlQuery id(db);
            id.exec(QStringLiteral("SELECT last_insert_rowid()"));
            i.id = id.next() ? id.value(0).toLongLong() : 0;
        }
        if (!db.commit())
            throw erroDaFila(m_arquivo, db.lastError().text());
    } catch (...) {
        db.rollback();
        for (ItemFila &i : itens)
            i.id = 0;
        throw;
    }
}

namespace {
// "?, ?, ..." for a list of ids, bound as values.
QString marcadores(const QList<qint64> &ids)
{
    QStringList l;
    for (int i = 0; i < ids.size(); ++i)
        l << QStringLiteral("?");
    return l.join(QStringLiteral(", "));
}

QVariantList valoresDe(const QList<qint64> &ids)
{
    QVariantList v;
    for (qint64 id : ids)
        v << id;
    return v;
}
} // namespace

void FilaRastreabilidade::confirma(const QList<qint64> &ids)
{
    if (!ids.isEmpty())
        executa(QStringLiteral("UPDATE FILA SET ESTADO = 'pendente' WHERE ESTADO = 'reservado' AND ID IN (%1)").arg(marcadores(ids)),
                valoresDe(ids));
}

void FilaRastreabilidade::cancela(const QList<qint64> &ids)
{
    if (!ids.isEmpty())
        executa(QStringLiteral("DELETE FROM FILA WHERE ESTADO = 'reservado' AND ID IN (%1)").arg(marcadores(ids)), valoresDe(ids));
}

int FilaRastreabilidade::confirmaReservados(const QList<qint64> &exceto)
{
    // The send-time query decides: a side whose save never committed has
    // nothing to send, and its item closes as empty.
    return altera(QStringLiteral("UPDATE FILA SET ESTADO = 'pendente' WHERE ESTADO = 'reservado'")
                      + (exceto.isEmpty() ? QString() : QStringLiteral(" AND ID NOT IN (%1)").arg(marcadores(exceto))),
                  valoresDe(exceto));
}

QList<ItemFila> FilaRastreabilidade::pendentes() { return lista(QStringLiteral("WHERE ESTADO = 'pendente' ORDER BY ID")); }
QList<ItemFila> FilaRastreabilidade::recusados() { return lista(QStringLiteral("WHERE ESTADO = 'recusado' ORDER BY ID")); }
QList<ItemFila> FilaRastreabilidade::todos() { return lista(QStringLiteral("ORDER BY ID")); }

QList<ItemFila> FilaRastreabilidade::enviados(int quantos)
{
    QList<ItemFila> l = lista(QStringLiteral("WHERE ESTADO = 'enviado' ORDER BY ID DESC LIMIT ?"), {quantos});
    std::reverse(l.begin(), l.end());
    return l;
}

QList<ItemFila> FilaRastreabilidade::entregues(int quantos)
{
    QList<ItemFila> l = lista(QStringLiteral("WHERE ESTADO IN ('enviado', 'substituido') ORDER BY ID DESC LIMIT ?"), {quantos});
    std::reverse(l.begin(), l.end());
    return l;
}

qint64 FilaRastreabilidade::limiteDeCobertura()
{
    // A reserved item's save may not have committed yet: what a read of the
    // plant now finds cannot stand for it, nor for anything queued after it.
    QSqlQuery q(QSqlDatabase::database(m_nome, false));
    if (!q.exec(QStringLiteral("SELECT COALESCE((SELECT MIN(ID) - 1 FROM FILA WHERE ESTADO = 'reservado'), (SELECT MAX(ID) FROM FILA), 0)"))
        || !q.next())
        throw erroDaFila(m_arquivo, q.lastError().text());
    return q.value(0).toLongLong();
}

void FilaRastreabilidade::marcaIniciado(qint64 id, const QString &identificador)
{
    executa(QStringLiteral("UPDATE FILA SET INICIADO = ?, IDENTIFICADOR = ? WHERE ID = ?"),
            {textoDe(QDateTime::currentDateTime()), identificador, id});
}

QList<qint64> FilaRastreabilidade::marcaEnviado(const ItemFila &item, qint64 ate)
{
    QSqlDatabase db = QSqlDatabase::database(m_nome, false);
    if (!db.transaction())
        throw erroDaFila(m_arquivo, db.lastError().text());
    try {
        const QString agora = textoDe(QDateTime::currentDateTime());
        executa(QStringLiteral("UPDATE FILA SET ESTADO = 'enviado', ENVIADO = ?, PROXIMA = NULL, INICIADO = NULL WHERE ID = ?"),
                {agora, item.id});
        QList<qint64> cobertos;
        if (item.registro.isValid() && !item.registro.isNull()) {
            const QString mesmoLado = QStringLiteral("WHERE ESTADO = 'pendente' AND ID <> ? AND ID <= ? AND OPERACAO = ? AND REGISTRO = ? "
                                                     "AND BANDA = ? AND DIF = ? AND EMPRESA = ? AND PAYLOAD = ''");
            const QVariantList valores = {item.id, ate, nomeDaOperacao(item.operacao), item.registro, item.banda, item.dif ? 1 : 0, item.empresa};
            for (const ItemFila &i : lista(mesmoLado, valores))
                cobertos << i.id;
            executa(QStringLiteral("UPDATE FILA SET ESTADO = 'substituido', ENVIADO = ?, PROXIMA = NULL, ULTIMA_FALHA = ? ") + mesmoLado,
                    QVariantList{agora, QStringLiteral("Enviado com o item #%1").arg(item.id)} + valores);
        }
        if (!db.commit())
            throw erroDaFila(m_arquivo, db.lastError().text());
        return cobertos;
    } catch (...) {
        db.rollback();
        throw;
    }
}

void FilaRastreabilidade::marcaFalha(qint64 id, const QString &falha, const QDateTime &proxima, bool semResposta)
{
    executa(QStringLiteral("UPDATE FILA SET RODADAS = RODADAS + 1, ULTIMA_FALHA = ?, PROXIMA = ?, SEM_RESPOSTA = ?, INICIADO = NULL "
                           "WHERE ID = ?"),
            {falha, textoDe(proxima), semResposta ? 1 : 0, id});
}

void FilaRastreabilidade::marcaRecusado(qint64 id, const QString &falha)
{
    executa(QStringLiteral("UPDATE FILA SET ESTADO = 'recusado', RODADAS = RODADAS + 1, ULTIMA_FALHA = ?, PROXIMA = NULL, "
                           "SEM_RESPOSTA = 0, INICIADO = NULL WHERE ID = ?"),
            {falha, id});
}

void FilaRastreabilidade::marcaVazio(qint64 id)
{
    executa(QStringLiteral("UPDATE FILA SET ESTADO = 'vazio', ENVIADO = ?, PROXIMA = NULL, INICIADO = NULL WHERE ID = ?"),
            {textoDe(QDateTime::currentDateTime()), id});
}

int FilaRastreabilidade::antecipa()
{
    return altera(QStringLiteral("UPDATE FILA SET PROXIMA = NULL WHERE ESTADO = 'pendente'"));
}

int FilaRastreabilidade::reenviaRecusados(qint64 id)
{
    return altera(QStringLiteral("UPDATE FILA SET ESTADO = 'pendente', RODADAS = 0, PROXIMA = NULL, SEM_RESPOSTA = 0 "
                                 "WHERE ESTADO = 'recusado' AND (? = 0 OR ID = ?)"),
                  {id, id});
}

int FilaRastreabilidade::descarta(qint64 id)
{
    return altera(QStringLiteral("UPDATE FILA SET ESTADO = 'descartado', ENVIADO = ?, PROXIMA = NULL "
                                 "WHERE ID = ? AND ESTADO IN ('pendente', 'recusado')"),
                  {textoDe(QDateTime::currentDateTime()), id});
}

EstadoFila FilaRastreabilidade::estado()
{
    // One statement, one snapshot, no rows loaded. The next pass has
    // something to do at once when an item is due now; otherwise at the end
    // of the pause of the first item that found the service down (it holds
    // the ones behind it) or the earliest of the pauses before it. The
    // oldest item and the failure shown are the head item's.
    QSqlQuery q(QSqlDatabase::database(m_nome, false));
    if (!q.prepare(QStringLiteral(
            "WITH PENDENTES AS (SELECT ID, CRIADO, ULTIMA_FALHA, PROXIMA, SEM_RESPOSTA FROM FILA WHERE ESTADO = 'pendente'), "
            "VEZ AS (SELECT PROXIMA FROM PENDENTES "
            "        WHERE ID <= COALESCE((SELECT MIN(ID) FROM PENDENTES WHERE SEM_RESPOSTA = 1), ID)), "
            "PRIMEIRO AS (SELECT CRIADO, ULTIMA_FALHA FROM PENDENTES ORDER BY ID LIMIT 1) "
            "SELECT (SELECT COUNT(*) FROM PENDENTES), (SELECT COUNT(*) FROM FILA WHERE ESTADO = 'recusado'), "
            "(SELECT CRIADO FROM PRIMEIRO), (SELECT ULTIMA_FALHA FROM PRIMEIRO), "
            "(SELECT COUNT(*) FROM VEZ WHERE PROXIMA IS NULL OR PROXIMA = '' OR PROXIMA <= ?), (SELECT MIN(PROXIMA) FROM VEZ)")))
        throw erroDaFila(m_arquivo, q.lastError().text());
    q.addBindValue(textoDe(QDateTime::currentDateTime()));
    if (!q.exec() || !q.next())
        throw erroDaFila(m_arquivo, q.lastError().text());
    EstadoFila e;
    e.pendentes = q.value(0).toInt();
    e.recusados = q.value(1).toInt();
    if (e.pendentes == 0)
        return e;
    e.maisAntigo = momentoDe(q.value(2));
    e.ultimaFalha = q.value(3).toString();
    if (q.value(4).toInt() == 0)
        e.proxima = momentoDe(q.value(5));
    return e;
}

void FilaRastreabilidade::removeEnviadosAntesDe(const QDateTime &limite)
{
    executa(QStringLiteral("DELETE FROM FILA WHERE ESTADO IN ('enviado', 'substituido', 'vazio', 'descartado') AND ENVIADO < ?"),
            {textoDe(limite)});
}

// ---- a damaged file ------------------------------------------------------------

namespace {
// SQLite's words for a damaged file; busy, permission and I/O errors are not.
bool arquivoDanificado(const QString &mensagem)
{
    const QString m = mensagem.toLower();
    return m.contains(QLatin1String("malformed")) || m.contains(QLatin1String("not a database")) || m.contains(QLatin1String("corrupt"));
}
} // namespace

QStringList filasDanificadas(const QString &arquivo)
{
    const QFileInfo f(arquivo);
    QStringList l;
    for (const QFileInfo &d : QDir(f.absolutePath()).entryInfoList({f.fileName() + QStringLiteral(".danificado-*")}, QDir::Files, QDir::Name))
        if (!d.fileName().endsWith(QLatin1String("-wal")) && !d.fileName().endsWith(QLatin1String("-shm")))
            l << d.absoluteFilePath();
    return l;
}

QString recuperaFilaDanificada(const QString &arquivo)
{
    // Only a file: what cannot even be a file (a folder in its place) is
    // the save's "cannot be written", never moved.
    if (!QFileInfo(arquivo).isFile())
        return {};
    const QString nome = QStringLiteral("korva_fila_verifica_%1").arg(g_conexoes.fetchAndAddRelaxed(1));
    QString falha;
    QList<ItemFila> lidos;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(arquivo);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        // A file that cannot be opened or checked now (busy, permission,
        // I/O) is left as it is: the caller's own open reports why.
        if (!db.open()) {
            if (arquivoDanificado(db.lastError().text()))
                falha = db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next()) {
                if (arquivoDanificado(q.lastError().text()))
                    falha = q.lastError().text().trimmed();
            }
            else if (q.value(0).toString() != u"ok")
                falha = q.value(0).toString();
            q.finish();
            if (!falha.isEmpty()) {
                // What can still be read, row by row: a damaged page loses
                // its rows, not the others.
                QList<qint64> ids;
                QSqlQuery r(db);
                if (r.exec(QStringLiteral("SELECT ID FROM FILA ORDER BY ID")))
                    while (r.next())
                        ids << r.value(0).toLongLong();
                r.finish();
                for (qint64 id : ids) {
                    QSqlQuery l(db);
                    if (l.prepare(QStringLiteral("SELECT ") + kColunas + QStringLiteral(" FROM FILA WHERE ID = ?"))) {
                        l.addBindValue(id);
                        if (l.exec() && l.next())
                            lidos << itemDaLinha(l);
                    }
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    if (falha.isEmpty())
        return {};

    const QString guardado = arquivo + QStringLiteral(".danificado-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    if (!QFile::rename(arquivo, guardado))
        return QStringLiteral("A fila de rastreabilidade %1 está danificada (%2) e não pôde ser guardada à parte; avise o TI.").arg(arquivo, falha);
    for (const char *sufixo : {"-wal", "-shm"})
        if (QFileInfo::exists(arquivo + QLatin1String(sufixo)))
            QFile::rename(arquivo + QLatin1String(sufixo), guardado + QLatin1String(sufixo));
    QList<ItemFila> recuperados;
    for (ItemFila i : lidos)
        if (i.estado == estados::pendente || i.estado == estados::reservado || i.estado == estados::recusado) {
            if (i.estado == estados::reservado)
                i.estado = estados::pendente;
            recuperados << i;
        }
    try {
        FilaRastreabilidade nova(arquivo);
        nova.enfileira(recuperados);
    } catch (const ErroFila &e) {
        return QStringLiteral("A fila de rastreabilidade estava danificada e foi guardada em %1; os itens não puderam ser recuperados: %2")
            .arg(guardado, e.mensagem());
    }
    return QStringLiteral("A fila de rastreabilidade estava danificada (%1). O arquivo foi guardado em %2; %3 item(ns) a enviar "
                          "recuperado(s). Avise o TI: o que não pôde ser lido deve ser conferido no log de integração.")
        .arg(falha, guardado)
        .arg(recuperados.size());
}

// ---- sending -----------------------------------------------------------------

namespace {
// Function statics: the rules layer sets it while statics initialise.
QMutex &travaMontador()
{
    static QMutex trava;
    return trava;
}
MontadorFila &montadorDefinido()
{
    static MontadorFila montador;
    return montador;
}
} // namespace

void defineMontadorFila(MontadorFila montador)
{
    QMutexLocker l(&travaMontador());
    montadorDefinido() = std::move(montador);
}

namespace {

QString montaPayload(db::Connection &conexao, ItemFila &item)
{
    if (!item.payload.isEmpty() || !item.registro.isValid() || item.registro.isNull())
        return item.payload;
    MontadorFila montador;
    {
        QMutexLocker l(&travaMontador());
        montador = montadorDefinido();
    }
    if (!montador)
        throw ErroFila(QStringLiteral("Fila de rastreabilidade: nenhuma regra monta o conteúdo dos itens neste programa"));
    return montador(conexao, item);
}

} // namespace

ResultadoPassagem enviaPendentes(FilaRastreabilidade &fila, db::Connection &conexao, const PausasFila &pausas,
                                 const std::function<bool()> &parar)
{
    ResultadoPassagem r;
    QSet<qint64> cobertos; // closed by the send of an earlier item of the same side
    for (ItemFila item : fila.pendentes()) {
        if (parar && parar())
            break;
        if (cobertos.contains(item.id))
            continue;
        const QDateTime agora = QDateTime::currentDateTime();
        if (item.proxima.isValid() && item.proxima > agora) {
            // The service was down at this item's last try: the ones behind
            // it wait with it, in order. An item paused for its own answer
            // lets the others go on.
            if (item.semResposta)
                break;
            continue;
        }
        // The side's state now; what is queued or still reserved at this read may be newer.
        const qint64 ate = fila.limiteDeCobertura();
        const QString payload = montaPayload(conexao, item);
        if (payload.isEmpty()) {
            fila.marcaVazio(item.id);
            continue;
        }
        if (item.iniciado.isValid())
            // A send of this item began and its end was never recorded (the
            // station was killed): the service may hold it already.
            registraLogEntrega(conexao, item.empresa, nomeDaOperacao(item.operacao), item.identificador, payload,
                               QStringLiteral("Envio interrompido em %1: a estação foi encerrada durante o envio e o serviço pode "
                                              "tê-lo recebido; enviado de novo")
                                   .arg(item.iniciado.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
        fila.marcaIniciado(item.id, item.identificador);
        QString falha;
        bool enviado = false;
        ResultadoEnvio resultado = ResultadoEnvio::Falhou;
        try {
            const auto eco = clienteEcoTrace(conexao, item.empresa);
            eco->Identificador = item.identificador;
            enviado = eco->EnviaPayloadMETODO(item.operacao, payload);
            resultado = eco->UltimoResultado();
            falha = eco->UltimaFalha();
        } catch (const std::exception &e) {
            falha = mensagemDe(e);
            registraFalhaEntrega(conexao, item.empresa, rotinaDaOperacao(item.operacao), nomeDaOperacao(item.operacao),
                                 item.identificador, falha);
        }
        if (enviado) {
            for (qint64 id : fila.marcaEnviado(item, ate))
                cobertos.insert(id);
            ++r.enviados;
            continue;
        }
        if (falha.isEmpty())
            falha = QStringLiteral("Envio não realizado (veja o log de integração)");
        const int rodadas = item.rodadas + 1;
        if (resultado == ResultadoEnvio::Recusado) {
            fila.marcaRecusado(item.id, falha);
            ++r.recusados;
            continue;
        }
        r.falhou = true;
        const QDateTime proxima = agora.addMSecs(pausas.depoisDe(rodadas));
        if (resultado == ResultadoEnvio::SemResposta) {
            fila.marcaFalha(item.id, falha, proxima, true);
            break;
        }
        // Answered with an error: this item's, until a bounded number of rounds says so.
        if (rodadas >= pausas.rodadasMax) {
            fila.marcaRecusado(item.id, QStringLiteral("Falhou em %1 rodadas: %2").arg(rodadas).arg(falha));
            ++r.recusados;
        } else {
            fila.marcaFalha(item.id, falha, proxima, false);
        }
    }
    return r;
}

QString travaDaFila(const QString &arquivo) { return arquivo + QStringLiteral(".trava"); }

void reenviaFila(const QString &arquivo, db::Connection &conexao, int &enviados)
{
    FilaRastreabilidade fila(arquivo);
    fila.antecipa();
    QLockFile trava(travaDaFila(arquivo));
    trava.setStaleLockTime(0);
    if (!trava.tryLock(0)) {
        enviados = -1;
        return;
    }
    // No station runs this queue: what a killed one reserved is confirmed.
    fila.confirmaReservados();
    enviados = enviaPendentes(fila, conexao, pausasFila()).enviados;
}

// ---- the sender thread ---------------------------------------------------------

namespace {

QMutex g_travaEstado;
EstadoFila g_estado;
QString g_aviso; // a damaged file this process moved aside

void publica(EstadoFila e)
{
    QMutexLocker l(&g_travaEstado);
    e.aviso = g_aviso;
    g_estado = e;
}

// This process's reservations whose save has not ended: never confirmed by a start-up.
QMutex g_travaReservas;
QList<qint64> g_reservasVivas;

QList<qint64> reservasVivas()
{
    QMutexLocker l(&g_travaReservas);
    return g_reservasVivas;
}

// At a start the notice is what this start found; the sender keeps it.
void recupera(const QString &arquivo, bool inicio = false)
{
    const QString aviso = recuperaFilaDanificada(arquivo);
    if (aviso.isEmpty() && !inicio)
        return;
    QMutexLocker l(&g_travaEstado);
    g_aviso = aviso;
    g_estado.aviso = aviso;
}

// How often the sender looks at the file even when nobody wakes it (items
// queued or brought forward by another program).
constexpr int kVerificacaoMs = 5000;
// Sent items stay this long in the file, for the database tool's listing.
constexpr int kDiasEnviados = 30;

class Remetente : public QThread {
public:
    Remetente(const db::Connection &sessao, QString arquivo, PausasFila pausas) : m_arquivo(std::move(arquivo)), m_pausas(pausas)
    {
        m_conexao.copyParamsFrom(sessao);
        m_conexao.afterConnect = &TGlobal_Library::aposConectar;
    }
    void acorda()
    {
        QMutexLocker l(&m_trava);
        m_acordado = true;
        m_sinal.wakeAll();
    }
    void pedeParada()
    {
        QMutexLocker l(&m_trava);
        m_parar = true;
        m_sinal.wakeAll();
    }

protected:
    void run() override
    {
        bool limpou = false;
        QLockFile trava(travaDaFila(m_arquivo));
        trava.setStaleLockTime(0);
        for (;;) {
            int espera = kVerificacaoMs;
            try {
                // Another process sends this queue (the database tool): later.
                if (!trava.isLocked() && !trava.tryLock(0))
                    throw ErroFila(QStringLiteral("A fila %1 está sendo enviada por outro programa").arg(m_arquivo));
                if (!m_conexao.isOpen())
                    m_conexao.open();
                FilaRastreabilidade fila(m_arquivo);
                if (!limpou) {
                    fila.removeEnviadosAntesDe(QDateTime::currentDateTime().addDays(-kDiasEnviados));
                    limpou = true;
                }
                enviaPendentes(fila, m_conexao, m_pausas, [this] { return parando(); });
                const EstadoFila e = fila.estado();
                publica(e);
                if (e.pendentes > 0)
                    espera = e.proxima.isValid()
                        ? int(qBound<qint64>(0, QDateTime::currentDateTime().msecsTo(e.proxima), qint64(kVerificacaoMs)))
                        : 0;
            } catch (const std::exception &e) {
                // The database or the file failed: the items stay; the
                // connection is made again on the next round.
                const QString mensagem = mensagemDe(e);
                {
                    QMutexLocker l(&g_travaEstado);
                    g_estado.ultimaFalha = mensagem;
                }
                if (arquivoDanificado(mensagem))
                    recupera(m_arquivo);
                m_conexao.close();
                espera = qMax(m_pausas.inicialMs, 1000);
            }
            QMutexLocker l(&m_trava);
            if (!m_parar && !m_acordado && espera > 0)
                m_sinal.wait(&m_trava, espera);
            m_acordado = false;
            if (m_parar)
                break;
        }
        m_conexao.close();
    }

private:
    bool parando()
    {
        QMutexLocker l(&m_trava);
        return m_parar;
    }

    db::Connection m_conexao; // opened, used and closed on the thread
    const QString m_arquivo;
    const PausasFila m_pausas;
    QMutex m_trava;
    QWaitCondition m_sinal;
    bool m_parar = false;
    bool m_acordado = false;
};

// Stopped by paraRemetente (the screen's close, LibExit).
Remetente *g_remetente = nullptr;

void acordaRemetente()
{
    if (!remetenteAtivo())
        iniciaRemetente();
    else
        g_remetente->acorda();
}

} // namespace

void iniciaRemetente()
{
    if (!Global_Library || (g_remetente && g_remetente->isRunning()))
        return;
    paraRemetente();
    const QString arquivo = arquivoFila();
    recupera(arquivo, true);
    // What is waiting shows at once, before the first round ends.
    try {
        FilaRastreabilidade fila(arquivo);
        // No other station sends this file while its lock is free: a killed
        // run's reservations are confirmed (the send-time query finds
        // nothing for a save that never committed).
        QLockFile trava(travaDaFila(arquivo));
        trava.setStaleLockTime(0);
        if (trava.tryLock(0)) {
            fila.confirmaReservados(reservasVivas());
            trava.unlock();
        }
        publica(fila.estado());
    } catch (const ErroFila &e) {
        QMutexLocker l(&g_travaEstado);
        g_estado.ultimaFalha = e.mensagem();
    }
    g_remetente = new Remetente(Global_Library->DBXConnection, arquivo, pausasFila());
    g_remetente->start();
}

void paraRemetente()
{
    if (!g_remetente)
        return;
    g_remetente->pedeParada();
    g_remetente->wait();
    delete g_remetente;
    g_remetente = nullptr;
}

bool remetenteAtivo() { return g_remetente && g_remetente->isRunning(); }

EstadoFila estadoFila()
{
    QMutexLocker l(&g_travaEstado);
    return g_estado;
}

QList<qint64> reservaRastreabilidade(QList<ItemFila> &itens, const QString &arquivo)
{
    if (itens.isEmpty())
        return {};
    for (ItemFila &i : itens)
        i.estado = estados::reservado;
    FilaRastreabilidade fila(arquivo);
    fila.enfileira(itens);
    QList<qint64> ids;
    for (const ItemFila &i : itens)
        ids << i.id;
    QMutexLocker l(&g_travaReservas);
    g_reservasVivas += ids;
    return ids;
}

namespace {
void esqueceReservas(const QList<qint64> &ids)
{
    QMutexLocker l(&g_travaReservas);
    for (qint64 id : ids)
        g_reservasVivas.removeAll(id);
}

// The count on the screen; a failure here is not the save's.
void publicaDe(FilaRastreabilidade &fila) noexcept
{
    try {
        publica(fila.estado());
    } catch (...) {
    }
}
} // namespace

void confirmaRastreabilidade(const QList<qint64> &ids, const QString &arquivo)
{
    if (ids.isEmpty())
        return;
    esqueceReservas(ids);
    {
        FilaRastreabilidade fila(arquivo);
        fila.confirma(ids);
        publicaDe(fila);
    }
    acordaRemetente();
}

void cancelaRastreabilidade(const QList<qint64> &ids, const QString &arquivo) noexcept
{
    if (ids.isEmpty())
        return;
    esqueceReservas(ids);
    try {
        FilaRastreabilidade fila(arquivo);
        fila.cancela(ids);
    } catch (...) {
        // Left reserved: the next start confirms them and the send-time
        // query decides (nothing for a side never saved; the current state
        // of a side saved before).
    }
}

void enfileiraRastreabilidade(QList<ItemFila> &itens)
{
    if (itens.isEmpty())
        return;
    {
        FilaRastreabilidade fila(arquivoFila());
        fila.enfileira(itens);
        publicaDe(fila);
    }
    acordaRemetente();
}

} // namespace korva::integracao
