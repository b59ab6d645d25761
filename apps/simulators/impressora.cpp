// A raw label printer on loopback: listens on the TCP ports given on the
// command line and appends every byte received on a port to
// <pasta>/impressora-<port>.prn. One line per connection on stdout.
//
//   korva-impressora --pasta DIR 9101 9102
//
// It answers the host status request "~HS" (not printed) with the state
// written in <pasta>/impressora-<port>.situacao, read at each request:
// "sem-papel", "pausada", "cabeca-aberta", "sem-fita", or "nao-le" (a
// printer that takes connections and never reads them); no file, ready.
//
// Stops on SIGTERM or SIGINT.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

#include "situacaoimpressora.h"

#include <csignal>
#include <memory>
#include <vector>

#ifndef Q_OS_WIN
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
// A socket pair carries signals into the event loop. The handler writes one byte to end 0, and a
// notifier on end 1 quits the application from the loop's own thread. This works because write is
// allowed inside a signal handler and QCoreApplication::quit is not relied on there.
int g_sinal[2] = {-1, -1};

// The byte's value and the write's result are ignored. Only the wake-up matters.
void aoSinal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_sinal[0], &c, 1);
}
#else
// On Windows there is no socket pair, so the handler quits the application directly.
void aoSinal(int) { QCoreApplication::quit(); }
#endif

void uso(QTextStream &err)
{
    err << "uso: korva-impressora --pasta PASTA PORTA [PORTA ...]\n";
    err.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString pasta = QDir::currentPath();
    QList<quint16> portas;
    // mid(1) skips the program name. Each argument other than "--pasta VALUE" must be a port
    // number. A trailing "--pasta" with no value falls through to the number check and ends in the
    // usage message.
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--pasta") && i + 1 < args.size()) {
            pasta = args[++i];
            continue;
        }
        bool ok = false;
        const uint p = args[i].toUInt(&ok);
        // Values above 65535 are rejected because the quint16 cast would wrap them. Port 0 is
        // accepted: listen then picks a free port, and the file names use that real port.
        if (!ok || p > 65535) {
            uso(err);
            return 2;
        }
        portas << quint16(p);
    }
    if (portas.isEmpty()) {
        uso(err);
        return 2;
    }
    // mkpath also returns true when the folder already exists.
    if (!QDir().mkpath(pasta)) {
        err << "não foi possível criar a pasta " << pasta << "\n";
        return 1;
    }

#ifndef Q_OS_WIN
    // If the pair cannot be created, the program exits with code 1 and prints nothing.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_sinal) != 0)
        return 1;
    QSocketNotifier notificador(g_sinal[1], QSocketNotifier::Read);
    QObject::connect(&notificador, &QSocketNotifier::activated, &app, [] {
        char c;
        [[maybe_unused]] const auto n = ::read(g_sinal[1], &c, 1);
        QCoreApplication::quit();
    });
#endif
    // The handlers are installed only after the pair exists, since aoSinal writes to g_sinal[0].
    std::signal(SIGTERM, aoSinal);
    std::signal(SIGINT, aoSinal);

    std::vector<std::unique_ptr<QTcpServer>> servidores;
    for (quint16 porta : portas) {
        auto servidor = std::make_unique<QTcpServer>();
        // Servers listen on loopback only. The first port that fails ends the program, and servers
        // already opened are destroyed with the vector.
        if (!servidor->listen(QHostAddress::LocalHost, porta)) {
            err << "porta " << porta << ": " << servidor->errorString() << "\n";
            return 1;
        }
        const quint16 real = servidor->serverPort();
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("impressora-%1.prn").arg(real));
        const QString arquivoSituacao = QDir(pasta).filePath(QStringLiteral("impressora-%1.situacao").arg(real));
        // The status file is read again at every call, so editing or deleting it changes the
        // answers without a restart. A missing file passes an empty string, which the header's
        // rules treat as ready.
        auto situacao = [arquivoSituacao] {
            QFile f(arquivoSituacao);
            return korva::sim::estadoImpressora(f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString());
        };
        QTcpServer *s = servidor.get();
        QObject::connect(s, &QTcpServer::newConnection, s, [s, real, arquivo, situacao, &out] {
            while (QTcpSocket *conexao = s->nextPendingConnection()) {
                const QString origem = conexao->peerAddress().toString() + u':' + QString::number(conexao->peerPort());
                // The "never reads" state is checked once per connection, when it is accepted.
                // Changing the file later does not affect connections already open.
                if (situacao() == korva::sim::EstadoImpressora::NaoLe) {
                    // Qt would read into its own buffer: keep it at one byte.
                    conexao->setReadBufferSize(1);
                    out << "porta " << real << ": conexão de " << origem << " aceita e nunca lida\n";
                    out.flush();
                    // The socket is freed only when the client disconnects. No data is ever read
                    // from it.
                    QObject::connect(conexao, &QTcpSocket::disconnected, conexao, &QObject::deleteLater);
                    continue;
                }
                // The counter and the filter are shared because copies of the lambdas below (the
                // readyRead one and the disconnected one) must see the same state after this loop
                // iteration ends.
                auto recebidos = std::make_shared<qint64>(0);
                auto filtro = std::make_shared<korva::sim::FiltroPedidos>();
                // The file is opened for each chunk and appended to, so every connection's bytes
                // pile up in the one .prn file for the port.
                auto grava = [arquivo, recebidos](const QByteArray &dados) {
                    if (dados.isEmpty())
                        return;
                    QFile f(arquivo);
                    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
                        f.write(dados);
                    *recebidos += dados.size();
                };
                auto guarda = [conexao, filtro, grava, situacao] {
                    QByteArray dados = conexao->readAll();
                    // Each status request that filtrar reports gets one answer, and the answers
                    // are sent before the remaining bytes are appended to the file.
                    for (int n = filtro->filtrar(dados); n > 0; --n)
                        conexao->write(korva::sim::respostaSituacao(situacao()));
                    grava(dados);
                };
                QObject::connect(conexao, &QTcpSocket::readyRead, conexao, guarda);
                // On disconnect, any bytes still unread are taken first, then whatever the filter
                // still holds, so the byte count logged is final.
                QObject::connect(conexao, &QTcpSocket::disconnected, conexao, [conexao, guarda, grava, filtro, real, origem, recebidos, &out] {
                    guarda();
                    grava(filtro->fim());
                    out << "porta " << real << ": conexão de " << origem << ", " << *recebidos << " bytes\n";
                    out.flush();
                    conexao->deleteLater();
                });
            }
        });
        out << "ouvindo 127.0.0.1:" << real << " -> " << arquivo << "\n";
        servidores.push_back(std::move(servidor));
    }
    out.flush();
    // exec returns once a signal's byte quits the loop.
    const int rc = app.exec();
    out << "encerrado\n";
    return rc;
}
