/*
 * Serves HTTP/1.1 over plain or TLS sockets for the simulators. incomingConnection wraps each
 * accepted descriptor in a socket and gives it an empty buffer in m_conexoes. le gathers the
 * bytes, cuts out each complete request, hands it to the handler and writes back its answer with
 * Content-Length framing. Bad requests get an error answer and the connection is closed: headers
 * over the limit, a malformed request line, chunked bodies or an invalid length. A disconnected
 * socket leaves the map and is deleted later, and derrubaConexoes aborts every socket still in the
 * map.
 */
#include "simulators/servidorhttp.h"

#include <QSslSocket>

namespace korva::sim {

namespace {

// Gives the reason phrase for the status line; any code not listed gets the generic "Status", so a
// simulator can still send any number.
const char *frase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

constexpr qsizetype kLimiteCabecalho = 64 * 1024;
constexpr qsizetype kLimiteCorpo = 16 * 1024 * 1024;

void responde(QTcpSocket *s, const RespostaHttp &r, bool fecha)
{
    QByteArray saida = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + frase(r.status) + "\r\n";
    // Only a 204 with an empty body is sent without Content-Type; every other answer carries
    // r.tipo, which is application/json unless the handler set another.
    if (!r.corpo.isEmpty() || r.status != 204)
        saida += "Content-Type: " + r.tipo + "\r\n";
    // Content-Length is sent even when it is 0, so a keep-alive client knows where each answer
    // ends.
    saida += "Content-Length: " + QByteArray::number(r.corpo.size()) + "\r\n";
    saida += fecha ? "Connection: close\r\n\r\n" : "Connection: keep-alive\r\n\r\n";
    saida += r.corpo;
    s->write(saida);
    if (fecha)
        s->disconnectFromHost();
}

} // namespace

QByteArray PedidoHttp::valor(const QByteArray &nome) const
{
    for (const auto &c : cabecalhos)
        if (c.first.compare(nome, Qt::CaseInsensitive) == 0)
            return c.second;
    return {};
}

ServidorHttp::ServidorHttp(Tratador tratador, QObject *pai) : QTcpServer(pai), m_tratador(std::move(tratador)) {}

void ServidorHttp::usaTls(const QSslCertificate &certificado, const QSslKey &chave)
{
    m_certificado = certificado;
    m_chave = chave;
}

void ServidorHttp::derrubaConexoes()
{
    const auto conexoes = m_conexoes.keys();
    for (QTcpSocket *c : conexoes)
        c->abort();
}

void ServidorHttp::incomingConnection(qintptr descritor)
{
    QTcpSocket *s = nullptr;
    // Whether usaTls has stored a certificate decides the socket type; a null certificate means
    // plain TCP.
    if (!m_certificado.isNull()) {
        auto *ssl = new QSslSocket(this);
        if (ssl->setSocketDescriptor(descritor)) {
            ssl->setLocalCertificate(m_certificado);
            ssl->setPrivateKey(m_chave);
            ssl->startServerEncryption();
        }
        s = ssl;
    } else {
        s = new QTcpSocket(this);
        s->setSocketDescriptor(descritor);
    }
    m_conexoes.insert(s, {});
    connect(s, &QTcpSocket::readyRead, this, [this, s] { le(s); });
    connect(s, &QTcpSocket::disconnected, this, [this, s] {
        m_conexoes.remove(s);
        s->deleteLater();
    });
}

void ServidorHttp::le(QTcpSocket *s)
{
    auto it = m_conexoes.find(s);
    if (it == m_conexoes.end())
        return;
    it->buffer += s->readAll();
    // Several requests may come in one read (keep-alive, pipelining).
    while (m_conexoes.contains(s)) {
        Conexao &c = m_conexoes[s];
        // A request is complete only once its blank line has arrived; until then the reader waits
        // for more bytes, unless the buffer has passed 64 KiB, which answers 413 and closes.
        const qsizetype fim = c.buffer.indexOf("\r\n\r\n");
        if (fim < 0) {
            if (c.buffer.size() > kLimiteCabecalho)
                responde(s, {413, {}, "text/plain"}, true);
            return;
        }
        // Lines are split on '\n' and trimmed, so CRLF and bare LF endings both parse; a header
        // line with no colon, or one starting with a colon, is skipped.
        const QList<QByteArray> linhas = c.buffer.left(fim).split('\n');
        const QList<QByteArray> inicio = linhas.value(0).trimmed().split(' ');
        if (inicio.size() != 3 || !inicio[2].startsWith("HTTP/1.")) {
            responde(s, {400, "pedido HTTP malformado", "text/plain; charset=utf-8"}, true);
            return;
        }
        PedidoHttp p;
        p.metodo = inicio[0];
        p.url = QUrl::fromEncoded(inicio[1]);
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const QByteArray l = linhas[i].trimmed();
            const qsizetype dois = l.indexOf(':');
            if (dois > 0)
                p.cabecalhos.append({l.left(dois).trimmed(), l.mid(dois + 1).trimmed()});
        }
        if (!p.valor("Transfer-Encoding").isEmpty()) {
            responde(s, {501, "corpo em partes não suportado", "text/plain; charset=utf-8"}, true);
            return;
        }
        bool ok = true;
        const QByteArray cl = p.valor("Content-Length");
        // With no Content-Length there is no body. With headers ending at offset 40 and
        // "Content-Length: 12", the buffer must hold 40 + 4 + 12 = 56 bytes.
        const qsizetype tamanho = cl.isEmpty() ? 0 : cl.toLongLong(&ok);
        if (!ok || tamanho < 0 || tamanho > kLimiteCorpo) {
            responde(s, {400, "Content-Length inválido", "text/plain; charset=utf-8"}, true);
            return;
        }
        const qsizetype total = fim + 4 + tamanho;
        if (c.buffer.size() < total) {
            // "100 Continue" goes out at most once per request, and only while the body is still
            // missing; the flag is cleared once the body is taken.
            if (!c.continuarEnviado && p.valor("Expect").compare("100-continue", Qt::CaseInsensitive) == 0) {
                s->write("HTTP/1.1 100 Continue\r\n\r\n");
                c.continuarEnviado = true;
            }
            return;
        }
        p.corpo = c.buffer.mid(fim + 4, tamanho);
        // Removes the consumed bytes so that the loop can parse a following pipelined request.
        c.buffer.remove(0, total);
        c.continuarEnviado = false;
        // An answer closes the connection when the client asked for close or spoke HTTP/1.0.
        const bool fecha = p.valor("Connection").compare("close", Qt::CaseInsensitive) == 0 || inicio[2] == "HTTP/1.0";
        const std::optional<RespostaHttp> r = m_tratador(p);
        // The handler may have waited while the service went down.
        if (!m_conexoes.contains(s) || s->state() != QAbstractSocket::ConnectedState)
            return;
        // With no answer, the request is consumed and the connection stays open with the client
        // left waiting.
        if (!r)
            return;
        responde(s, *r, fecha);
        if (fecha)
            return;
    }
}

} // namespace korva::sim
