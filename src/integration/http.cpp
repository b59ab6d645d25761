/*
 * HTTP transport over libcurl for the integration clients. SessaoHttp keeps one easy handle and
 * drives it through a multi handle, so open connections stay cached between requests and the read
 * bound can be checked every 50 ms. executa sets up each request, runs transfere and turns libcurl
 * failures into ErroTransporte texts that name only host and port. ClienteHttp resolves relative
 * paths against the origin of the last absolute URL and throws ErroStatusHttp for statuses outside
 * 200–299. ClienteRest instead keeps the status and body in its fields, and the wait notice set by
 * defineAvisoEspera reaches only transfers on the thread that set it.
 */
#include "integration/http.h"

#include "platform/configuracao.h"

#include <QUrl>
#include <chrono>
#include <curl/curl.h>
#include <mutex>
#include <thread>

namespace korva::integracao {

namespace {

using Relogio = std::chrono::steady_clock;

// Guards g_aviso and g_threadAviso, which defineAvisoEspera writes and any transferring thread
// reads.
std::mutex g_travaAviso;
std::function<void(const QString &, int)> g_aviso;
std::thread::id g_threadAviso;

// Returns the registered notice only to the thread that registered it; every other thread gets
// nullptr, so its transfers report no waiting.
std::function<void(const QString &, int)> avisoDestaThread()
{
    std::lock_guard<std::mutex> l(g_travaAviso);
    return g_aviso && g_threadAviso == std::this_thread::get_id() ? g_aviso : nullptr;
}

// curl_global_init must run once per process before the first easy handle; call_once keeps it so
// when sessions are created from several threads.
void iniciaCurl()
{
    static std::once_flag feito;
    std::call_once(feito, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one transfer, shared with libcurl's callbacks.
struct Transferencia {
    QByteArray resposta;
    // Replaced by executa with the session's limites.lerMs before the transfer starts.
    int lerMs = 1000;
    bool conectado = false;
    bool leituraEsgotada = false;
    Relogio::time_point ultimaAtividade = Relogio::now();
    // Start at -1, below any count libcurl reports, so the first progress call always counts as
    // activity.
    curl_off_t baixados = -1;
    curl_off_t enviados = -1;
};

size_t recebe(char *dados, size_t tamanho, size_t n, void *usuario)
{
    // Returning the full size accepts every byte; libcurl aborts the transfer when a write
    // callback returns any other count.
    static_cast<Transferencia *>(usuario)->resposta.append(dados, qsizetype(tamanho * n));
    return tamanho * n;
}

#if LIBCURL_VERSION_NUM >= 0x075000
// Called once the connection is up (or reused), before the request goes:
// from here on the read bound counts.
int conectou(void *usuario, char *, char *, int, int)
{
    auto *t = static_cast<Transferencia *>(usuario);
    t->conectado = true;
    t->ultimaAtividade = Relogio::now();
    return CURL_PREREQFUNC_OK;
}
#endif

// The read bound: a wait of lerMs without a byte going either way ends the
// transfer. (CURLOPT_LOW_SPEED_* only checks about once a second.)
int progresso(void *usuario, curl_off_t, curl_off_t baixados, curl_off_t, curl_off_t enviados)
{
    auto *t = static_cast<Transferencia *>(usuario);
    const auto agora = Relogio::now();
    // Any change in bytes sent or received restarts the idle clock.
    if (baixados != t->baixados || enviados != t->enviados) {
        t->baixados = baixados;
        t->enviados = enviados;
        t->ultimaAtividade = agora;
    }
    // Until conectou runs, only CURLOPT_CONNECTTIMEOUT_MS applies.
    if (!t->conectado)
        return 0;
    // With lerMs 1000 and the last byte at 0 ms, a call at 1020 ms sets leituraEsgotada and
    // returns 1; libcurl then ends with CURLE_ABORTED_BY_CALLBACK, which erroDeTransporte reports
    // as the answer's wait running out.
    if (agora - t->ultimaAtividade >= std::chrono::milliseconds(t->lerMs)) {
        t->leituraEsgotada = true;
        return 1;
    }
    return 0;
}

QString servidorDoEndereco(const QString &url)
{
    const QUrl u(url);
    const int porta = u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
    return QStringLiteral("%1:%2").arg(u.host()).arg(porta);
}

// The failure's text. Connection-level failures start with "Socket Error",
// which the operations turn into "Servidor não Localizado". The address is
// named by host and port only: a URL may carry user information.
ErroTransporte erroDeTransporte(CURLcode codigo, const QString &url, const Transferencia &t, const LimitesHttp &limites,
                                const char *detalhe)
{
    const QString servidor = servidorDoEndereco(url);
    // Prefers libcurl's specific message from the error buffer over the generic text for the code.
    const QString texto = detalhe && *detalhe ? QString::fromUtf8(detalhe) : QString::fromUtf8(curl_easy_strerror(codigo));
    switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return ErroTransporte(QStringLiteral("Socket Error # %1 - servidor %2 não encontrado").arg(int(codigo)).arg(servidor));
    case CURLE_COULDNT_CONNECT:
        return ErroTransporte(QStringLiteral("Socket Error # %1 - conexão recusada por %2").arg(int(codigo)).arg(servidor));
    case CURLE_OPERATION_TIMEDOUT:
        if (!t.conectado)
            return ErroTransporte(QStringLiteral("Socket Error # %1 - %2 não respondeu em %3 ms")
                                      .arg(int(codigo))
                                      .arg(servidor)
                                      .arg(limites.conectarMs));
        // A timeout after the connection was up falls to the generic text at the end.
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return ErroTransporte(QStringLiteral("Socket Error # %1 - conexão com %2 interrompida").arg(int(codigo)).arg(servidor));
    case CURLE_ABORTED_BY_CALLBACK:
        if (t.leituraEsgotada)
            return ErroTransporte(QStringLiteral("Tempo de espera da resposta de %1 esgotado (%2 ms)").arg(servidor).arg(limites.lerMs));
        // An abort that the read bound did not cause also gets the generic text.
        break;
    case CURLE_GOT_NOTHING:
        return ErroTransporte(QStringLiteral("%1 encerrou a conexão sem responder").arg(servidor));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return ErroTransporte(QStringLiteral("Falha na conexão segura com %1: %2").arg(servidor, texto));
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        // The user information is removed before the address is shown.
        return ErroTransporte(QStringLiteral("Endereço de serviço inválido: %1").arg(QUrl(url).toString(QUrl::RemoveUserInfo)));
    default:
        break;
    }
    return ErroTransporte(QStringLiteral("Falha na comunicação com %1 (%2): %3").arg(servidor).arg(int(codigo)).arg(texto));
}

} // namespace

ErroStatusHttp::ErroStatusHttp(long status, QByteArray corpo)
    : Erro(QStringLiteral("HTTP %1").arg(status)), m_status(status), m_corpo(std::move(corpo))
{
}

SessaoHttp::SessaoHttp()
{
    iniciaCurl();
    // A null handle from curl_easy_init is caught in executa, which throws before any request.
    m_curl = curl_easy_init();
    m_multi = curl_multi_init(); // keeps the open connections between requests
}

SessaoHttp::~SessaoHttp()
{
    curl_easy_cleanup(static_cast<CURL *>(m_curl));
    curl_multi_cleanup(static_cast<CURLM *>(m_multi));
}

// Runs the transfer, waking at least every 50 ms so that the read bound,
// checked in the progress callback, holds to tens of milliseconds
// (curl_easy_perform lets an idle transfer sleep about a second between
// checks, so a 1000 ms bound could let a 1500 ms answer through).
int SessaoHttp::transfere()
{
    CURL *c = static_cast<CURL *>(m_curl);
    CURLM *m = static_cast<CURLM *>(m_multi);
    // The handle is added to the multi handle for this call only and removed at the end, so the
    // next executa can reset it.
    if (curl_multi_add_handle(m, c) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode codigo = CURLE_OK;
    int correndo = 1;
    CURLMcode mc = CURLM_OK;
    // Notices are given only when the session names what it waits for and this thread registered a
    // notice.
    const auto aviso = oQueEspera.isEmpty() ? nullptr : avisoDestaThread();
    const auto inicio = Relogio::now();
    int avisado = -1;
    while (mc == CURLM_OK) {
        mc = curl_multi_perform(m, &correndo);
        if (mc != CURLM_OK || !correndo)
            break;
        if (aviso) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Relogio::now() - inicio).count();
            // The first notice comes at 500 ms with 0 seconds, then one each time the whole second
            // changes: 1200 ms gives 1, 2100 ms gives 2.
            if (ms >= 500 && int(ms / 1000) != avisado) {
                avisado = int(ms / 1000);
                aviso(oQueEspera, avisado);
            }
        }
#if LIBCURL_VERSION_NUM >= 0x074200
        // Waits at most 50 ms for socket activity, so progresso runs and the notice advances even
        // when the server is silent.
        mc = curl_multi_poll(m, nullptr, 0, 50, nullptr);
#else
        mc = curl_multi_wait(m, nullptr, 0, 50, nullptr);
#endif
    }
    // A multi-level failure has no transfer result of its own and is reported as
    // CURLE_FAILED_INIT.
    if (mc != CURLM_OK)
        codigo = CURLE_FAILED_INIT;
    int restantes = 0;
    // The finished transfer's own result replaces CURLE_OK; without a CURLMSG_DONE message for
    // this handle, codigo keeps its earlier value.
    while (CURLMsg *msg = curl_multi_info_read(m, &restantes))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == c)
            codigo = msg->data.result;
    curl_multi_remove_handle(m, c);
    // A final call with -1 closes the notice, and only when at least one was given.
    if (avisado >= 0)
        aviso(oQueEspera, -1);
    return codigo;
}

