/*
 * Runs the two loopback HTTP simulators. ServicoSimulado owns one ServidorHttp for the service and
 * one for control. Each service request is copied with its secrets masked, answered by the
 * EcoTrace or IA responder from a snapshot of the current ModoSimulador, recorded in memory and in
 * an optional JSONL file, optionally delayed, and then sent. The control server reads and clears
 * the recorded requests and changes the mode. m_trava guards the mode, the records, the tokens,
 * the port, the log path and the interruption flag, because ServicoEmThread runs the service on
 * its own thread while other threads call the accessors. executaSimulador sets up TLS before
 * listening and applies the mode last.
 */
#include "simulators/servicosimulado.h"
#include "simulators/recursos.h"

#include "simulators/servidorhttp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>

namespace korva::sim {

namespace {

// This is the exact path respondeIA serves. Unlike the EcoTrace paths, no prefix is stripped.
const QString kCaminhoQualidade = QStringLiteral("/api/grading/sequence");
// Indexed by gradingId - 1 for ids 1 to 5.
const char *const kGradings[] = {"Magra", "Gordura Escassa", "Gordura Mediana", "Gordura Uniforme", "Gordura Excessiva"};

// Every JSON body the simulators build goes out compact, on one line.
QByteArray json(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The request as it is kept: secrets masked, the rest as it came.
Requisicao leRequisicao(const PedidoHttp &pedido)
{
    // The record is built before routing. The responders later fill in token, and atende fills in
    // status.
    Requisicao r;
    r.quando = QDateTime::currentDateTime();
    r.metodo = QString::fromLatin1(pedido.metodo);
    r.caminho = pedido.url.path();
    r.consulta = pedido.url.query(QUrl::FullyEncoded);
    for (const auto &[nome, valor] : pedido.cabecalhos) {
        QString v = QString::fromUtf8(valor);
        const QByteArray n = nome.toLower();
        // x-access-token is masked only when it is non-empty, so an empty token stays visible as
        // empty. Authorization keeps its scheme, so "Bearer abc" is recorded as "Bearer ***".
        if (n == "x-access-token" && !v.isEmpty())
            v = QStringLiteral("***");
        else if (n == "authorization")
            v = v.section(u' ', 0, 0) + QStringLiteral(" ***");
        r.cabecalhos.append({QString::fromUtf8(nome), v});
    }
    // The pattern matches a JSON "password" string member, including escaped quotes inside the
    // value, and keeps the surrounding quotes. For example, {"password":"a\"b"} becomes
    // {"password":"***"}. It is static so it is compiled only once.
    static const QRegularExpression senha(QStringLiteral("(\"password\"\\s*:\\s*\")((?:[^\"\\\\]|\\\\.)*)(\")"));
    QString corpo = QString::fromUtf8(pedido.corpo);
    corpo.replace(senha, QStringLiteral("\\1***\\3"));
    r.corpo = corpo.toUtf8();
    return r;
}

QString membroTexto(const QJsonObject &o, const char *nome)
{
    const QJsonValue v = o.value(QLatin1String(nome));
    // Numbers are turned into text so that a numeric email or password still counts as given. Any
    // other type, or a missing member, gives an empty string.
    return v.isDouble() ? QString::number(v.toDouble()) : v.toString();
}

} // namespace

// ---- switches ---------------------------------------------------------------

QJsonObject ModoSimulador::paraJson() const
{
    // The member names are the ones aplica reads, so a GET /modo answer can be posted back
    // unchanged.
    return QJsonObject{{QStringLiteral("fora"), fora},
                       {QStringLiteral("atrasoMs"), atrasoMs},
                       {QStringLiteral("status"), status},
                       {QStringLiteral("corpo"), QString::fromUtf8(corpo)},
                       {QStringLiteral("falhaEm"), falhaEm},
                       {QStringLiteral("tokenRecusado"), tokenRecusado},
                       {QStringLiteral("tokenSemCampo"), tokenSemCampo},
                       {QStringLiteral("semData"), semData},
                       {QStringLiteral("gradingId"), gradingId},
                       {QStringLiteral("gradingName"), gradingName},
                       {QStringLiteral("recusaSequencia"), recusaSequencia},
                       {QStringLiteral("recusaStatus"), recusaStatus}};
}

// Only members present in the object are changed, so POST /modo adjusts just the switches it
// names. A member of the wrong type becomes false, 0 or empty text.
void ModoSimulador::aplica(const QJsonObject &a)
{
    auto logico = [&](const char *nome, bool &campo) {
        if (a.contains(QLatin1String(nome)))
            campo = a.value(QLatin1String(nome)).toBool();
    };
    auto inteiro = [&](const char *nome, int &campo) {
        if (a.contains(QLatin1String(nome)))
            campo = a.value(QLatin1String(nome)).toInt();
    };
    logico("fora", fora);
    inteiro("atrasoMs", atrasoMs);
    inteiro("status", status);
    if (a.contains(QLatin1String("corpo")))
        corpo = a.value(QLatin1String("corpo")).toString().toUtf8();
    if (a.contains(QLatin1String("falhaEm")))
        falhaEm = a.value(QLatin1String("falhaEm")).toString();
    logico("tokenRecusado", tokenRecusado);
    logico("tokenSemCampo", tokenSemCampo);
    logico("semData", semData);
    inteiro("gradingId", gradingId);
    if (a.contains(QLatin1String("gradingName")))
        gradingName = a.value(QLatin1String("gradingName")).toString();
    inteiro("recusaSequencia", recusaSequencia);
    inteiro("recusaStatus", recusaStatus);
}

// Returns an empty string on success and an error message otherwise. Flags may repeat, and the
// last value wins. Options that executaSimulador reads itself are skipped together with their
// values.
QString ModoSimulador::leArgumentos(const QStringList &args)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto valor = [&](QString &destino) {
            if (i + 1 >= args.size())
                return false;
            destino = args[++i];
            return true;
        };
        // ok from valor is overwritten by toInt. A missing value leaves t empty, toInt fails,
        // destino becomes 0 and the option reports an error.
        auto numero = [&](int &destino) {
            QString t;
            bool ok = valor(t);
            destino = t.toInt(&ok);
            return ok;
        };
        QString texto;
        if (a == u"--fora")
            fora = true;
        else if (a == u"--token-recusado")
            tokenRecusado = true;
        else if (a == u"--token-sem-campo")
            tokenSemCampo = true;
        else if (a == u"--sem-data")
            semData = true;
        else if (a == u"--lento") {
            if (!numero(atrasoMs))
                return QStringLiteral("--lento pede os milissegundos");
        } else if (a == u"--status") {
            if (!numero(status))
                return QStringLiteral("--status pede o código HTTP");
        } else if (a == u"--corpo") {
            if (!valor(texto))
                return QStringLiteral("--corpo pede o texto");
            corpo = texto.toUtf8();
        } else if (a == u"--falha-em") {
            // falhaEm is checked against the three accepted words only after it is assigned. On
            // error the program exits anyway, so the stray value is never used.
            if (!valor(falhaEm) || (falhaEm != u"operacoes" && falhaEm != u"token" && falhaEm != u"todos"))
                return QStringLiteral("--falha-em pede operacoes, token ou todos");
        } else if (a == u"--grading-id") {
            if (!numero(gradingId))
                return QStringLiteral("--grading-id pede um número");
        } else if (a == u"--grading-name") {
            if (!valor(gradingName))
                return QStringLiteral("--grading-name pede o texto");
        } else if (a == u"--recusa-sequencia") {
            if (!numero(recusaSequencia))
                return QStringLiteral("--recusa-sequencia pede um número");
        } else if (a == u"--recusa-status") {
            if (!numero(recusaStatus))
                return QStringLiteral("--recusa-status pede o código HTTP");
        } else if (a == u"--porta" || a == u"--controle" || a == u"--registro") {
            // If the value is missing, i steps past the end and the loop stops.
            ++i; // read by executaSimulador
        } else if (a == u"--tls") {
            // --tls takes two values, so both are skipped.
            i += 2; // certificate and key, read by executaSimulador
        } else {
            return QStringLiteral("opção desconhecida: ") + a;
        }
    }
    return {};
}

