// A raw label printer on loopback: listens on the TCP ports given on the
// command line and appends every byte received on a port to
// <pasta>/impressora-<port>.prn. One line per connection on stdout.
//
//   korva-impressora --pasta DIR 9101 9102
//
// Stops on SIGTERM or SIGINT.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <vector>

#ifndef Q_OS_WIN
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

#ifndef Q_OS_WIN
int g_sinal[2] = {-1, -1};

void aoSinal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_sinal[0], &c, 1);
}
#else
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
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--pasta") && i + 1 < args.size()) {
            pasta = args[++i];
            continue;
        }
        bool ok = false;
        const uint p = args[i].toUInt(&ok);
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
    if (!QDir().mkpath(pasta)) {
        err << "não foi possível criar a pasta " << pasta << "\n";
        return 1;
    }

#ifndef Q_OS_WIN
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_sinal) != 0)
        return 1;
    QSocketNotifier notificador(g_sinal[1], QSocketNotifier::Read);
    QObject::connect(&notificador, &QSocketNotifier::activated, &app, [] {
        char c;
        [[maybe_unused]] const auto n = ::read(g_sinal[1], &c, 1);
        QCoreApplication::quit();
    });
#endif
    std::signal(SIGTERM, aoSinal);
    std::signal(SIGINT, aoSinal);

    std::vector<std::unique_ptr<QTcpServer>> servidores;
    for (quint16 porta : portas) {
        auto servidor = std::make_unique<QTcpServer>();
        if (!servidor->listen(QHostAddress::LocalHost, porta)) {
            err << "porta " << porta << ": " << servidor->errorString() << "\n";
            return 1;
        }
        const quint16 real = servidor->serverPort();
        const QString arquivo = QDir(pasta).filePath(QStringLiteral("impressora-%1.prn").arg(real));
        QTcpServer *s = servidor.get();
        QObject::connect(s, &QTcpServer::newConnection, s, [s, real, arquivo, &out] {
            while (QTcpSocket *conexao = s->nextPendingConnection()) {
                auto recebidos = std::make_shared<qint64>(0);
                const QString origem = conexao->peerAddress().toString() + u':' + QString::number(conexao->peerPort());
                auto guarda = [conexao, arquivo, recebidos] {
                    const QByteArray dados = conexao->readAll();
                    if (dados.isEmpty())
                        return;
                    QFile f(arquivo);
                    if (f.open(QIODevice::WriteOnly | QIODevice::Append))
                        f.write(dados);
                    *recebidos += dados.size();
                };
                QObject::connect(conexao, &QTcpSocket::readyRead, conexao, guarda);
                QObject::connect(conexao, &QTcpSocket::disconnected, conexao, [conexao, guarda, real, origem, recebidos, &out] {
                    guarda();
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
    const int rc = app.exec();
    out << "encerrado\n";
    return rc;
}
