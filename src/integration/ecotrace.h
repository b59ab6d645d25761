#pragma once
// The client of the traceability service (EcoTrace) and of its automatic
// classification service. Each operation looks its endpoint up in the
// registry, builds its payload from a dataset, asks for a fresh token, sends,
// and writes one integration log row per attempt; up to three attempts.
// Everything blocks the calling thread; the bounds are 1000 ms to connect and
// 1000 ms per wait for data, so a service that is down costs about three
// short waits, not minutes.
//
// Use (one instance per hand-off or query):
//   TFMXEcoTrace eco;
//   eco.CodigoEmpresaAutenticacao = empresa;
//   eco.IdApiIntegracao = idApi;              // only for a specific API row
//   eco.setSQLConexao(&conexao);              // builds the registry for that API
//   eco.Identificador = QStringLiteral("Lote %1 - Sequêncial %2 - Banda %3")...;
//   eco.EnviaClassificaoAbateEcotraceMETODO(&consulta);
#include "integration/http.h"
#include "integration/recursosapi.h"

#include <QDate>
#include <QString>
#include <exception>
#include <memory>

namespace korva {

namespace db {
class Connection;
class RowSet;
} // namespace db

class TFMXAutenticacao;

// The operation in progress; the log fills its row by it.
enum class TIntegracao {
    tiCorrelacionamento,
    tiClassificacaoAbate,
    tiCodigoDeBarra,
    tiPesoResgate,
    tiEscalaAbate,
    tiCancelaPeso,
    tiCancelaPesoMorto,
    tiAtualizaPeso,
    tiConsultaSequencialIA,
};

// What the last send of an instance came to.
enum class ResultadoEnvio {
    Enviado,
    Recusado,    // answered, and the answer is no acknowledgement (success false, no envelope)
    SemResposta, // no HTTP answer: the service is down or unreachable
    Falhou,      // answered with an error status, or failed before sending
};

class TFMXEcoTrace {
public:
    // The host and port are accepted and not used: the address always comes
    // from the API's row (TFMXAutenticacao).
    explicit TFMXEcoTrace(const QString &AHost = {}, int APorta = 0);
    ~TFMXEcoTrace();
    TFMXEcoTrace(const TFMXEcoTrace &) = delete;
    TFMXEcoTrace &operator=(const TFMXEcoTrace &) = delete;

    QString Identificador; // the caller's label of the item, written to the log
    QString SeqCodBarras, LoteCodBarras, BandaCodBarras; // filled by the barcode request
    QString MSGRetorno;    // body of the last request that completed
    int CodigoEmpresaAutenticacao = 0;
    qint64 IdApiIntegracao = 0; // 0: the API row named ECOTRACE

    // Where the registry, the credentials and the log are read and written.
    // Setting one clears the other and rebuilds the registry for the
    // IdApiIntegracao of that moment.
    void setSQLConexao(db::Connection *AConexao);
    db::Connection *SQLConexao() const { return m_conexao; }
    void setDataBaseNameLog(const QString &ANome);
    QString DataBaseNameLog() const { return m_dbName; }
    bool IsDBX() const { return m_conexao != nullptr; }

    QString Servico() const { return m_servico; }
    // The message of the last failed attempt of this instance; empty while none failed.
    QString UltimaFalha() const { return m_ultimaFalha; }
    ResultadoEnvio UltimoResultado() const { return m_resultado; }
    TIntegracao Integracao() const { return m_integracao; }
    TFMXRecursosAPI *RecursoAPI() const { return m_recursos.get(); }
    integracao::ClienteHttp &ClienteToken() { return m_http; }
    integracao::ClienteRest &ClienteRestIA() { return m_rest; }