// ---- requests kept ----------------------------------------------------------

QString Requisicao::cabecalho(const QString &nome) const
{
    // Header names are compared without case, and the first match wins. An absent header gives an
    // empty string.
    for (const auto &[n, v] : cabecalhos)
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// For example, "GET /api/grading/sequence?sequenceNr=12". The "?" appears only when there is a
// query.
QString Requisicao::linha() const { return metodo + u' ' + caminho + (consulta.isEmpty() ? QString() : u'?' + consulta); }

QJsonObject Requisicao::paraJson() const
{
    QJsonArray cab;
    // Headers are kept as [name, value] pairs, not as an object, so their order and any repeated
    // names survive.
    for (const auto &[n, v] : cabecalhos)
        cab.append(QJsonArray{n, v});
    return QJsonObject{{QStringLiteral("quando"), quando.toString(Qt::ISODateWithMs)},
                       {QStringLiteral("metodo"), metodo},
                       {QStringLiteral("caminho"), caminho},
                       {QStringLiteral("consulta"), consulta},
                       {QStringLiteral("cabecalhos"), cab},
                       {QStringLiteral("corpo"), QString::fromUtf8(corpo)},
                       {QStringLiteral("token"), token},
                       {QStringLiteral("status"), status}};
}

// ---- the service ------------------------------------------------------------

ServicoSimulado::ServicoSimulado(TipoServico tipo, QObject *pai)
    : QObject(pai), m_tipo(tipo),
      m_servico(new ServidorHttp([this](const PedidoHttp &pedido) { return atende(pedido); }, this)),
      m_controle(new ServidorHttp([this](const PedidoHttp &pedido) { return atendeControle(pedido); }, this))
{
}

// Waking any delayed answer here lets the servers close without leaving atende blocked.
ServicoSimulado::~ServicoSimulado() { interrompe(); }

// Both files must be PEM, and the key is read as RSA. A null certificate or key returns false and
// leaves the server on plain HTTP. Only the service server gets TLS; the control server does not.
bool ServicoSimulado::usaTls(const QString &certificado, const QString &chave)
{
    QFile c(certificado), k(chave);
    if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly))
        return false;
    const QSslCertificate cert(&c, QSsl::Pem);
    const QSslKey key(&k, QSsl::Rsa, QSsl::Pem);
    if (cert.isNull() || key.isNull())
        return false;
    m_servico->usaTls(cert, key);
    return true;
}

