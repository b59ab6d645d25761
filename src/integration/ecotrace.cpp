/*
 * Talks to the EcoTrace service: each operation builds a JSON payload from a row set, gets a
 * token, sends the request through m_http (or m_rest for the sequence query) and writes a row to
 * the integration log through a stored procedure. Credentials, connection and the resource
 * registry come from either an open connection or a database name, set by setSQLConexao or
 * setDataBaseNameLog; one of them must be called first, or registro() and conexao() raise. Calls
 * share state: m_integracao (the current operation, which shapes log and error text), MSGRetorno
 * (the last answer) and m_resultado with m_ultimaFalha (the outcome of the last send). Sends get
 * up to three attempts, each authenticating anew.
 */
#include "integration/ecotrace.h"

#include "db/connection.h"
#include "db/erros.h"
#include "db/query.h"
#include "db/rowset.h"
#include "integration/autenticacao.h"
#include "integration/bancos.h"
#include "integration/json.h"

#include <QJsonObject>
#include <QJsonValue>
#include <optional>

namespace korva {

using integracao::ValorJSON;

namespace {

// Each send, each authentication retry loop and each bar code row gets at most this many attempts.
constexpr int kTentativas = 3;
const QString kNomeApi = QStringLiteral("ECOTRACE");

// Connection-level failures read as the server not being found.
QString textoDaFalha(const QString &texto)
{
    // The match ignores case: an error text such as "socket error: connection refused" becomes the
    // fixed text, and anything else passes through unchanged.
    if (texto.toUpper().contains(QLatin1String("SOCKET ERROR")))
        return QStringLiteral("Socket Error - Servidor não Localizado");
    return texto;
}

// The first of the members that an error body carries, or the body as it came.
QString mensagemDoCorpo(const QByteArray &corpo, std::initializer_list<const char *> membros, bool *achou = nullptr)
{
    const QString texto = QString::fromUtf8(corpo);
    if (achou)
        *achou = false;
    // Members are tried in the given order, so with {"error","message"} a body holding both yields
    // "error"; achou tells the caller whether a member was found or the raw body came back.
    if (const auto objeto = integracao::lerObjetoJSON(texto))
        for (const char *m : membros)
            if (objeto->contains(QLatin1String(m))) {
                if (achou)
                    *achou = true;
                return integracao::textoDoMembro(*objeto, QLatin1String(m));
            }
    return texto;
}

// The token of an authentication answer; empty for an empty answer. The
// messages never quote the answer, which may hold a token.
QString tokenDaResposta(const QByteArray &resposta)
{
    const QString texto = QString::fromUtf8(resposta);
    // A blank answer returns an empty token instead of raising, so callers receive an empty token
    // as a normal result.
    if (texto.trimmed().isEmpty())
        return {};
    const auto objeto = integracao::lerObjetoJSON(texto);
    if (!objeto)
        throw Erro(QStringLiteral("A resposta da autenticação não é um objeto JSON"));
    if (!objeto->contains(QLatin1String("token")))
        throw Erro(QStringLiteral("A resposta da autenticação não tem o campo \"token\""));
    return integracao::textoDoMembro(*objeto, QStringLiteral("token"));
}

QByteArray corpoAutenticacao(std::initializer_list<std::pair<const char *, QString>> membros)
{
    // Members are written in the order given, and each value is written as a JSON string, never as
    // a number.
    ValorJSON corpo = ValorJSON::objeto();
    for (const auto &[nome, valor] : membros)
        corpo.define(QLatin1String(nome), ValorJSON::texto(valor));
    return integracao::escreveJSON(corpo).toUtf8();
}

} // namespace

QString integracao::mensagemDe(const std::exception &e)
{
    // An Erro gives its own message; any other std::exception falls back to what(), read in the
    // local 8-bit encoding.
    if (const auto *erro = dynamic_cast<const Erro *>(&e))
        return erro->mensagem();
    return QString::fromLocal8Bit(e.what());
}

// Both arguments are ignored; the object has no connection until setSQLConexao or
// setDataBaseNameLog is called.
TFMXEcoTrace::TFMXEcoTrace(const QString &, int) {}

TFMXEcoTrace::~TFMXEcoTrace() = default;

void TFMXEcoTrace::setSQLConexao(db::Connection *AConexao)
{
    // Choosing a connection clears the database name, so conexao() and credenciais() take this
    // path; a null connection leaves no registry, and registro() then raises.
    m_conexao = AConexao;
    m_dbName.clear();
    m_recursos.reset();
    if (m_conexao)
        m_recursos = std::make_unique<TFMXRecursosAPI>(*m_conexao, kNomeApi, IdApiIntegracao);
}

void TFMXEcoTrace::setDataBaseNameLog(const QString &ANome)
{
    // By name, the connection pointer is cleared so every lookup goes through BancoPorNome, and
    // the registry is built again from the name.
    m_conexao = nullptr;
    m_dbName = ANome;
    m_recursos.reset();
    m_recursos = std::make_unique<TFMXRecursosAPI>(ANome, kNomeApi, IdApiIntegracao);
}

db::Connection &TFMXEcoTrace::conexao()
{
    // An explicit connection wins over a name; with neither, the call raises.
    if (m_conexao)
        return *m_conexao;
    if (m_dbName.isEmpty())
        throw Erro(QStringLiteral("Conexão da integração não informada"));
    return integracao::BancoPorNome(m_dbName);
}

TFMXRecursosAPI &TFMXEcoTrace::registro()
{
    if (!m_recursos)
        throw Erro(QStringLiteral("Conexão da integração não informada"));
    return *m_recursos;
}

std::unique_ptr<TFMXAutenticacao> TFMXEcoTrace::credenciais(qint64 idApi)
{
    // Credentials are read again on every call, so a changed row takes effect on the next token;
    // the caller owns the returned object.
    if (m_conexao)
        return std::make_unique<TFMXAutenticacao>(*m_conexao, idApi, kNomeApi, CodigoEmpresaAutenticacao);
    if (m_dbName.isEmpty())
        throw Erro(QStringLiteral("Conexão da integração não informada"));
    return std::make_unique<TFMXAutenticacao>(m_dbName, idApi, kNomeApi, CodigoEmpresaAutenticacao);
}

// ---- tokens ----------------------------------------------------------------

void TFMXEcoTrace::preparaTokenEcoTrace(QString &url, QByteArray &corpo)
{
    // Headers are cleared first, so headers from an earlier request on the shared m_http, such as
    // x-access-token, are not sent with the authentication.
    m_http.LimpaCabecalhos();
    m_http.AdicionaCabecalho("Cache-Control", "no-cache");
    m_http.AdicionaCabecalho("Content-Type", "application/json");
    // Identifier 0 reads the row by the name ECOTRACE, whereas the IA path reads IdApiIntegracao.
    const auto c = credenciais(0);
    url = c->BASEURL + QStringLiteral("/Ecotrace/Autenticacao");
    corpo = corpoAutenticacao({{"cnpj", c->CNPJ}, {"email", c->EMAIL}, {"password", c->SENHA}});
}

QString TFMXEcoTrace::AutenticacaoExceptionEcoTraceMETODO()
{
    QString url;
    QByteArray corpo;
    preparaTokenEcoTrace(url, corpo);
    QByteArray resposta;
    try {
        resposta = m_http.Post(url, corpo);
    } catch (const integracao::ErroStatusHttp &e) {
        // A status error whose body has "error" or "message" raises that text alone; otherwise the
        // raw body is prefixed with "Autenticação falhou: ". Transport errors get the same prefix
        // once socket errors are renamed.
        bool achou = false;
        const QString msg = mensagemDoCorpo(e.corpo(), {"error", "message"}, &achou);
        throw Erro(achou ? msg : QStringLiteral("Autenticação falhou: ") + msg);
    } catch (const Erro &e) {
        throw Erro(QStringLiteral("Autenticação falhou: ") + textoDaFalha(e.mensagem()));
    }
    return tokenDaResposta(resposta);
}

QString TFMXEcoTrace::AutenticacaoEcoTraceMETODO()
{
    QString url;
    QByteArray corpo;
    preparaTokenEcoTrace(url, corpo);
    // Unlike the raising variant, each failed attempt writes one log row, and after three failures
    // an empty token comes back instead of an exception.
    for (int tentativa = 0; tentativa < kTentativas; ++tentativa) {
        QString msg;
        try {
            return tokenDaResposta(m_http.Post(url, corpo));
        } catch (const integracao::ErroStatusHttp &e) {
            msg = mensagemDoCorpo(e.corpo(), {"error", "message"});
            // An empty member text, or an empty body, falls back to the status error's own
            // message.
            if (msg.isEmpty())
                msg = e.mensagem();
        } catch (const Erro &e) {
            msg = textoDaFalha(e.mensagem());
        }
        GravaLogIntegracao(QStringLiteral("Não foi possível autenticar o serviço. Verifique as credenciais cadastradas. "),
                           MontaRetornoFalha(msg));
    }
    return {};
}

QString TFMXEcoTrace::AutenticacaoExceptionEcoTraceMETODO_IA()
{
    m_rest.Reinicia();
    {
        // The credentials object is destroyed at the end of this block, before the request runs.
        const auto c = credenciais(IdApiIntegracao);
        m_rest.BaseURL = c->BASEURL;
        m_rest.Corpo = corpoAutenticacao({{"email", c->EMAIL}, {"password", c->SENHA}});
    }
    m_rest.Recurso = QStringLiteral("/auth/get-token");
    m_rest.Metodo = QByteArrayLiteral("POST");
    m_rest.TipoConteudo = QByteArrayLiteral("application/json");
    m_rest.Executa();
    // Any status other than 200 fails, other 2xx codes included; a blank body gives "Erro
    // desconhecido", otherwise the "message" member or the raw body.
    if (m_rest.StatusResposta != 200) {
        if (m_rest.CorpoResposta.trimmed().isEmpty())
            throw Erro(QStringLiteral("Autenticação falhou. Código: %1 Mensagem:  Erro desconhecido").arg(m_rest.StatusResposta));
        throw Erro(QStringLiteral("Autenticação falhou. Código: %1 Mensagem: %2")
                       .arg(m_rest.StatusResposta)
                       .arg(mensagemDoCorpo(m_rest.CorpoResposta, {"message"})));
    }
    return tokenDaResposta(m_rest.CorpoResposta);
}

// ---- requests --------------------------------------------------------------

void TFMXEcoTrace::ExecutaServico(const QString &AToken, const QString &APayload)
{
    m_http.LimpaCabecalhos();
    m_http.AdicionaCabecalho("Cache-Control", "no-cache");
    m_http.AdicionaCabecalho("Content-type", "application/json");
    m_http.AdicionaCabecalho("x-access-token", AToken.toUtf8());
    const QByteArray corpo = APayload.toUtf8();
    QString mensagem;
    try {
        QByteArray resposta;
        // The verb comes from m_http.Metodo, set by the operation beforehand: GET sends the
        // payload as the query string, PUT sends it as the body, and any other value is sent as
        // POST.
        if (m_http.Metodo == "GET")
            resposta = m_http.Get(m_servico + u'?' + APayload);
        else if (m_http.Metodo == "PUT")
            resposta = m_http.Put(m_servico, corpo);
        else
            resposta = m_http.Post(m_servico, corpo);
        // MSGRetorno is only set on success, so after a failure it still holds the previous
        // answer.
        MSGRetorno = QString::fromUtf8(resposta);
        return;
    } catch (const integracao::ErroStatusHttp &e) {
        // Status errors prefer "error", then "message", then "code" from the body.
        mensagem = mensagemDoCorpo(e.corpo(), {"error", "message", "code"});
    } catch (const Erro &e) {
        mensagem = textoDaFalha(e.mensagem());
    }
    // Only the slaughter schedule gets the extra lead sentence, ended by a carriage return before
    // the service's text.
    if (m_integracao == TIntegracao::tiEscalaAbate)
        mensagem = QStringLiteral("Não foi possível fechar a Escala de Abate porque houve falha na comunicação! "
                                  "Por favor, contacte o Setor de TI!\r")
            + mensagem;
    throw Erro(mensagem);
}

void TFMXEcoTrace::ExecutaServicoIA(const QString &AToken, const QString &AConsulta)
{
    m_rest.Reinicia();
    // The base URL is read from the credentials on each call; m_servico, set by DefineServico in
    // despacha, is the path, and the query follows "?".
    m_rest.BaseURL = credenciais(IdApiIntegracao)->BASEURL;
    m_rest.TokenBearer = AToken;
    m_rest.Metodo = QByteArrayLiteral("GET");
    m_rest.Recurso = m_servico + u'?' + AConsulta;
    m_rest.Executa();
    if (m_rest.StatusResposta != 200) {
        const QString inicio = QStringLiteral("O Serviço (%1) falhou. Código: %2").arg(m_servico).arg(m_rest.StatusResposta);
        if (m_rest.CorpoResposta.trimmed().isEmpty())
            throw Erro(inicio + QStringLiteral(" Mensagem: Erro desconhecido"));
        throw Erro(inicio + QStringLiteral(" Mensagem: ") + mensagemDoCorpo(m_rest.CorpoResposta, {"message"}));
    }
    MSGRetorno = QString::fromUtf8(m_rest.CorpoResposta);
}

QString TFMXEcoTrace::MontaRetornoFalha(const QString &AMensagem, bool ASucessoComoTexto)
{
    // Builds the {"msg","success"} envelope that leResposta reads as a failed row;
    // ASucessoComoTexto chooses the string "false" over the JSON boolean.
    ValorJSON envelope = ValorJSON::objeto();
    envelope.define(QStringLiteral("msg"), ValorJSON::texto(AMensagem));
    envelope.define(QStringLiteral("success"),
                    ASucessoComoTexto ? ValorJSON::texto(QStringLiteral("false")) : ValorJSON::logico(false));
    return integracao::escreveJSON(envelope, integracao::Escape::Minimo);
}

// ---- the integration log ---------------------------------------------------

QString TFMXEcoTrace::FormataDataHoraLog(const QDateTime &AMomento)
{
    // Day first, then two spaces between the date and a 24-hour time.
    return AMomento.toString(QStringLiteral("dd/MM/yyyy  hh:mm:ss"));
}

// How the log reads an answer: whether it makes a row, its situation and message.
TFMXEcoTrace::LeituraResposta TFMXEcoTrace::leResposta(const QString &ARecebido) const
{
    // A blank answer leaves grava false, so nothing is logged. A JSON object needs "msg" (or,
    // under DBX, the whole text becomes the message; otherwise "error") to be logged, and
    // "success" then decides the outcome; without "success" only DBX answers go on. Text that is
    // not a JSON object is logged as a failure, with the text as its message.
    LeituraResposta l;
    if (ARecebido.trimmed().isEmpty())
        return l;
    QString sucesso;
    if (const auto objeto = integracao::lerObjetoJSON(ARecebido)) {
        l.jsonRetorno = ARecebido;
        if (objeto->contains(QLatin1String("msg")))
            l.mensagem = integracao::textoDoMembro(*objeto, QStringLiteral("msg"));
        else if (IsDBX())
            l.mensagem = ARecebido;
        else if (objeto->contains(QLatin1String("error")))
            l.mensagem = integracao::textoDoMembro(*objeto, QStringLiteral("error"));
        else
            return l;
        if (objeto->contains(QLatin1String("success"))) {
            sucesso = integracao::textoDoMembro(*objeto, QStringLiteral("success"));
        } else if (!IsDBX()) {
            return l;
        } else {
            // Answers without "success" (the automatic classification's):
            // a boolean "code" tells an error; otherwise the call worked.
            const QJsonValue codigo = objeto->value(QLatin1String("code"));
            // Example: {"msg":"x","code":true} is a failure; "code":false, a number, or no code at
            // all counts as success.
            sucesso = codigo.isBool() && codigo.toBool() ? QStringLiteral("false") : QStringLiteral("true");
        }
        // A present but empty "success" counts as a failure.
        if (sucesso.isEmpty())
            sucesso = QStringLiteral("false");
    } else {
        l.mensagem = ARecebido;
        sucesso = QStringLiteral("false");
    }
    l.grava = true;
    // The comparison ignores case, so "False" also fails; any other text, such as "true" or "1",
    // counts as executed.
    l.falhou = sucesso.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
    return l;
}

void TFMXEcoTrace::GravaLogIntegracao(const QString &AEnviado, const QString &ARecebido) noexcept
{
    try {
        const LeituraResposta l = leResposta(ARecebido);
        // Answers that leResposta declines (blank, or an object without the needed members) write
        // no row.
        if (!l.grava)
            return;
        // jsonRetorno is an invalid QVariant unless the answer parsed as a JSON object, and in
        // that case json_retorno is bound as NULL.
        const QVariant jsonRetorno = l.jsonRetorno;
        QString mensagem = l.mensagem;
        const bool falhou = l.falhou;
        const QString situacao = falhou ? QStringLiteral("Falha na Execução") : QStringLiteral("Executada");
        QString identificador = Identificador;
        // Bar code rows are named by sequence, side and lot, in that order, and a success message
        // replaces the service's own text.
        if (m_integracao == TIntegracao::tiCodigoDeBarra) {
            identificador = SeqCodBarras + BandaCodBarras + LoteCodBarras;
            if (!falhou)
                mensagem = QStringLiteral("Código Solicitado com Sucesso");
        }
        // With no registry the resource id is 0; the same id fills both id_integracao_recurso and
        // chave.
        const qint64 recurso = m_recursos ? m_recursos->ULTIMOIDINTEGRACAO() : 0;

        db::Query q(conexao(), QStringLiteral("BEGIN korva_mat.pkg_integracao_log.inserir_log_ecotrace(:id_integracao_recurso, "
                                              ":datahora, :identificador, :chave, :situacao, :json_envio, :json_retorno, "
                                              ":mensagem_retorno); END;"));
        q.bind(QStringLiteral("id_integracao_recurso"), recurso, db::FieldType::Integer);
        q.bind(QStringLiteral("datahora"), FormataDataHoraLog(QDateTime::currentDateTime()), db::FieldType::String);
        q.bind(QStringLiteral("identificador"), identificador, db::FieldType::String);
        q.bind(QStringLiteral("chave"), recurso, db::FieldType::Integer);
        q.bind(QStringLiteral("situacao"), situacao, db::FieldType::String);
        q.bind(QStringLiteral("json_envio"), AEnviado, db::FieldType::String);
        if (jsonRetorno.isValid())
            q.bind(QStringLiteral("json_retorno"), jsonRetorno, db::FieldType::String);
        else
            q.bindNull(QStringLiteral("json_retorno"), db::FieldType::String);
        q.bind(QStringLiteral("mensagem_retorno"), mensagem, db::FieldType::String);
        q.exec();
    } catch (...) {
        // The log never stops the operation it records.
    }
}

// ---- operations ------------------------------------------------------------

void TFMXEcoTrace::despacha(TIntegracao tipo, const QString &recurso, const QString &token, const QString &payload)
{
    // m_integracao is set first so that ExecutaServico and the log see this operation; only the
    // sequence query goes through m_rest.
    m_integracao = tipo;
    DefineServico(registro().BuscaRecurso(recurso));
    if (tipo == TIntegracao::tiConsultaSequencialIA)
        ExecutaServicoIA(token, payload);
    else
        ExecutaServico(token, payload);
}

bool TFMXEcoTrace::tentativas(TIntegracao tipo, const QString &recurso, const QString &payload, QString *ultimaFalha)
{
    // Starts as Falhou, and each attempt overwrites it.
    m_resultado = ResultadoEnvio::Falhou;
    for (int tentativa = 0; tentativa < kTentativas; ++tentativa) {
        try {
            // A fresh token is taken on every attempt; an authentication failure raises and uses
            // up one attempt.
            const QString token = tipo == TIntegracao::tiConsultaSequencialIA ? AutenticacaoExceptionEcoTraceMETODO_IA()
                                                                              : AutenticacaoExceptionEcoTraceMETODO();
            despacha(tipo, recurso, token, payload);
            GravaLogIntegracao(payload, MSGRetorno);
            // A completed request whose answer the log reads as a failure
            // (success false, no envelope, an empty answer) was refused:
            // one row as for any completed request, no further attempt,
            // and never reported as sent.
            if (tipo != TIntegracao::tiConsultaSequencialIA) {
                const LeituraResposta l = leResposta(MSGRetorno);
                if (!l.grava || l.falhou) {
                    // Example: {"msg":"duplicado","success":"false"} stores "Recusado pelo
                    // serviço: duplicado" and returns at once.
                    m_ultimaFalha = l.mensagem.trimmed().isEmpty() ? QStringLiteral("O serviço respondeu sem confirmar o recebimento")
                                                                   : QStringLiteral("Recusado pelo serviço: ") + l.mensagem;
                    if (ultimaFalha)
                        *ultimaFalha = m_ultimaFalha;
                    m_resultado = ResultadoEnvio::Recusado;
                    return false;
                }
            }
            m_resultado = ResultadoEnvio::Enviado;
            return true;
        } catch (const std::exception &e) {
            const QString msg = integracao::mensagemDe(e);
            m_ultimaFalha = msg;
            if (ultimaFalha)
                *ultimaFalha = msg;
            // Becomes SemResposta when the client that was used reports SemResposta(), and Falhou
            // otherwise; the last attempt's outcome is the one kept.
            m_resultado = (tipo == TIntegracao::tiConsultaSequencialIA ? m_rest.SemResposta() : m_http.SemResposta())
                ? ResultadoEnvio::SemResposta
                : ResultadoEnvio::Falhou;
            // Our writer gives the same text when a payload is parsed and
            // written again, so the payload is logged as it was sent.
            GravaLogIntegracao(payload, MontaRetornoFalha(msg));
        }
    }
    // After three caught failures, m_ultimaFalha holds the last attempt's message.
    return false;
}

void TFMXEcoTrace::falhaDeMontagem(const QString &metodo, bool sucessoComoTexto)
{
    GravaLogIntegracao(QStringLiteral("Problema com a geração do JSON em ") + metodo,
                       MontaRetornoFalha(QStringLiteral("Não foi possível gerar o JSON em %1.").arg(metodo), sucessoComoTexto));
}

bool TFMXEcoTrace::envioPadrao(TIntegracao tipo, const QString &recurso, const QString &metodo, const QString &payload)
{
    // An empty payload, or "[]" when no rows produced any content, is logged as a build failure
    // and is never authenticated or sent.
    if (payload.isEmpty() || payload == u"[]") {
        falhaDeMontagem(metodo);
        return false;
    }
    return tentativas(tipo, recurso, payload);
}

bool TFMXEcoTrace::EnviaCorrelacionamentoAbateEcotraceMETODO(db::RowSet *ADataSet)
{
    const QString recurso = QStringLiteral("EnviaCorrelacionamentoAbate");
    const QString metodo = QStringLiteral("EnviaCorrelacionamentoAbateMETODO");
    // Build errors, an unknown resource among them, are logged with success as text and return
    // false. Send failures and refusals raise with the last failure text, unlike the other
    // operations.
    m_integracao = TIntegracao::tiCorrelacionamento;
    QString payload;
    try {
        // Looked up here only so that a missing resource fails before the payload is built;
        // despacha looks it up again.
        registro().BuscaRecurso(recurso);
        m_http.Metodo = QByteArrayLiteral("POST");
        payload = MontaObjetoJSON(ADataSet, MapaCorrelacionamento());
    } catch (const std::exception &e) {
        GravaLogIntegracao(QStringLiteral("Problema com a geração do JSON em ") + metodo,
                           MontaRetornoFalha(integracao::mensagemDe(e), true));
        return false;
    }
    if (payload.isEmpty()) {
        falhaDeMontagem(metodo, true);
        return false;
    }
    QString ultimaFalha;
    if (tentativas(TIntegracao::tiCorrelacionamento, recurso, payload, &ultimaFalha))
        return true;
    throw Erro(ultimaFalha);
}

void TFMXEcoTrace::preparaClassificacao()
{
    m_integracao = TIntegracao::tiClassificacaoAbate;
    registro().BuscaRecurso(QStringLiteral("EnviaClassificacaoAbate"));
    m_http.Metodo = QByteArrayLiteral("POST");
}

bool TFMXEcoTrace::enviaClassificacao(const QString &payload)
{
    return envioPadrao(TIntegracao::tiClassificacaoAbate, QStringLiteral("EnviaClassificacaoAbate"),
                       QStringLiteral("EnviaClassificacaoAbateMETODO"), payload);
}

bool TFMXEcoTrace::EnviaClassificaoAbateEcotraceMETODO(db::RowSet *ADataSet)
{
    if (!ADataSet)
        return false;
    preparaClassificacao();
    bool enviou = false;
    // isOpen is checked on every pass, and reading starts at the current row, not the first. Each
    // row has its own attempts and log rows, a failed row does not stop the rest, and the result
    // is true if any row was sent.
    while (ADataSet->isOpen() && !ADataSet->eof()) {
        if (enviaClassificacao(MontaObjetoJSON(ADataSet, MapaClassificacaoAbate())))
            enviou = true;
        ADataSet->next();
    }
    return enviou;
}

bool TFMXEcoTrace::SolicitaCodigoBarrasEcotraceMETODO(db::RowSet *ADataSet)
{
    const QString recurso = QStringLiteral("SolicitaCodigoBarras");
    m_integracao = TIntegracao::tiCodigoDeBarra;
    bool algum = false;
    try {
        if (!ADataSet)
            throw Erro(QStringLiteral("Conjunto de dados não informado"));
        ADataSet->first();
        while (!ADataSet->eof()) {
            const QString texto = MontaObjetoJSON(ADataSet, MapaCodigoBarras());
            // A row whose JSON comes out empty is logged as a build failure and skipped.
            if (texto.isEmpty()) {
                falhaDeMontagem(QStringLiteral("SolicitaCodigoBarrasMETODO"));
                ADataSet->next();
                continue;
            }
            // The object is built again from the row to pick its members; a missing member goes as
            // the text "null".
            const ValorJSON objeto = integracao::montaObjeto(*ADataSet, MapaCodigoBarras());
            auto membro = [&](const char *nome) {
                const ValorJSON *v = objeto.membro(QLatin1String(nome));
                return v ? v->textoSimples() : QStringLiteral("null");
            };
            // Each value is encoded for a query string; the order is date, sequence, lot, side.
            const QString consulta = QStringLiteral("in_dt_abate=") + integracao::codificaValorConsulta(membro("in_dt_abate"))
                + QStringLiteral("&in_nr_sequencial=") + integracao::codificaValorConsulta(membro("in_nr_sequencial"))
                + QStringLiteral("&in_nr_lote_abate=") + integracao::codificaValorConsulta(membro("in_nr_lote_abate"))
                + QStringLiteral("&in_nr_lado=") + integracao::codificaValorConsulta(membro("in_nr_lado"));
            // The log label names this row from its first attempt on.
            SeqCodBarras = QStringLiteral("Sequência: ") + membro("in_nr_sequencial");
            LoteCodBarras = QStringLiteral(" Lote: ") + membro("in_nr_lote_abate");
            BandaCodBarras = QStringLiteral(" Banda: ") + membro("in_nr_lado");
            // Each attempt uses the raising authentication. The bar code is stored (outside DBX)
            // before the log row is written, so a storing failure counts as a failed attempt and
            // the request is sent again.
            for (int tentativa = 0; tentativa < kTentativas; ++tentativa) {
                QString recebido;
                try {
                    const QString token = AutenticacaoExceptionEcoTraceMETODO();
                    m_http.Metodo = QByteArrayLiteral("GET");
                    despacha(TIntegracao::tiCodigoDeBarra, recurso, token, consulta);
                    recebido = MSGRetorno;
                    if (!IsDBX())
                        gravaCodigoBarras(MSGRetorno, ADataSet->value(QStringLiteral("ID_CARCACA_PESAGEM")));
                    GravaLogIntegracao(consulta, MSGRetorno);
                    algum = true;
                    break;
                } catch (const std::exception &e) {
                    // When the service answered but storing failed, the sent column holds the
                    // answer instead of the query.
                    GravaLogIntegracao(recebido.isEmpty() ? consulta : recebido, MontaRetornoFalha(integracao::mensagemDe(e)));
                }
            }
            ADataSet->next();
        }
    } catch (const std::exception &e) {
        // An exception outside the per-row attempts, such as a null row set or a row-set error,
        // ends the loop; rows already handled keep their result.
        GravaLogIntegracao(QStringLiteral("Ocorreu uma exceção na rotina de \"SolicitaCodigoBarrasEcotraceMETODO\". "),
                           MontaRetornoFalha(integracao::mensagemDe(e)));
    }
    return algum;
}

void TFMXEcoTrace::gravaCodigoBarras(const QString &resposta, const QVariant &idCarcacaPesagem)
{
    const auto envelope = integracao::lerObjetoJSON(resposta);
    if (!envelope)
        throw Erro(QStringLiteral("A resposta do código de barras não é um objeto JSON"));
    const QJsonValue msg = envelope->value(QLatin1String("msg"));
    // "msg" may be a nested object or a string holding JSON, and both are accepted.
    const auto registroCodigo = msg.isObject() ? std::optional<QJsonObject>(msg.toObject()) : integracao::lerObjetoJSON(msg.toString());
    if (!registroCodigo)
        throw Erro(QStringLiteral("O código de barras recebido não é um objeto JSON"));
    const QJsonObject &r = *registroCodigo;
    auto texto = [&](const char *nome) { return integracao::textoDoMembro(r, QLatin1String(nome)); };

    // A value like "yyyy-MM-ddThh:mm:ss" loses its time, becomes three parts and is stored as
    // "dd/MM/yyyy"; text without three parts stays as it is, with its dashes already turned into
    // slashes.
    QString data = texto("dt_abate");
    if (data.contains(u'T'))
        data = data.left(data.indexOf(u'T'));
    const QStringList partes = data.replace(u'-', u'/').split(u'/');
    if (partes.size() == 3)
        data = partes[2] + u'/' + partes[1] + u'/' + partes[0];

    db::Query q(conexao(), QStringLiteral("INSERT INTO KORVA_PEC.CARCACA_PESAGEM_ECOTRACE (ID_CARCACA_PESAGEM, CODIGO_BARRA, "
                                          "DATA_ABATE, SEQUENCIAL, NUMERO_LOTE_ABATE, TIPO_SELO, PESO_VIVO, PESO_CARCACA, "
                                          "PESO_PAGADORIA, NUMERO_LADO)\n"
                                          "VALUES (:ID_CARCACA_PESAGEM, :CODIGO_BARRA, :DATA_ABATE, :SEQUENCIAL, "
                                          ":NUMERO_LOTE_ABATE, :TIPO_SELO, :PESO_VIVO, :PESO_CARCACA, :PESO_PAGADORIA, :NUMERO_LADO)"));
    const auto s = db::FieldType::String;
    // The carcass id is bound as its integer display text, and every column is bound as a string.
    q.bind(QStringLiteral("ID_CARCACA_PESAGEM"), db::displayText(idCarcacaPesagem, db::FieldType::Integer), s);
    q.bind(QStringLiteral("CODIGO_BARRA"), texto("cod_barra"), s);
    q.bind(QStringLiteral("DATA_ABATE"), data, s);
    q.bind(QStringLiteral("SEQUENCIAL"), texto("nr_sequencial"), s);
    q.bind(QStringLiteral("NUMERO_LOTE_ABATE"), texto("nr_lote_abate"), s);
    q.bind(QStringLiteral("TIPO_SELO"), texto("tipo_selo"), s);
    q.bind(QStringLiteral("PESO_VIVO"), texto("pesoVivo"), s);
    // Only PESO_CARCACA falls back to 0 when its member is missing; the other columns are bound
    // from textoDoMembro whether or not the member is present.
    if (r.contains(QLatin1String("pesoCarcaca")))
        q.bind(QStringLiteral("PESO_CARCACA"), texto("pesoCarcaca"), s);
    else
        q.bind(QStringLiteral("PESO_CARCACA"), 0, db::FieldType::Integer);
    q.bind(QStringLiteral("PESO_PAGADORIA"), texto("pesoPagadoria"), s);
    q.bind(QStringLiteral("NUMERO_LADO"), texto("nr_lado"), s);
    q.exec();
}

bool TFMXEcoTrace::EscalaAbateEcotraceMETODO(db::RowSet *ADataSet, db::RowSet *ANotaFiscalDS)
{
    const QString recurso = QStringLiteral("EscalaAbate");
    m_integracao = TIntegracao::tiEscalaAbate;
    registro().BuscaRecurso(recurso);
    QString payload;
    if (ADataSet && ADataSet->isOpen()) {
        ADataSet->first();
        while (!ADataSet->eof()) {
            // The notes array is built again for each schedule row from ANotaFiscalDS and passed
            // into that row's object.
            const QString notas = MontaArrayJSON(ANotaFiscalDS, MapaNotasFiscais());
            const QString objeto = MontaObjetoJSON(ADataSet, MapaEscalaAbate(), notas, true);
            if (!objeto.isEmpty())
                payload += (payload.isEmpty() ? QString() : QStringLiteral(",")) + objeto;
            ADataSet->next();
        }
    }
    payload = payload.trimmed();
    // Trimming and removing a final comma come before the emptiness check, so a payload that is
    // only a comma counts as empty.
    if (payload.endsWith(u','))
        payload.chop(1);
    if (payload.isEmpty()) {
        falhaDeMontagem(QStringLiteral("EscalaAbateEcotraceMETODO"));
        return false;
    }
    // The schedule goes with its letters as they are, not escaped.
    payload = u'[' + TFMXUtils::ReplaceHexToString(payload) + u']';
    return tentativas(TIntegracao::tiEscalaAbate, recurso, payload);
}

bool TFMXEcoTrace::CancelaPesoEcotraceMETODO(db::RowSet *ADataSet)
{
    const QString recurso = QStringLiteral("CancelaPeso");
    m_integracao = TIntegracao::tiCancelaPeso;
    registro().BuscaRecurso(recurso);
    m_http.Metodo = QByteArrayLiteral("POST");
    // Only the last row is sent. A null or closed set goes to MontaObjetoJSON as it is, and an
    // empty result is logged as a build failure.
    if (ADataSet && ADataSet->isOpen())
        ADataSet->last();
    return envioPadrao(TIntegracao::tiCancelaPeso, recurso, QStringLiteral("CancelaPesoMETODO"),
                       MontaObjetoJSON(ADataSet, MapaCancelaPeso()));
}

bool TFMXEcoTrace::CancelaPesoMortoEcotraceMETODO()
{
    const QString recurso = QStringLiteral("CancelaPesoMorto");
    m_integracao = TIntegracao::tiCancelaPesoMorto;
    registro().BuscaRecurso(recurso);
    m_http.Metodo = QByteArrayLiteral("POST");
    // The logging authentication is used, so a failed token does not raise; an empty token ends
    // the operation.
    const QString token = AutenticacaoEcoTraceMETODO();
    if (token.isEmpty()) {
        // Without a token nothing was answered to this operation: the row
        // carries a failure envelope rather than an empty (unlogged) answer.
        GravaLogIntegracao(QStringLiteral("Problema com a geração do Token"),
                           MSGRetorno.trimmed().isEmpty() ? MontaRetornoFalha(QStringLiteral("Problema com a geração do Token"))
                                                          : MSGRetorno);
        return false;
    }
    m_http.Metodo = QByteArrayLiteral("POST");
    // Sends an empty payload. Errors from despacha are not caught here and reach the caller, and a
    // completed request returns true whatever its answer says.
    despacha(TIntegracao::tiCancelaPesoMorto, recurso, token, QString());
    GravaLogIntegracao(QString(), MSGRetorno);
    return true;
}

void TFMXEcoTrace::preparaPesoResgate()
{
    m_integracao = TIntegracao::tiPesoResgate;
    registro().BuscaRecurso(QStringLiteral("AtualizaPesoResgate"));
}

bool TFMXEcoTrace::enviaPesoResgate(const QString &payload)
{
    return envioPadrao(TIntegracao::tiPesoResgate, QStringLiteral("AtualizaPesoResgate"), QStringLiteral("AtualizaPesoResgateMETODO"),
                       payload);
}

bool TFMXEcoTrace::AtualizaPesoResgateEcotraceMETODO(db::RowSet *ADataSet)
{
    // Follows the same path as EnviaPayloadMETODO, with the payload built from the current row.
    preparaPesoResgate();
    return enviaPesoResgate(MontaObjetoJSON(ADataSet, MapaPesoResgate()));
}

bool TFMXEcoTrace::EnviaPayloadMETODO(TIntegracao ATipo, const QString &APayload)
{
    // Sends an already built payload for the two operations that split preparation from sending;
    // any other type raises.
    switch (ATipo) {
    case TIntegracao::tiClassificacaoAbate:
        preparaClassificacao();
        return enviaClassificacao(APayload);
    case TIntegracao::tiPesoResgate:
        preparaPesoResgate();
        return enviaPesoResgate(APayload);
    default:
        throw Erro(QStringLiteral("Operação de integração sem envio de conteúdo pronto"));
    }
}

bool TFMXEcoTrace::AtualizaPesoEcotraceMETODO(db::RowSet *ADataSet)
{
    const QString recurso = QStringLiteral("AtualizaPeso");
    m_integracao = TIntegracao::tiAtualizaPeso;
    registro().BuscaRecurso(recurso);
    return envioPadrao(TIntegracao::tiAtualizaPeso, recurso, QStringLiteral("AtualizaPesoMETODO"),
                       MontaObjetoJSON(ADataSet, MapaAtualizaPeso()));
}

bool TFMXEcoTrace::ConsultaSequencialMETODO_IA(const QDate &ADataAbate, const QString &ASequencia, int ABanda, QString &ARetorno)
{
    const QString recurso = QStringLiteral("ConsultaSequencial");
    m_integracao = TIntegracao::tiConsultaSequencialIA;
    // The registry's ConsultaSequencialIA is called here, and despacha still looks up
    // "ConsultaSequencial" on each attempt.
    registro().ConsultaSequencialIA();
    ARetorno.clear();
    // Example: sequence "12" and side 1 give sequenceNr=12&sideNr=1&slaughterDt=yyyy-MM-dd; only
    // the sequence is encoded.
    const QString consulta = QStringLiteral("sequenceNr=") + integracao::codificaValorConsulta(ASequencia)
        + QStringLiteral("&sideNr=") + QString::number(ABanda) + QStringLiteral("&slaughterDt=")
        + ADataAbate.toString(QStringLiteral("yyyy-MM-dd"));
    // For this type tentativas skips the refusal check, so any answer with status 200 counts;
    // ARetorno stays empty on failure.
    if (!tentativas(TIntegracao::tiConsultaSequencialIA, recurso, consulta))
        return false;
    ARetorno = MSGRetorno;
    return true;
}

} // namespace korva