void defineAvisoEspera(std::function<void(const QString &oQue, int segundos)> aviso)
{
    // A later call replaces the notice and moves it to the calling thread.
    std::lock_guard<std::mutex> l(g_travaAviso);
    g_aviso = std::move(aviso);
    g_threadAviso = std::this_thread::get_id();
}

int limiteRestMs()
{
    bool ok = false;
    const int ms = platform::configuracao(QStringLiteral("classificacao_automatica/tempo_limite_ms")).toInt(&ok);
    // The setting can only raise the bound: a value that does not parse, or one at or below
    // kLimiteRestPadraoMs, gives the default.
    return ok && ms > kLimiteRestPadraoMs ? ms : kLimiteRestPadraoMs;
}

RespostaHttp SessaoHttp::executa(const QByteArray &metodo, const QString &url, const Cabecalhos &cabecalhos, const QByteArray &corpo)
{
    CURL *c = static_cast<CURL *>(m_curl);
    if (!c)
        throw ErroTransporte(QStringLiteral("Falha ao iniciar o cliente HTTP"));
    // Clears the previous request's options, which are set again below.
    curl_easy_reset(c); // keeps the open connections
    Transferencia t;
    t.lerMs = limites.lerMs;
    char detalhe[CURL_ERROR_SIZE] = {0};
    const QByteArray endereco = url.toUtf8();

    curl_easy_setopt(c, CURLOPT_URL, endereco.constData());
    // Keeps libcurl from using signals, which would act on the whole process when it runs in
    // worker threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(c, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty proxy string turns proxies off, including those named in environment variables.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(limites.conectarMs));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detalhe);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, recebe);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
#if LIBCURL_VERSION_NUM >= 0x075000
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, conectou);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, &t);
#else
    t.conectado = true; // older libcurl: the read bound counts from the start