quint16 ServicoSimulado::ouvir(quint16 porta)
{
    // Port 0 picks a free port. A failed listen returns 0. The port is stored under the lock
    // because porta() is read from other threads, and aplicaFora reopens on this same port.
    const quint16 p = m_servico->listen(QHostAddress::LocalHost, porta) ? m_servico->serverPort() : 0;
    QMutexLocker trava(&m_trava);
    m_porta = p;
    return p;
}

quint16 ServicoSimulado::ouvirControle(quint16 porta)
{
    // The control port is not stored, since nothing reopens it.
    return m_controle->listen(QHostAddress::LocalHost, porta) ? m_controle->serverPort() : 0;
}

void ServicoSimulado::defineArquivoRegistro(const QString &arquivo)
{
    QMutexLocker trava(&m_trava);
    m_arquivo = arquivo;
}

quint16 ServicoSimulado::porta() const
{
    QMutexLocker trava(&m_trava);
    return m_porta;
}

ModoSimulador ServicoSimulado::modo() const
{
    QMutexLocker trava(&m_trava);
    return m_modo;
}

// The mode is stored first, so requests handled from here on already see it. Applying fora may
// then block the caller until the simulator's thread has done it.
void ServicoSimulado::defineModo(const ModoSimulador &modo)
{
    {
        QMutexLocker trava(&m_trava);
        m_modo = modo;
    }
    // The listening socket belongs to the simulator's thread.
    const bool fora = modo.fora;
    if (QThread::currentThread() == thread())
        aplicaFora(fora);
    else
        QMetaObject::invokeMethod(this, [this, fora] { aplicaFora(fora); }, Qt::BlockingQueuedConnection);
}

