#include "integration/fila.h"

#include "db/connection.h"
#include "integration/entrega.h"
#include "platform/arquivos.h"
#include "platform/configuracao.h"
#include "platform/pastas.h"
#include "session/globallibrary.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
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
    return configurado.isEmpty() ? platform::PastaTemporaria() + QStringLiteral("FilaRastreabilidade.db") : configurado;
}

PausasFila pausasFila()
{
    PausasFila p;
    p.inicialMs = inteiroConfigurado(QStringLiteral("integracao/fila_pausa_ms"), p.inicialMs);
    p.maximoMs = qMax(p.inicialMs, inteiroConfigurado(QStringLiteral("integracao/fila_pausa_max_ms"), p.maximoMs));
    return p;
}

int alertaFilaMinutos() { return inteiroConfigurado(QStringLiteral("integracao/fila_alerta_min"), 5); }

// ---- the queue file ----------------------------------------------------------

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
            throw ErroFila(QStringLiteral("Fila de rastreabilidade (%1): %2")
                               .arg(arquivo, QSqlDatabase::database(m_nome, false).lastError().text()));
        // Write-ahead log, each commit on disk before it returns.
        executa(QStringLiteral("PRAGMA journal_mode=WAL"));
        executa(QStringLiteral("PRAGMA synchronous=FULL"));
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
        executa(QStringLiteral("CREATE INDEX IF NOT EXISTS FILA_PENDENTES ON FILA (ENVIADO, ID)"));
    } catch (...) {
        QSqlDatabase::removeDatabase(m_nome);
        throw;
    }
}

FilaRastreabilidade::~FilaRastreabilidade()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_nome, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_nome);
}

void FilaRastreabilidade::executa(const QString &sql, const QVariantList &valores)
{
    QSqlQuery q(QSqlDatabase::database(m_nome, false));
    if (!q.prepare(sql))
        throw ErroFila(QStringLiteral("Fila de rastreabilidade (%1): %2").arg(m_arquivo, q.lastError().text()));
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw ErroFila(QStringLiteral("Fila de rastreabilidade (%1): %2").arg(m_arquivo, q.lastError().text()));
}

QList<ItemFila> FilaRastreabilidade::lista(const QString &sql, const QVariantList &valores)
{
    QSqlQuery q(QSqlDatabase::database(m_nome, false));
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT ID, CRIADO, EMPRESA, OPERACAO, IDENTIFICADOR, PAYLOAD, RODADAS, PROXIMA, ULTIMA_FALHA, "
                                  "ENVIADO FROM FILA ")
                   + sql))
        throw ErroFila(QStringLiteral("Fila de rastreabilidade (%1): %2").arg(m_arquivo, q.lastError().text()));
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw ErroFila(QStringLiteral("Fila de rastreabilidade (%1): %2").arg(m_arquivo, q.lastError().text()));
    QList<ItemFila> itens;
    while (q.next()) {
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
        itens << i;
    }
    return itens;
}

void FilaRastreabilidade::enfileira(QList<ItemFila> &itens)
{
    QSqlDatabase db = QSqlDatabase::database(m_nome, false);
    if (!db.transaction())
        throw ErroFila(QStringLiteral("Fila de rastreabilidade (%1): %2").arg(m_arquivo, db.lastError().text()));
    try {
        const QDateTime agora = QDateTime::currentDateTime();
        for (ItemFila &i : itens) {
            i.criado = agora;
            executa(QStringLiteral("INSERT INTO FILA (CRIADO, EMPRESA, OPERACAO, IDENTIFICADOR, PAYLOAD) VALUES (?, ?, ?, ?, ?)"),
                    {textoDe(agora), i.empresa, nomeDaOperacao(i.operacao), i.identificador, i.payload});
            QSqlQuery id(db);
            id.exec(QStringLiteral("SELECT last_insert_rowid()"));
            i.id = id.next() ? id.value(0).toLongLong() : 0;
        }
        if (!db.commit())
            throw ErroFila(QStringLiteral("Fila de rastreabilidade (%1): %2").arg(m_arquivo, db.lastError().text()));
    } catch (...) {
        db.rollback();
        throw;
    }
}

QList<ItemFila> FilaRastreabilidade::pendentes() { return lista(QStringLiteral("WHERE ENVIADO IS NULL ORDER BY ID")); }

QList<ItemFila> FilaRastreabilidade::enviados(int quantos)
{
    QList<ItemFila> l = lista(QStringLiteral("WHERE ENVIADO IS NOT NULL ORDER BY ID DESC LIMIT ?"), {quantos});
    std::reverse(l.begin(), l.end());
    return l;
}

void FilaRastreabilidade::marcaEnviado(qint64 id)
{
    executa(QStringLiteral("UPDATE FILA SET ENVIADO = ?, PROXIMA = NULL WHERE ID = ?"), {textoDe(QDateTime::currentDateTime()), id});
}