#endif
    // Progress calls are off by default; without them the read bound would never be checked.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progresso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);

    if (metodo == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        // Any other method goes out as a POST with a custom verb, so PUT also carries the body.
        if (metodo != "POST")
            curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, metodo.constData());
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // The size is set before COPYPOSTFIELDS so that the whole body, zero bytes included, is
        // copied.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(corpo.size()));
        curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, corpo.constData());
    }

    curl_slist *lista = nullptr;
    for (const auto &[nome, valor] : cabecalhos) {
        // "Name;" is how libcurl sends a header with an empty value.
        const QByteArray linha = valor.isEmpty() ? nome + ';' : nome + ": " + valor;
        lista = curl_slist_append(lista, linha.constData());
    }
    lista = curl_slist_append(lista, "Expect:"); // no 100-continue round trip
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista);

    const CURLcode codigo = CURLcode(transfere());
    // The list is taken from the handle before it is freed, so the handle keeps no pointer to
    // freed memory.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(lista);
    if (codigo != CURLE_OK)
        throw erroDeTransporte(codigo, url, t, limites, detalhe);

    RespostaHttp r;
    // A transfer that ended without error gives its status here whatever it is; judging it falls
    // to the callers.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    r.corpo = std::move(t.resposta);
    return r;
}