void ServicoSimulado::aplicaFora(bool fora)
{
    // m_foraAplicado records what is in effect, so sending the same mode again does not close and
    // reopen the server. Reopening uses porta(), so a service first opened on port 0 comes back on
    // the port it was given.
    if (fora == m_foraAplicado)
        return;
    m_foraAplicado = fora;
    if (fora) {
        m_servico->close();
        // Connections kept alive by a client go too: "down" means down.
        m_servico->derrubaConexoes();
    } else {
        m_servico->listen(QHostAddress::LocalHost, porta());
    }
}

// Returns a copy taken under the lock, so callers can iterate over it while new requests arrive.
QList<Requisicao> ServicoSimulado::requisicoes() const
{
    QMutexLocker trava(&m_trava);
    return m_requisicoes;
}

void ServicoSimulado::limpaRequisicoes()
{
    QMutexLocker trava(&m_trava);
    m_requisicoes.clear();
}

QStringList ServicoSimulado::tokensEmitidos() const
{
    QMutexLocker trava(&m_trava);
    return m_ordemTokens;
}

// The flag is never reset. After this call, every delayed answer ends at once without a response.
void ServicoSimulado::interrompe()
{
    QMutexLocker trava(&m_trava);
    m_interrompido = true;
    m_acorda.wakeAll();
}

// The memory record and the file line are written under the same lock, so JSONL lines from
// concurrent requests never interleave.
void ServicoSimulado::registra(const Requisicao &r)
{
    QMutexLocker trava(&m_trava);
    m_requisicoes.append(r);
    if (m_arquivo.isEmpty())
        return;
    QFile f(m_arquivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
        f.write(json(r.paraJson()) + '\n');
}

// The order of checks sets the precedence. A forced status applies to token requests unless
// falhaEm is "operacoes". Then a refused token or missing credentials give 401, with an "error"
// member for EcoTrace and "message" for IA. Then tokenSemCampo gives a 200 with no token.
ServicoSimulado::Resposta ServicoSimulado::emiteToken(const QByteArray &corpo, const ModoSimulador &modo)
{
    const QJsonObject credenciais = QJsonDocument::fromJson(corpo).object();
    const bool semCredenciais = membroTexto(credenciais, "email").isEmpty() || membroTexto(credenciais, "password").isEmpty();
    const char *membroErro = m_tipo == TipoServico::EcoTrace ? "error" : "message";
    if (modo.status && modo.falhaEm != u"operacoes")
        return {modo.status, modo.corpo};
    if (modo.tokenRecusado || semCredenciais)
        return {401, json({{QLatin1String(membroErro), QStringLiteral("Usuário ou senha inválidos")}})};
    if (modo.tokenSemCampo)
        return {200, json({{QStringLiteral("msg"), QStringLiteral("Autenticado")}})};
    // Each 64-bit number becomes 16 zero-padded hex digits, so a token is "sim-" followed by 32
    // hex digits.
    const QString token = QStringLiteral("sim-%1%2")
                              .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))
                              .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    QMutexLocker trava(&m_trava);
    m_tokens.insert(token);
    m_ordemTokens.append(token);
    // At most 1000 tokens are kept. The oldest is dropped from both containers, so it becomes
    // invalid from then on.
    while (m_ordemTokens.size() > 1000)
        m_tokens.remove(m_ordemTokens.takeFirst());
    return {200, json({{QStringLiteral("token"), token}})};
}

QString ServicoSimulado::verificaToken(const QString &token) const
{
    // The result is one of three states. An empty token is "ausente" even if an empty string were
    // ever issued.
    if (token.isEmpty())
        return QStringLiteral("ausente");
    QMutexLocker trava(&m_trava);
    return m_tokens.contains(token) ? QStringLiteral("valido") : QStringLiteral("invalido");
}

