#pragma once
// Stand-ins for the traceability service (EcoTrace) and the automatic
// classification service, on loopback. They issue tokens, answer every
// resource the demo registers, keep every request they receive (method,
// path, query, headers, body; passwords and tokens masked) and take
// switches for the ways a real service fails. Programs korva-ecotrace and
// korva-ia run them; tests and benchmarks run them in a thread of their own
// (ServicoEmThread), since the client blocks the thread that calls it.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <optional>

namespace korva::sim {

struct PedidoHttp;
struct RespostaHttp;
class ServidorHttp;

enum class TipoServico { EcoTrace, ClassificacaoIA };

// The switches. Each one has a command-line form and a member in the JSON of
// the control endpoint (POST /modo).
struct ModoSimulador {
    bool fora = false;          // --fora: the service port is closed (connection refused)
    int atrasoMs = 0;           // --lento MS: every answer waits MS first
    int status = 0;             // --status N: the operations answer N ...
    QByteArray corpo;           // --corpo TEXTO: ... with this body (JSON or not, may be empty)
    QString falhaEm = QStringLiteral("operacoes"); // --falha-em operacoes|token|todos: who answers it
    bool tokenRecusado = false; // --token-recusado: the token request answers 401
    bool tokenSemCampo = false; // --token-sem-campo: the token answer lacks "token"
    bool semData = false;       // --sem-data: the quality answer lacks "data"
    int gradingId = 0;          // --grading-id N: the grading answered (0: from the sequence)
    QString gradingName;        // --grading-name TEXTO
    int recusaSequencia = 0;    // --recusa-sequencia N: an operation whose in_nr_sequencial is N is refused
    int recusaStatus = 0;       // --recusa-status N: ... with status N and an "error" (0: 200 with "success" false)

    QJsonObject paraJson() const;
    void aplica(const QJsonObject &alteracoes); // only the members present change
    // Reads the switches of a command line; returns an error text or empty.
    QString leArgumentos(const QStringList &args);
};

struct Requisicao {
    QDateTime quando;
    QString metodo;
    QString caminho;
    QString consulta;
    QList<QPair<QString, QString>> cabecalhos; // token values masked
    QByteArray corpo;                         // "password" masked
    QString token;                            // valido, invalido, ausente; empty for token requests
    int status = 0;                           // what the simulator answered

    QString cabecalho(const QString &nome) const; // case-insensitive; empty when absent
    QString linha() const;                        // "GET /caminho?consulta"
    QJsonObject paraJson() const;
};

class ServicoSimulado : public QObject {
    Q_OBJECT

public:
    explicit ServicoSimulado(TipoServico tipo, QObject *pai = nullptr);
    ~ServicoSimulado() override;

    // In the object's thread. 127.0.0.1; port 0 picks a free one.
    // usaTls (before ouvir): https with this certificate and key (PEM files).
    bool usaTls(const QString &certificado, const QString &chave);
    quint16 ouvir(quint16 porta);
    quint16 ouvirControle(quint16 porta);
    void defineArquivoRegistro(const QString &arquivo); // one JSON object per line

    // From any thread.
    TipoServico tipo() const { return m_tipo; }
    quint16 porta() const;
    ModoSimulador modo() const;
    void defineModo(const ModoSimulador &modo);
    QList<Requisicao> requisicoes() const;
    void limpaRequisicoes();
    QStringList tokensEmitidos() const;
    // Ends the waits of slow answers (before the object goes away).
    void interrompe();

private:
    struct Resposta {
        int status = 200;
        QByteArray corpo;
    };
    std::optional<RespostaHttp> atende(const PedidoHttp &pedido);
    std::optional<RespostaHttp> atendeControle(const PedidoHttp &pedido);
    Resposta respondeEcoTrace(Requisicao &r, const PedidoHttp &pedido, const ModoSimulador &modo);
    Resposta respondeIA(Requisicao &r, const PedidoHttp &pedido, const ModoSimulador &modo);
    Resposta emiteToken(const QByteArray &corpo, const ModoSimulador &modo);
    QString verificaToken(const QString &token) const;
    void aplicaFora(bool fora);
    void registra(const Requisicao &r);

    const TipoServico m_tipo;
    ServidorHttp *m_servico;
    ServidorHttp *m_controle;
    quint16 m_porta = 0;
    bool m_foraAplicado = false;

    mutable QMutex m_trava;
    QWaitCondition m_acorda;
    bool m_interrompido = false;
    ModoSimulador m_modo;
    QList<Requisicao> m_requisicoes;
    QSet<QString> m_tokens;
    QStringList m_ordemTokens;
    QString m_arquivo;
};

// A simulator in a thread of its own, listening on a free loopback port.
class ServicoEmThread {
public:
    // With certificado and chave (PEM files) it speaks https.
    explicit ServicoEmThread(TipoServico tipo, const ModoSimulador &modo = {}, const QString &certificado = {},
                             const QString &chave = {});
    ~ServicoEmThread();
    ServicoEmThread(const ServicoEmThread &) = delete;
    ServicoEmThread &operator=(const ServicoEmThread &) = delete;

    ServicoSimulado &servico() { return *m_servico; }
    quint16 porta() const { return m_porta; }
    QString url() const { return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? "https" : "http").arg(m_porta); }

private:
    QThread m_thread;
    ServicoSimulado *m_servico;
    quint16 m_porta = 0;
    bool m_tls = false;
};

// main() of korva-ecotrace and korva-ia.
int executaSimulador(TipoServico tipo, int argc, char **argv);

} // namespace korva::sim