QString origemDoEndereco(const QString &url)
{
    const QUrl u(url);
    return u.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toString(QUrl::FullyEncoded);
}

QString ClienteHttp::resolve(const QString &url)
{
    if (url.contains(QLatin1String("://"))) {
        m_origem = origemDoEndereco(url);
        return url;
    }
    if (m_origem.isEmpty())
        throw Erro(QStringLiteral("Endereço de serviço sem servidor: %1").arg(url));
    return m_origem + (url.startsWith(u'/') ? url : u'/' + url);
}

QByteArray ClienteHttp::envia(const QByteArray &metodo, const QString &url, const QByteArray &corpo)
{
    Metodo = metodo;
    // Reset on each call; set only when no answer came at all, so callers can tell silence from an
    // error status.
    m_semResposta = false;
    const QString alvo = resolve(url);
    // Gives the wait notice a default label when the session has none.
    if (m_sessao.oQueEspera.isEmpty())
        m_sessao.oQueEspera = QStringLiteral("o serviço de rastreabilidade");
    RespostaHttp r;
    try {
        r = m_sessao.executa(metodo, alvo, m_cabecalhos, corpo);
    } catch (const ErroTransporte &) {
        m_semResposta = true;
        throw;
    }
    if (r.status < 200 || r.status > 299)
        throw ErroStatusHttp(r.status, std::move(r.corpo));
    return r.corpo;
}

QByteArray ClienteHttp::Get(const QString &url) { return envia(QByteArrayLiteral("GET"), url, {}); }
QByteArray ClienteHttp::Post(const QString &url, const QByteArray &corpo) { return envia(QByteArrayLiteral("POST"), url, corpo); }
QByteArray ClienteHttp::Put(const QString &url, const QByteArray &corpo) { return envia(QByteArrayLiteral("PUT"), url, corpo); }

ClienteRest::ClienteRest()
{
    // One setting bounds both the connection and the wait for the answer.
    m_sessao.limites.conectarMs = m_sessao.limites.lerMs = limiteRestMs();
    m_sessao.oQueEspera = QStringLiteral("a classificação automática");
}

void ClienteRest::Reinicia()
{
    BaseURL.clear();
    Recurso.clear();
    Metodo = QByteArrayLiteral("GET");
    Corpo.clear();
    TipoConteudo.clear();
    TokenBearer.clear();
    StatusResposta = 0;
    CorpoResposta.clear();
}

QString ClienteRest::Endereco() const
{
    // An absolute resource is used as it stands and BaseURL is ignored.
    if (Recurso.contains(QLatin1String("://")))
        return Recurso;
    QString base = BaseURL.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    QString recurso = Recurso;
    while (recurso.startsWith(u'/'))
        recurso.remove(0, 1);
    return recurso.isEmpty() ? base : base + u'/' + recurso;
}

void ClienteRest::Executa()
{
    Cabecalhos cabecalhos{{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
    if (!TokenBearer.isEmpty())
        cabecalhos.append({QByteArrayLiteral("Authorization"), "Bearer " + TokenBearer.toUtf8()});
    if (!TipoConteudo.isEmpty())
        cabecalhos.append({QByteArrayLiteral("Content-Type"), TipoConteudo});
    // Cleared first, so a transport failure leaves status 0 and an empty body.
    StatusResposta = 0;
    CorpoResposta.clear();
    m_semResposta = false;
    RespostaHttp r;
    try {
        r = m_sessao.executa(Metodo, Endereco(), cabecalhos, Corpo);
    } catch (const ErroTransporte &) {
        m_semResposta = true;
        throw;
    }
    // Unlike ClienteHttp, an error status does not throw; callers read StatusResposta.
    StatusResposta = r.status;
    CorpoResposta = std::move(r.corpo);
}

// Encodes every character outside the unreserved set: "a b&c" gives "a%20b%26c".
QString codificaValorConsulta(const QString &valor) { return QString::fromLatin1(QUrl::toPercentEncoding(valor)); }

} // namespace korva::integracao