ServicoSimulado::Resposta ServicoSimulado::respondeEcoTrace(Requisicao &r, const PedidoHttp &pedido,
                                                             const ModoSimulador &modo)
{
    // A service published under a path of its own ("/api/Ecotrace/..."):
    // its resources are the same.
    const QString caminho = r.caminho.mid(qMax<qsizetype>(0, r.caminho.indexOf(QLatin1String("/Ecotrace/"))));
    // For example, "/api/Ecotrace/CancelaPeso" becomes "/Ecotrace/CancelaPeso". A path without
    // "/Ecotrace/" gets index -1, clamped to 0, and stays whole.
    if (caminho == u"/Ecotrace/Autenticacao") {
        if (r.metodo != u"POST")
            return {405, json({{QStringLiteral("error"), QStringLiteral("Método não permitido")}})};
        return emiteToken(pedido.corpo, modo);
    }
    // section(u'/', 2) of "/Ecotrace/CancelaPeso" gives "CancelaPeso". A deeper path such as
    // "/Ecotrace/A/B" gives "A/B", which matches no resource and ends in 404.
    const QString nome = caminho.section(u'/', 2);
    const char *metodo = nullptr;
    // Only EcoTrace resources are searched. When none matches, metodo stays null.
    for (const auto &recurso : kRecursosServico)
        if (recurso.api == kApiEcoTrace && caminho.startsWith(QLatin1String("/Ecotrace/")) && nome == QLatin1String(recurso.nome))
            metodo = recurso.metodo;
    if (!metodo)
        return {404, json({{QStringLiteral("error"), QStringLiteral("Recurso não encontrado: ") + r.caminho}})};

    // The token is checked before the forced status and before the method, so a bad token gets 401
    // whatever the mode says.
    r.token = verificaToken(QString::fromUtf8(pedido.valor("x-access-token")));
    if (r.token == u"ausente")
        return {401, json({{QStringLiteral("error"), QStringLiteral("Token não informado")}})};
    if (r.token == u"invalido")
        return {401, json({{QStringLiteral("error"), QStringLiteral("Token inválido ou expirado")}})};
    // A forced status hits the operations unless falhaEm is "token".
    if (modo.status && modo.falhaEm != u"token")
        return {modo.status, modo.corpo};
    if (r.metodo != QLatin1String(metodo))
        return {405, json({{QStringLiteral("error"), QStringLiteral("Método não permitido em ") + nome}})};

    // The barcode is "789" followed by the digits of the date, then the sequence, then the side.
    // For example, sequence "15" and side "2" make it end in "152". msg carries the record as JSON
    // text, not as a nested object.
    if (nome == u"SolicitaCodigoBarras") {
        const QUrlQuery q(pedido.url);
        const QString data = q.queryItemValue(QStringLiteral("in_dt_abate"), QUrl::FullyDecoded);
        const QString seq = q.queryItemValue(QStringLiteral("in_nr_sequencial"), QUrl::FullyDecoded);
        const QString lote = q.queryItemValue(QStringLiteral("in_nr_lote_abate"), QUrl::FullyDecoded);
        const QString lado = q.queryItemValue(QStringLiteral("in_nr_lado"), QUrl::FullyDecoded);
        if (data.isEmpty() || seq.isEmpty() || lote.isEmpty() || lado.isEmpty())
            return {400, json({{QStringLiteral("error"), QStringLiteral("Parâmetros obrigatórios ausentes")}})};
        QString digitos = data + seq + lado;
        digitos.remove(QRegularExpression(QStringLiteral("\\D")));
        const QJsonObject codigo{{QStringLiteral("cod_barra"), QStringLiteral("789") + digitos},
                                 {QStringLiteral("dt_abate"), data + QStringLiteral("T00:00:00")},
                                 {QStringLiteral("nr_sequencial"), seq},
                                 {QStringLiteral("nr_lote_abate"), lote},
                                 {QStringLiteral("tipo_selo"), QStringLiteral("RASTREADO")},
                                 {QStringLiteral("pesoVivo"), QStringLiteral("512.40")},
                                 {QStringLiteral("pesoCarcaca"), QStringLiteral("268.30")},
                                 {QStringLiteral("pesoPagadoria"), QStringLiteral("266.10")},
                                 {QStringLiteral("nr_lado"), lado}};
        return {200, json({{QStringLiteral("msg"), QString::fromUtf8(json(codigo))}, {QStringLiteral("success"), true}})};
    }
    // The CancelaPesoMorto body is not parsed at all. Every other POST must carry valid JSON.
    if (nome != u"CancelaPesoMorto") {
        QJsonParseError erro{};
        const QJsonDocument doc = QJsonDocument::fromJson(pedido.corpo, &erro);
        if (erro.error != QJsonParseError::NoError)
            return {400, json({{QStringLiteral("error"), QStringLiteral("JSON inválido: ") + erro.errorString()}})};
        // One item the service always refuses (a closed lot, a sequence it does not know).
        if (modo.recusaSequencia && doc.object().value(QLatin1String("in_nr_sequencial")).toInt() == modo.recusaSequencia) {
            // With recusaStatus set, the refusal is an HTTP error. Without it, the refusal is a
            // 200 with success false.
            const QString motivo = QStringLiteral("Sequencial %1 não pertence a lote aberto").arg(modo.recusaSequencia);
            if (modo.recusaStatus)
                return {modo.recusaStatus, json({{QStringLiteral("error"), motivo}})};
            return {200, json({{QStringLiteral("msg"), motivo}, {QStringLiteral("success"), false}})};
        }
    }
    // Any accepted operation gets the same acknowledgement, naming the resource.
    return {200, json({{QStringLiteral("msg"), nome + QStringLiteral(" recebido")}, {QStringLiteral("success"), true}})};
}

