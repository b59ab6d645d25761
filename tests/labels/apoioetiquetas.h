/*
 * Supplies the label tests with a raw TCP printer on loopback and with helpers that insert fixture
 * rows through SessaoTeste. ImpressoraRede runs its own event loop in a thread. The constructor
 * blocks until that thread has bound the server, and from then on every accepted connection gets a
 * slot in arrival order. Received bytes, status-request counts and finished connections are all
 * kept under one mutex, so the test thread can poll them while the code under test writes. The row
 * helpers draw ids from static counters that keep rising across calls, and fixaAmbiente sets the
 * Brazilian Portuguese default locale and the ClientName variable that the station row's default
 * name matches.
 */
#pragma once
// What the label tests share: a raw printer on loopback (its own thread, so
// that the code under test may block while it writes), and the rows a label
// needs: station, layout, field definitions and slaughter records.
#include "simulators/situacaoimpressora.h"
#include "support/sessaoteste.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace korva::teste {

// Keeps what each connection sent, in the order the connections came, and
// answers the status request in the state it is set to play.
class ImpressoraRede : public QThread {
public:
    // Starts the thread and waits on the semaphore that run() releases after the server listens
    // and the port is stored. Once the constructor returns, porta() and endereco() are usable.
    ImpressoraRede()
    {
        start();
        m_pronta.acquire();
    }
    // Stops the thread's event loop and joins the thread, so the server and sockets created inside
    // run() are destroyed on that thread.
    ~ImpressoraRede() override
    {
        quit();
        wait();
    }

    quint16 porta() const { return m_porta; }
    // Changes the state used for later status answers and for connections accepted from now on. A
    // connection is checked for NaoLe only when it is accepted.
    void situacao(sim::EstadoImpressora e)
    {
        QMutexLocker l(&m_mutex);
        m_estado = e;
    }
    // Gives the total of status requests counted over all connections so far.
    int pedidosDeSituacao()
    {
        QMutexLocker l(&m_mutex);
        return m_pedidos;
    }
    QString endereco() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(m_porta); }

    // Waits until n connections have ended; then everything they sent.
    QByteArray recebido(int conexoes)
    {
        const QDeadlineTimer prazo(10000);
        while (!prazo.hasExpired()) {
            {
                QMutexLocker l(&m_mutex);
                if (m_concluidas >= conexoes)
                    break;
            }
            QThread::msleep(5);
        }
        QMutexLocker l(&m_mutex);
        return m_dados.join();
    }
    // Waits as recebido does, then gives each connection's bytes separately, indexed by the order
    // in which connections were accepted.
    QList<QByteArray> porConexao(int conexoes)
    {
        recebido(conexoes);
        QMutexLocker l(&m_mutex);
        return m_dados;
    }

protected:
    // The server and its sockets live in this thread, so their signals are handled by the exec()
    // loop here and not by the test thread.
    void run() override
    {
        QTcpServer servidor;
        servidor.listen(QHostAddress::LocalHost, 0);
        m_porta = servidor.serverPort();
        QObject::connect(&servidor, &QTcpServer::newConnection, &servidor, [&] {
            // Drains every pending connection on each signal, because one signal can stand for
            // several connections.
            while (QTcpSocket *s = servidor.nextPendingConnection()) {
                int indice;
                {
                    QMutexLocker l(&m_mutex);
                    // In NaoLe state the socket gets a one-byte read buffer and no handlers, so
                    // the sender's data is not taken in. The connection gets no slot in m_dados
                    // and is never counted as ended.
                    if (m_estado == sim::EstadoImpressora::NaoLe) {
                        s->setReadBufferSize(1);
                        continue;
                    }
                    // The slot is reserved at accept time, so m_dados follows the order of
                    // connections and not the order in which their data arrives.
                    indice = int(m_dados.size());
                    m_dados.append(QByteArray());
                }
                // One filter per connection, shared by the read and disconnect handlers through
                // shared_ptr copies so it lives as long as either handler. Its count decides how
                // many status answers go back, and what fim() returns is appended at disconnect.
                auto filtro = std::make_shared<sim::FiltroPedidos>();
                auto le = [this, s, indice, filtro] {
                    QByteArray b = s->readAll();
                    const int pedidos = filtro->filtrar(b);
                    QMutexLocker l(&m_mutex);
                    m_dados[indice] += b;
                    m_pedidos += pedidos;
                    // Writes one answer per status request counted, each in the state current at
                    // that moment.
                    for (int n = 0; n < pedidos; ++n)
                        s->write(sim::respostaSituacao(m_estado));
                };
                QObject::connect(s, &QTcpSocket::readyRead, s, le);
                // On disconnect the last unread bytes are taken first, then the filter's
                // remainder, and only then is the connection counted. Because the count comes
                // last, recebido cannot return before this connection's data is complete.
                QObject::connect(s, &QTcpSocket::disconnected, s, [this, s, le, filtro, indice] {
                    le();
                    {
                        QMutexLocker l(&m_mutex);
                        m_dados[indice] += filtro->fim();
                    }
                    {
                        QMutexLocker l(&m_mutex);
                        ++m_concluidas;
                    }
                    s->deleteLater();
                });
            }
        });
        m_pronta.release();
        exec();
    }