void FilaRastreabilidade::marcaFalha(qint64 id, const QString &falha, const QDateTime &proxima)
{
    executa(QStringLiteral("UPDATE FILA SET RODADAS = RODADAS + 1, ULTIMA_FALHA = ?, PROXIMA = ? WHERE ID = ?"),
            {falha, textoDe(proxima), id});
}

int FilaRastreabilidade::antecipa()
{
    const int n = pendentes().size();
    executa(QStringLiteral("UPDATE FILA SET PROXIMA = NULL WHERE ENVIADO IS NULL"));
    return n;
}

EstadoFila FilaRastreabilidade::estado()
{
    QSqlQuery q(QSqlDatabase::database(m_nome, false));
    if (!q.exec(QStringLiteral("SELECT COUNT(*), MIN(ID) FROM FILA WHERE ENVIADO IS NULL")) || !q.next())
        throw ErroFila(QStringLiteral("Fila de rastreabilidade (%1): %2").arg(m_arquivo, q.lastError().text()));
    EstadoFila e;
    e.pendentes = q.value(0).toInt();
    if (e.pendentes > 0) {
        const QList<ItemFila> cabeca = lista(QStringLiteral("WHERE ID = ?"), {q.value(1)});
        if (!cabeca.isEmpty()) {
            e.maisAntigo = cabeca.first().criado;
            e.ultimaFalha = cabeca.first().ultimaFalha;
            e.proxima = cabeca.first().proxima;
        }
    }
    return e;
}

void FilaRastreabilidade::removeEnviadosAntesDe(const QDateTime &limite)
{
    executa(QStringLiteral("DELETE FROM FILA WHERE ENVIADO IS NOT NULL AND ENVIADO < ?"), {textoDe(limite)});
}

// ---- sending -----------------------------------------------------------------

ResultadoPassagem enviaPendentes(FilaRastreabilidade &fila, db::Connection &conexao, const PausasFila &pausas,
                                 const std::function<bool()> &parar)
{
    ResultadoPassagem r;
    for (const ItemFila &item : fila.pendentes()) {
        if (parar && parar())
            break;
        // The head waits out its pause; the items behind it keep their order.
        if (item.proxima.isValid() && item.proxima > QDateTime::currentDateTime())
            break;
        QString falha;
        bool enviado = false;
        try {
            const auto eco = clienteEcoTrace(conexao, item.empresa);
            eco->Identificador = item.identificador;
            enviado = eco->EnviaPayloadMETODO(item.operacao, item.payload);
            falha = eco->UltimaFalha();
        } catch (const std::exception &e) {
            falha = mensagemDe(e);
            registraFalhaEntrega(conexao, item.empresa, rotinaDaOperacao(item.operacao), nomeDaOperacao(item.operacao),
                                 item.identificador, falha);
        }
        if (enviado) {
            fila.marcaEnviado(item.id);
            ++r.enviados;
            continue;
        }
        if (falha.isEmpty())
            falha = QStringLiteral("Envio não realizado (veja o log de integração)");
        fila.marcaFalha(item.id, falha, QDateTime::currentDateTime().addMSecs(pausas.depoisDe(item.rodadas + 1)));
        r.falhou = true;
        break;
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
    // A refusal stops here as in the station; the next resend starts over.
    enviados = enviaPendentes(fila, conexao, pausasFila()).enviados;
}

// ---- the sender thread ---------------------------------------------------------

namespace {

QMutex g_travaEstado;
EstadoFila g_estado;

void publica(const EstadoFila &e)
{
    QMutexLocker l(&g_travaEstado);
    g_estado = e;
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
                {
                    QMutexLocker l(&g_travaEstado);
                    g_estado.ultimaFalha = mensagemDe(e);
                }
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

} // namespace

void iniciaRemetente()
{
    if (!Global_Library || (g_remetente && g_remetente->isRunning()))
        return;
    paraRemetente();
    // What is waiting shows at once, before the first round ends.
    try {
        FilaRastreabilidade fila(arquivoFila());
        publica(fila.estado());
    } catch (const ErroFila &e) {
        QMutexLocker l(&g_travaEstado);
        g_estado.ultimaFalha = e.mensagem();
    }
    g_remetente = new Remetente(Global_Library->DBXConnection, arquivoFila(), pausasFila());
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

void enfileiraRastreabilidade(QList<ItemFila> &itens)
{
    if (itens.isEmpty())
        return;
    {
        FilaRastreabilidade fila(arquivoFila());
        fila.enfileira(itens);
        publica(fila.estado());
    }
    if (!remetenteAtivo())
        iniciaRemetente();
    else
        g_remetente->acorda();
}

} // namespace korva::integracao