ServicoSimulado::Resposta ServicoSimulado::respondeIA(Requisicao &r, const PedidoHttp &pedido, const ModoSimulador &modo)
{
    // Paths are matched exactly here, with no prefix stripping as EcoTrace does.
    if (r.caminho == u"/auth/get-token") {
        if (r.metodo != u"POST")
            return {405, json({{QStringLiteral("message"), QStringLiteral("Método não permitido")}})};
        return emiteToken(pedido.corpo, modo);
    }
    if (r.caminho != kCaminhoQualidade)
        return {404, json({{QStringLiteral("code"), true}, {QStringLiteral("message"), QStringLiteral("Recurso não encontrado")}})};
    const QString autorizacao = QString::fromUtf8(pedido.valor("Authorization"));
    // The "Bearer " prefix is case-sensitive. Any other scheme counts as no token, and every
    // result except "valido" gets 401.
    r.token = autorizacao.startsWith(QLatin1String("Bearer ")) ? verificaToken(autorizacao.mid(7).trimmed())
                                                                : QStringLiteral("ausente");
    if (r.token != u"valido")
        return {401, json({{QStringLiteral("code"), true}, {QStringLiteral("message"), QStringLiteral("Token inválido")}})};
    if (modo.status && modo.falhaEm != u"token")
        return {modo.status, modo.corpo};
    const QUrlQuery q(pedido.url);
    const QString seq = q.queryItemValue(QStringLiteral("sequenceNr"), QUrl::FullyDecoded);
    const QString lado = q.queryItemValue(QStringLiteral("sideNr"), QUrl::FullyDecoded);
    const QString data = q.queryItemValue(QStringLiteral("slaughterDt"), QUrl::FullyDecoded);
    if (seq.isEmpty() || lado.isEmpty() || data.isEmpty())
        return {400, json({{QStringLiteral("code"), true},
                           {QStringLiteral("message"), QStringLiteral("Informe sequenceNr, sideNr e slaughterDt")}})};
    // semData still answers 200, with code false and no data member.
    if (modo.semData)
        return {200, json({{QStringLiteral("code"), false}, {QStringLiteral("message"), QStringLiteral("Carcaça sem classificação")}})};
    // Without a forced id, the sequence picks one. "12" gives 12 % 5 = 2, so id 3, "Gordura
    // Mediana". A non-numeric sequence reads as 0, so id 1. "-3" gives -3 + 1 = -2, which falls to
    // the "Classificação -2" name.
    const int id = modo.gradingId ? modo.gradingId : int(seq.toLongLong() % 5) + 1;
    // A forced name wins, then the table for ids 1 to 5, then a numbered name.
    const QString nome = !modo.gradingName.isEmpty() ? modo.gradingName
        : id >= 1 && id <= 5                          ? QString::fromUtf8(kGradings[id - 1])
                                                      : QStringLiteral("Classificação %1").arg(id);
    return {200, json({{QStringLiteral("code"), false},
                       {QStringLiteral("message"), QStringLiteral("Classificação encontrada")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("gradingId"), id}, {QStringLiteral("gradingName"), nome}}}})};
}