private:
    QSemaphore m_pronta;
    quint16 m_porta = 0;
    QMutex m_mutex;
    QList<QByteArray> m_dados;
    int m_concluidas = 0;
    int m_pedidos = 0;
    sim::EstadoImpressora m_estado = sim::EstadoImpressora::Pronta;
};

// A port nobody listens on.
inline QString enderecoRecusado()
{
    // Binds a port the system picks and closes it at once, so the returned address normally
    // refuses connections.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return QStringLiteral("tcp://127.0.0.1:%1").arg(p);
}

// Returns an empty array when the file cannot be opened, as when nothing was ever written to that
// port.
inline QByteArray conteudo(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline const QString kEstacao = QStringLiteral("ESTACAO-ETQ");
inline const QDate kDataAbate(2026, 3, 10);

// Any QLocale constructed by default afterwards is Brazilian Portuguese. ClientName is set to
// kEstacao, the name that estacao() inserts by default.
inline void fixaAmbiente()
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    qputenv("ClientName", kEstacao.toUtf8());
}

// The station row of this workstation; resolution null leaves the column NULL.
inline void estacao(SessaoTeste &s, const QVariant &resolucao, int empresa = 1, const QString &nome = kEstacao)
{
    // The counter rises across every call in the process, so each call inserts a new
    // ID_PARAMETRO_BALANCA even when several tests run in one process.
    static int id = 0;
    s.fx().insert(QStringLiteral("KORVA_PCP.PARAMETRO_BALANCA"),
                  {{QStringLiteral("ID_PARAMETRO_BALANCA"), ++id},
                   {QStringLiteral("CODIGO_EMPRESA"), empresa},
                   {QStringLiteral("ESTACAO"), nome},
                   {QStringLiteral("RESOLUCAO_IMPRESSORA_ZEBRA"), resolucao}});
}

inline void layout(SessaoTeste &s, int id, const QVariantMap &colunas)
{
    // The defaults are an active layout described as "Etiqueta <id>". The insert below replaces
    // any default whose key also appears in colunas, so passing ATIVO as a null QVariant stores
    // NULL.
    QVariantMap v{{QStringLiteral("ID_LAYOUT_EXP"), id},
                  {QStringLiteral("DESCRICAO"), QStringLiteral("Etiqueta %1").arg(id)},
                  {QStringLiteral("ATIVO"), 1}};
    v.insert(colunas);
    s.fx().insert(QStringLiteral("KORVA_VEN.LAYOUT_EXP"), v);
}

inline QVariant usoDoLayout(SessaoTeste &s, int id)
{
    return s.fx().scalar(QStringLiteral("SELECT DATA_UTILIZACAO FROM KORVA_VEN.LAYOUT_EXP WHERE ID_LAYOUT_EXP = :ID"),
                         {{QStringLiteral("ID"), id}});
}

// One field of a field-based layout; the record is created on first use.
struct Campo {
    int registro;  // ORDEM of the record (line)
    QString tipo;  // "V" variable, anything else constant
    QString conteudo;
    int tamanho;
    // Empty means FORMATO is stored as NULL.
    QString formato = {};
};

