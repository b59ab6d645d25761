#pragma once
// HTTP for the traceability services, over libcurl's blocking interface: a
// call returns when the answer is in or a bound ran out, with no event loop
// running meanwhile (the save and the identification wait for it like they
// wait for a statement). Only http and https are spoken, https with the
// peer's certificate and name verified; no proxy from the environment.
#include "db/erros.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace korva::integracao {

// No HTTP answer came (connection refused, name not found, time-out, TLS).
// Texts of connection-level failures start with "Socket Error".
class ErroTransporte : public Erro {
public:
    using Erro::Erro;
};

// An answer came with a status outside 2xx; the body is kept as it came.
class ErroStatusHttp : public Erro {
public:
    ErroStatusHttp(long status, QByteArray corpo);
    long status() const { return m_status; }
    const QByteArray &corpo() const { return m_corpo; }

private:
    long m_status;
    QByteArray m_corpo;
};

using Cabecalhos = QList<QPair<QByteArray, QByteArray>>;

struct RespostaHttp {
    long status = 0;
    QByteArray corpo;
};

// Bounds of one request: the connect, and each wait for data once connected.
struct LimitesHttp {
    int conectarMs = 1000;
    int lerMs = 1000;
};

// Told while a request of the thread that set it waits for its answer:
// what it waits for, the whole seconds waited (from the first half second
// on, once a second) and -1 when the wait ends. The screen shows it, as it
// shows a busy database; the sender thread's requests never reach it.
void defineAvisoEspera(std::function<void(const QString &oQue, int segundos)> aviso);

// One connection context (a libcurl easy handle); successive requests reuse
// the connection when the server keeps it open.
class SessaoHttp {
public:
    SessaoHttp();
    ~SessaoHttp();
    SessaoHttp(const SessaoHttp &) = delete;
    SessaoHttp &operator=(const SessaoHttp &) = delete;

    LimitesHttp limites;
    QString oQueEspera; // named in the waiting notice

    // Any status is returned; only a missing answer throws ErroTransporte.
    RespostaHttp executa(const QByteArray &metodo, const QString &url, const Cabecalhos &cabecalhos, const QByteArray &corpo);

private:
    int transfere(); // a CURLcode
    void *m_curl;
    void *m_multi;
};

// The token-header client: custom request headers, fixed bounds, and like
// the client it stands in for, a request addressed by path alone goes to
// the server of the previous request.
class ClienteHttp {
public:
    void LimpaCabecalhos() { m_cabecalhos.clear(); }
    void AdicionaCabecalho(const QByteArray &nome, const QByteArray &valor) { m_cabecalhos.append({nome, valor}); }
    const Cabecalhos &cabecalhos() const { return m_cabecalhos; }

    // The method of the last request, or the one set for the next dispatch.
    QByteArray Metodo = QByteArrayLiteral("GET");

    // Throw ErroStatusHttp for a status outside 2xx, ErroTransporte when no
    // answer came. Return the body.
    QByteArray Get(const QString &url);
    QByteArray Post(const QString &url, const QByteArray &corpo);
    QByteArray Put(const QString &url, const QByteArray &corpo);

    LimitesHttp &limites() { return m_sessao.limites; }
    // The last request got no HTTP answer at all (refused, unreachable,
    // timed out): the service, not the item, is what failed.
    bool SemResposta() const { return m_semResposta; }

private:
    QByteArray envia(const QByteArray &metodo, const QString &url, const QByteArray &corpo);
    QString resolve(const QString &url);

    SessaoHttp m_sessao;
    Cabecalhos m_cabecalhos;
    QString m_origem; // scheme://host[:port] of the last absolute address
    bool m_semResposta = false;
};

// The REST client set: base URL, resource with method and body, a bearer
// token, and the answer's status and body. Its bounds are those of the REST
// client it stands in for, 30 s to connect and 30 s per wait for data
// (setting classificacao_automatica/tempo_limite_ms, never shorter than 30000).
class ClienteRest {
public:
    ClienteRest();

    // Back to defaults: no base URL, resource, body or token; GET.
    void Reinicia();

    QString BaseURL;
    QString Recurso;
    QByteArray Metodo = QByteArrayLiteral("GET");
    QByteArray Corpo;
    QByteArray TipoConteudo;
    QString TokenBearer; // sent as "Authorization: Bearer <token>" when set

    // Any status is kept in Status and Corpo of the answer; throws only
    // ErroTransporte.
    void Executa();
    long StatusResposta = 0;
    QByteArray CorpoResposta;

    // The address Executa calls: the resource joined to the base URL, or the
    // resource itself when it is a complete address.
    QString Endereco() const;

    LimitesHttp &limites() { return m_sessao.limites; }
    bool SemResposta() const { return m_semResposta; }

private:
    SessaoHttp m_sessao;
    bool m_semResposta = false;
};

constexpr int kLimiteRestPadraoMs = 30000;
int limiteRestMs();

// Percent-encodes a query-string value (digits, letters, - . _ ~ stay).
QString codificaValorConsulta(const QString &valor);

// scheme://host[:port] of an address, without user information.
QString origemDoEndereco(const QString &url);

} // namespace korva::integracao