std::optional<RespostaHttp> ServicoSimulado::atende(const PedidoHttp &pedido)
{
    // The mode is read once per request, so a control change in mid-request never mixes two modes
    // in one answer.
    const ModoSimulador modo = this->modo();
    Requisicao r = leRequisicao(pedido);
    const Resposta res = m_tipo == TipoServico::EcoTrace ? respondeEcoTrace(r, pedido, modo) : respondeIA(r, pedido, modo);
    r.status = res.status;
    // The request is recorded before the delay, so /requisicoes lists it while its answer is still
    // waiting.
    registra(r);
    if (modo.atrasoMs > 0) {
        // A slow service: the answer goes late (or never, if interrupted).
        QMutexLocker trava(&m_trava);
        // The wait releases the lock while sleeping. interrompe's wakeAll ends it early, and the
        // answer is then dropped.
        QDeadlineTimer prazo(modo.atrasoMs);
        while (!m_interrompido && !prazo.hasExpired())
            m_acorda.wait(&m_trava, prazo);
        if (m_interrompido)
            return std::nullopt;
    }
    // The content type follows the body. A forced body such as "falha" goes out as text/plain.
    const bool ehJson = !QJsonDocument::fromJson(res.corpo).isNull();
    return RespostaHttp{res.status, res.corpo, ehJson ? "application/json; charset=utf-8" : "text/plain; charset=utf-8"};
}

std::optional<RespostaHttp> ServicoSimulado::atendeControle(const PedidoHttp &pedido)
{
    const QString caminho = pedido.url.path();
    const QByteArray metodo = pedido.metodo;
    // DELETE clears the list and then returns it empty. Any other method on this path just lists.
    if (caminho == QLatin1String("/requisicoes")) {
        if (metodo == "DELETE")
            limpaRequisicoes();
        QJsonArray lista;
        for (const Requisicao &r : requisicoes())
            lista.append(r.paraJson());
        return RespostaHttp{200, QJsonDocument(lista).toJson(QJsonDocument::Compact)};
    }
    if (caminho == QLatin1String("/modo")) {
        if (metodo == "DELETE") {
            // DELETE restores the default switches, which also brings a service that was down back
            // up.
            defineModo(ModoSimulador());
        } else if (metodo == "POST" || metodo == "PUT") {
            QJsonParseError erro{};
            const QJsonDocument doc = QJsonDocument::fromJson(pedido.corpo, &erro);
            // isObject is false for parse errors as well as for arrays, so one check covers both.
            if (!doc.isObject())
                return RespostaHttp{400, json({{QStringLiteral("erro"), QStringLiteral("corpo JSON (objeto) esperado")}})};
            // The posted switches are merged into the current mode rather than replacing it.
            ModoSimulador m = modo();
            m.aplica(doc.object());
            defineModo(m);
        }
        return RespostaHttp{200, json(modo().paraJson())};
    }
    // Any other path gets 404.
    return RespostaHttp{404, json({{QStringLiteral("erro"), QStringLiteral("use /requisicoes ou /modo")}})};
}

// ---- in a thread -------------------------------------------------------------

ServicoEmThread::ServicoEmThread(TipoServico tipo, const ModoSimulador &modo, const QString &certificado, const QString &chave)
    : m_servico(new ServicoSimulado(tipo))
{
    m_thread.setObjectName(QStringLiteral("simulador"));
    // The object moves to the thread before the thread starts, so all its timers and sockets live
    // there.
    m_servico->moveToThread(&m_thread);
    m_thread.start();
    // Blocking until the lambda has run means m_tls and m_porta are set when the constructor
    // returns. It also keeps the by-reference captures of the arguments valid.
    QMetaObject::invokeMethod(
        m_servico,
        [&] {
            // TLS is set before listening, so the first connection already uses it.
            m_tls = !certificado.isEmpty() && m_servico->usaTls(certificado, chave);
            m_porta = m_servico->ouvir(0);
            m_servico->defineModo(modo);
        },
        Qt::BlockingQueuedConnection);
}