// Record rows are created only once within one call, keyed by the record's ORDEM. ORDEM of the
// fields runs over the whole list, not per record. For example, a first call with fields on
// records 1, 1 and 2 creates records 1001 and 1002 and fields 5001 to 5003 named "Campo 1" to
// "Campo 3". A later call that names record 1 again creates a new record row.
inline void camposLayout(SessaoTeste &s, int idLayout, const QList<Campo> &campos)
{
    static int idRegistro = 1000, idCampo = 5000;
    QHash<int, int> registros;
    int ordem = 0;
    for (const Campo &c : campos) {
        if (!registros.contains(c.registro)) {
            registros.insert(c.registro, ++idRegistro);
            s.fx().insert(QStringLiteral("KORVA_VEN.LAYOUT_EXP_REGISTRO"), {{QStringLiteral("ID_LAYOUT_EXP_REGISTRO"), idRegistro},
                                                                            {QStringLiteral("ID_LAYOUT_EXP"), idLayout},
                                                                            {QStringLiteral("ORDEM"), c.registro}});
        }
        s.fx().insert(QStringLiteral("KORVA_VEN.LAYOUT_EXP_CAMPO"),
                      {{QStringLiteral("ID_LAYOUT_EXP_CAMPO"), ++idCampo},
                       {QStringLiteral("ID_LAYOUT_EXP_REGISTRO"), registros.value(c.registro)},
                       {QStringLiteral("ORDEM"), ++ordem},
                       {QStringLiteral("TIPO"), c.tipo},
                       {QStringLiteral("FORMATO"), c.formato.isEmpty() ? QVariant() : QVariant(c.formato)},
                       {QStringLiteral("TAMANHO"), c.tamanho},
                       {QStringLiteral("CONTEUDO"), c.conteudo},
                       {QStringLiteral("NOME"), QStringLiteral("Campo %1").arg(ordem)}});
    }
}

// A carcass: both sides on one slaughter record.
inline void carcaca(SessaoTeste &s, int id, const QString &cracha, const QVariantMap &extra = {})
{
    // SEQUENCIA_ABATE is the number after the first slash of the badge, so "1001/12" gives 12, and
    // a badge with no slash gives 0. The entries in extra replace these defaults.
    QVariantMap v{{QStringLiteral("ID_REGISTRO_ABATE"), id},
                  {QStringLiteral("CODIGO_EMPRESA"), 1},
                  {QStringLiteral("DATA_ABATE"), kDataAbate},
                  {QStringLiteral("CRACHA"), cracha},
                  {QStringLiteral("SEQUENCIA_ABATE"), cracha.section(u'/', 1).toInt()},
                  {QStringLiteral("ID_LOTE_ABATE"), 77}};
    v.insert(extra);
    s.fx().insert(QStringLiteral("KORVA_PEC.REGISTRO_ABATE"), v);
}

// The labels of one carcass, one row per part (1 hindquarter, 2 flank,
// 3 forequarter), as a layout statement returns them.
inline QString sqlPecas()
{
    // Crosses each matching slaughter record with a three-row inline table, so each matching
    // record yields three rows ordered by ORIGEM. A record matches on the first four characters of
    // CRACHA, the date and the company.
    return QStringLiteral("SELECT R.CRACHA, R.SEQUENCIA_ABATE, R.DATA_ABATE, P.ORIGEM, P.PECA\n"
                          "  FROM KORVA_PEC.REGISTRO_ABATE R,\n"
                          "       (SELECT 1 ORIGEM, 'TRASEIRO' PECA FROM DUAL UNION ALL\n"
                          "        SELECT 2, 'PONTA AGULHA' FROM DUAL UNION ALL\n"
                          "        SELECT 3, 'DIANTEIRO' FROM DUAL) P\n"
                          " WHERE SUBSTR(R.CRACHA,1,4) = SUBSTR(:CRACHA,1,4)\n"
                          "   AND R.DATA_ABATE = :DATA_ABATE\n"
                          "   AND R.CODIGO_EMPRESA = :EMPRESA\n"
                          " ORDER BY P.ORIGEM");
}

} // namespace korva::teste