    // Operations. They return false after three failed attempts (each one
    // logged) or at once after a refusal (a completed request whose answer
    // the log reads as a failure: one row, no further attempt), and raise only when their resource is not registered or the
    // registry cannot be read; the correlation also raises after its third
    // failure and the dead-weight cancellation on a failed request.
    bool EnviaCorrelacionamentoAbateEcotraceMETODO(db::RowSet *ADataSet);
    bool EnviaClassificaoAbateEcotraceMETODO(db::RowSet *ADataSet);   // current row to the last
    bool SolicitaCodigoBarrasEcotraceMETODO(db::RowSet *ADataSet);    // every row
    bool EscalaAbateEcotraceMETODO(db::RowSet *ADataSet, db::RowSet *ANotaFiscalDS);
    bool CancelaPesoEcotraceMETODO(db::RowSet *ADataSet);             // the last row
    bool CancelaPesoMortoEcotraceMETODO();
    bool AtualizaPesoResgateEcotraceMETODO(db::RowSet *ADataSet);     // current row
    bool AtualizaPesoEcotraceMETODO(db::RowSet *ADataSet);            // current row
    // A payload built before (the station's queue keeps it): the
    // classification send or the weight-rescue update of that one text, with
    // the operation's lookup, attempts and log rows.
    bool EnviaPayloadMETODO(TIntegracao ATipo, const QString &APayload);
    // GET <resource>?sequenceNr=..&sideNr=..&slaughterDt=yyyy-mm-dd with a
    // bearer token; ARetorno gets the answer, or stays empty after three failures.
    bool ConsultaSequencialMETODO_IA(const QDate &ADataAbate, const QString &ASequencia, int ABanda, QString &ARetorno);

    // Token requests. The EcoTrace ones use the API row named ECOTRACE
    // whatever IdApiIntegracao holds; the _IA one the row IdApiIntegracao.
    QString AutenticacaoExceptionEcoTraceMETODO(); // raises on failure
    QString AutenticacaoEcoTraceMETODO();          // three tries, each failure logged; empty on failure
    QString AutenticacaoExceptionEcoTraceMETODO_IA();

    // Steps the operations share.
    void DefineServico(const QString &AEndpoint) { m_servico = AEndpoint; }
    void ExecutaServico(const QString &AToken, const QString &APayload);
    void ExecutaServicoIA(const QString &AToken, const QString &AConsulta);
    // {"msg":"<mensagem>","success":false} (with ASucessoComoTexto, "false" in quotes).
    static QString MontaRetornoFalha(const QString &AMensagem, bool ASucessoComoTexto = false);
    // One row of the integration log; never raises.
    void GravaLogIntegracao(const QString &AEnviado, const QString &ARecebido) noexcept;
    // "dd/mm/yyyy  hh:mm:ss", two spaces.
    static QString FormataDataHoraLog(const QDateTime &AMomento);

private:
    struct LeituraResposta {
        bool grava = false;  // makes a log row
        bool falhou = false; // "Falha na Execução"
        QString mensagem;
        QVariant jsonRetorno;
    };
    LeituraResposta leResposta(const QString &ARecebido) const;
    db::Connection &conexao();
    TFMXRecursosAPI &registro();
    std::unique_ptr<TFMXAutenticacao> credenciais(qint64 idApi);
    // Headers, address and body of the EcoTrace token request.
    void preparaTokenEcoTrace(QString &url, QByteArray &corpo);
    void despacha(TIntegracao tipo, const QString &recurso, const QString &token, const QString &payload);
    bool tentativas(TIntegracao tipo, const QString &recurso, const QString &payload, QString *ultimaFalha = nullptr);
    bool envioPadrao(TIntegracao tipo, const QString &recurso, const QString &metodo, const QString &payload);
    void falhaDeMontagem(const QString &metodo, bool sucessoComoTexto = false);
    void preparaClassificacao();
    bool enviaClassificacao(const QString &payload);
    void preparaPesoResgate();
    bool enviaPesoResgate(const QString &payload);
    void gravaCodigoBarras(const QString &resposta, const QVariant &idCarcacaPesagem);

    db::Connection *m_conexao = nullptr;
    QString m_dbName;
    std::unique_ptr<TFMXRecursosAPI> m_recursos;
    QString m_servico;
    QString m_ultimaFalha;
    ResultadoEnvio m_resultado = ResultadoEnvio::Falhou;
    TIntegracao m_integracao = TIntegracao::tiCorrelacionamento;
    integracao::ClienteHttp m_http;
    integracao::ClienteRest m_rest;
};

namespace integracao {
// The message of an error as the log and the failure envelope show it.
QString mensagemDe(const std::exception &e);
} // namespace integracao

} // namespace korva