ServicoEmThread::~ServicoEmThread()
{
    // Interrupting first, from the caller's thread, wakes a delayed answer. Otherwise the blocking
    // delete queued behind it would wait out the whole delay.
    m_servico->interrompe();
    // The service is deleted in its own thread, where its sockets live. The thread is stopped only
    // after that.
    QMetaObject::invokeMethod(m_servico, [this] { delete m_servico; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// ---- the programs --------------------------------------------------------------

int executaSimulador(TipoServico tipo, int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString programa = tipo == TipoServico::EcoTrace ? QStringLiteral("korva-ecotrace") : QStringLiteral("korva-ia");
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--ajuda")) || args.contains(QStringLiteral("-h"))) {
        out << "uso: " << programa
            << " [--porta N] [--controle N] [--registro ARQUIVO.jsonl] [--tls CERTIFICADO.pem CHAVE.pem]\n"
               "       [--fora] [--lento MS] [--status N [--corpo TEXTO] [--falha-em operacoes|token|todos]]\n"
               "       [--token-recusado] [--token-sem-campo]\n"
               "       [--sem-data] [--grading-id N] [--grading-name TEXTO]\n"
               "       [--recusa-sequencia N [--recusa-status N]]\n"
               "Controle (com --controle): GET/DELETE /requisicoes; GET/POST/DELETE /modo (JSON com os mesmos\n"
               "interruptores: fora, atrasoMs, status, corpo, falhaEm, tokenRecusado, tokenSemCampo, semData, gradingId, gradingName,\n"
               "recusaSequencia, recusaStatus).\n";
        return 0;
    }
    // Takes the value after the first occurrence of the option, or the default when it is absent
    // or has no value.
    auto opcao = [&](const char *nome, const QString &padrao) {
        const int i = args.indexOf(QLatin1String(nome));
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : padrao;
    };
    ModoSimulador modo;
    // Switches are checked before anything listens, so an unknown option exits with 2 and never
    // opens a port.
    const QString erro = modo.leArgumentos(args);
    if (!erro.isEmpty()) {
        err << programa << ": " << erro << " (veja --ajuda)\n";
        return 2;
    }
    ServicoSimulado servico(tipo);
    servico.defineArquivoRegistro(opcao("--registro", QString()));
    const int tls = args.indexOf(QStringLiteral("--tls"));
    // A --tls with fewer than two values, or with files that do not load, exits with 2 before the
    // port is opened.
    if (tls >= 0 && (tls + 2 >= args.size() || !servico.usaTls(args[tls + 1], args[tls + 2]))) {
        err << programa << ": --tls pede os arquivos PEM do certificado e da chave\n";
        return 2;
    }
    // The defaults are 18080 for EcoTrace and 18081 for IA. A value that is not a number reads as
    // 0, which picks a free port.
    const quint16 porta = servico.ouvir(quint16(opcao("--porta", tipo == TipoServico::EcoTrace ? QStringLiteral("18080")
                                                                                               : QStringLiteral("18081"))
                                                        .toUInt()));
    if (!porta) {
        err << programa << ": não foi possível ouvir na porta pedida\n";
        return 1;
    }
    out << programa << " ouvindo em 127.0.0.1:" << porta << "\n";
    const QString controle = opcao("--controle", QString());
    if (!controle.isEmpty()) {
        const quint16 p = servico.ouvirControle(quint16(controle.toUInt()));
        if (!p) {
            err << programa << ": não foi possível ouvir na porta de controle\n";
            return 1;
        }
        out << programa << " controle em 127.0.0.1:" << p << "\n";
    }
    out.flush();
    // The mode is applied after listening. With --fora the server just opened closes at once, but
    // its port is kept, so a later /modo with fora false reopens it.
    servico.defineModo(modo);
    return app.exec();
}

} // namespace korva::sim
