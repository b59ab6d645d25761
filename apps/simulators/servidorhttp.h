#pragma once
// A small HTTP/1.1 server for the simulators: one request at a time per
// connection, Content-Length bodies, keep-alive, "Expect: 100-continue",
// and https when given a certificate. Enough for libcurl and for a person
// with curl; it builds on every Qt the project supports.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <optional>

class QTcpSocket;

namespace korva::sim {

struct PedidoHttp {
    QByteArray metodo; // as sent: GET, POST, ...
    QUrl url;          // path and query of the request line
    QList<QPair<QByteArray, QByteArray>> cabecalhos;
    QByteArray corpo;

    QByteArray valor(const QByteArray &nome) const; // header, case-insensitive; empty when absent
};

struct RespostaHttp {
    int status = 200;
    QByteArray corpo;
    QByteArray tipo = "application/json";
};

class ServidorHttp : public QTcpServer {
    Q_OBJECT

public:
    // The handler runs in the server's thread; no answer (nullopt) leaves
    // the request unanswered, as a service that hangs does.
    using Tratador = std::function<std::optional<RespostaHttp>(const PedidoHttp &)>;

    explicit ServidorHttp(Tratador tratador, QObject *pai = nullptr);
    void usaTls(const QSslCertificate &certificado, const QSslKey &chave);
    // Closes every open connection (a service that goes down).
    void derrubaConexoes();

protected:
    void incomingConnection(qintptr descritor) override;

private:
    void le(QTcpSocket *s);

    Tratador m_tratador;
    QSslCertificate m_certificado;
    QSslKey m_chave;
    struct Conexao {
        QByteArray buffer;
        bool continuarEnviado = false;
    };
    QHash<QTcpSocket *, Conexao> m_conexoes;
};

} // namespace korva::sim
