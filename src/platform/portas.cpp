#include "platform/portas.h"

#include "platform/configuracao.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#include <sys/ioctl.h>
#endif

namespace korva::platform {

namespace {

ErroPorta erroPorta(const QString &nome, const QString &causa)
{
    return ErroPorta(QStringLiteral("Erro de E/S na porta %1: %2").arg(nome, causa));
}

QString valorConfigurado(const QString &nome)
{
    const QString n = nome.trimmed();
    QString v = configuracao(QStringLiteral("portas/") + n).trimmed();
    // The name is looked up as written, then in upper case; "com1" finds a key COM1 when no key
    // com1 is set.
    if (v.isEmpty() && n != n.toUpper())
        v = configuracao(QStringLiteral("portas/") + n.toUpper()).trimmed();
    return v;
}

#ifndef Q_OS_WIN
QString textoErrno(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// Non-blocking descriptor: opening a serial line or a parallel port must not
// wait for a carrier, and a stalled device must not hold a write forever.
class CanalArquivo : public CanalPorta {
public:
    CanalArquivo(const QString &nome, const QString &caminho, bool criar) : m_nome(nome)
    {
        const QByteArray p = QFile::encodeName(caminho);
        // O_APPEND keeps a file's earlier contents; O_CREAT is added only for configured file
        // paths, so a missing device fails instead of being created as a file.
        const int modo = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (criar ? O_CREAT : 0);
        do {
            // The open is retried when a signal interrupts it.
            m_fd = ::open(p.constData(), modo, 0666);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0)
            throw erroPorta(m_nome, textoErrno(errno));
    }
    ~CanalArquivo() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    void escrever(const QByteArray &dados) override
    {
        if (m_fd < 0)
            throw erroPorta(m_nome, QStringLiteral("porta fechada"));
        const char *p = dados.constData();
        qsizetype resta = dados.size();
        // The deadline restarts after every write that made progress, so only a device that takes
        // nothing for the whole limit fails; a slow but moving device does not.
        QDeadlineTimer prazo(kTempoLimitePortaMs);
        while (resta > 0) {
            const ssize_t n = ::write(m_fd, p, size_t(resta));
            if (n > 0) {
                p += n;
                resta -= n;
                prazo.setRemainingTime(kTempoLimitePortaMs);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // Any error other than a full buffer ends the write; a full buffer waits for the
            // descriptor to accept more.
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                throw erroPorta(m_nome, textoErrno(errno));
            pollfd pfd{m_fd, POLLOUT, 0};
            const int espera = int(prazo.remainingTime());
            // A poll result of 0 is the timeout; a negative result or an error event falls through
            // to the next write attempt, which reports it.
            if (espera <= 0 || ::poll(&pfd, 1, espera) == 0)
                throw erroPorta(m_nome, QStringLiteral("tempo esgotado na escrita"));
        }
    }

    void fechar() override
    {
        if (m_fd < 0)
            return;
        const int fd = m_fd;
        // The descriptor is marked closed before close runs, so neither a second fechar nor the
        // destructor closes it again, even when close fails.
        m_fd = -1;
        // EINTR on close is not treated as a failure.
        if (::close(fd) != 0 && errno != EINTR)
            throw erroPorta(m_nome, textoErrno(errno));
    }

private:
    QString m_nome;
    int m_fd = -1;
};
#else
class CanalArquivo : public CanalPorta {
public:
    CanalArquivo(const QString &nome, const QString &caminho, bool criar) : m_nome(nome), m_arquivo(caminho)
    {
        // A device does not seek: append only to what is a plain file. A
        // device is opened as it exists, never created.
        QIODevice::OpenMode modo = QIODevice::WriteOnly | QIODevice::Unbuffered;
        // A device is opened only when it exists; a configured file is created when missing and
        // appended to when it already is a plain file.
        if (!criar)
            modo |= QIODevice::ExistingOnly;
        else if (QFileInfo(caminho).isFile())
            modo |= QIODevice::Append;
        if (!m_arquivo.open(modo))
            throw erroPorta(m_nome, m_arquivo.errorString());
    }
    void escrever(const QByteArray &dados) override
    {
        if (m_arquivo.write(dados) != dados.size())
            throw erroPorta(m_nome, m_arquivo.errorString());
    }
    void fechar() override
    {
        if (!m_arquivo.isOpen())
            return;
        const bool ok = m_arquivo.flush();
        // Close runs even when flush fails, so the file is not left open.
        m_arquivo.close();
        if (!ok)
            throw erroPorta(m_nome, m_arquivo.errorString());
    }

private:
    QString m_nome;
    QFile m_arquivo;
};
#endif

class CanalRede : public CanalPorta {
public:
    CanalRede(const QString &nome, const QString &host, quint16 porta) : m_nome(nome)
    {
        m_socket.connectToHost(host, porta);
        if (!m_socket.waitForConnected(kTempoLimitePortaMs)) {
            const QString causa = m_socket.errorString();
            // The socket is aborted before throwing, so nothing is left half open for the
            // destructor.
            m_socket.abort();
            throw erroPorta(m_nome, causa);
        }
    }
    ~CanalRede() override { m_socket.abort(); }

    void escrever(const QByteArray &dados) override
    {
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            throw erroPorta(m_nome, m_socket.errorString());
        if (m_socket.write(dados) != dados.size())
            throw erroPorta(m_nome, m_socket.errorString());
        // escrever returns only after Qt has handed every byte to the system, or throws.
        while (m_socket.bytesToWrite() > 0) {
            if (!m_socket.waitForBytesWritten(kTempoLimitePortaMs))
                throw erroPorta(m_nome, m_socket.errorString());
        }
    }

    void fechar() override
    {
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            return;
        // The label is delivered only once the printer took it: a printer that
        // accepts the connection and never reads would otherwise keep it in
        // this machine's queue and lose it without a word.
        QDeadlineTimer prazo(kTempoLimitePortaMs);
        // Qt's buffer, the system's send queue and the disconnect share this one deadline;
        // confereSituacao runs on its own.
        while (m_socket.bytesToWrite() > 0)
            if (!m_socket.waitForBytesWritten(int(prazo.remainingTime())))
                falhaAoEntregar();
        // Polled every 10 ms; where the queue size cannot be read it counts as 0 and this wait
        // ends at once.
        while (naFilaDoSistema() > 0) {
            if (prazo.hasExpired())
                falhaAoEntregar();
            QThread::msleep(10);
        }
        // Skipped for ports set to 0 under situacao_impressora.
        if (perguntaSituacao(m_nome))
            confereSituacao();
        m_socket.disconnectFromHost();
        if (m_socket.state() != QAbstractSocket::UnconnectedState && !m_socket.waitForDisconnected(int(prazo.remainingTime())))
            m_socket.abort();
    }

private:
    // The kernel acknowledges a label into the printer's receive buffer
    // whether or not the printer ever reads it. The status answer comes only
    // after the printer has read what came before it, and says whether it
    // prints.
    void confereSituacao()
    {
        const QDeadlineTimer prazo(kTempoLimitePortaMs);
        m_socket.write("~HS");
        QByteArray resposta;
        // Two ETX bytes mean the first two status lines, the ones problemaNaSituacao reads, have
        // arrived.
        while (resposta.count('\x03') < 2) {
            if (m_socket.bytesAvailable() > 0) {
                resposta += m_socket.readAll();
                continue;
            }
            if (prazo.hasExpired() || m_socket.state() != QAbstractSocket::ConnectedState
                || !m_socket.waitForReadyRead(int(qMax<qint64>(1, prazo.remainingTime())))) {
                // Data that arrived as the wait ended is read before giving up.
                if (m_socket.bytesAvailable() > 0)
                    continue;
                m_socket.abort();
                throw erroPorta(m_nome, QStringLiteral("a impressora não respondeu em %1 s; as etiquetas podem não ter saído")
                                            .arg(kTempoLimitePortaMs / 1000));
            }
        }
        const QString problema = problemaNaSituacao(resposta);
        if (!problema.isEmpty()) {
            m_socket.abort();
            throw erroPorta(m_nome, problema);
        }
    }

    [[noreturn]] void falhaAoEntregar()
    {
        m_socket.abort();
        throw erroPorta(m_nome, QStringLiteral("a impressora não recebeu os dados em %1 s").arg(kTempoLimitePortaMs / 1000));
    }
    // Bytes the system still holds for the printer (not yet taken by it).
    qint64 naFilaDoSistema() const
    {
#ifdef Q_OS_LINUX
        int pendentes = 0;
        // When the ioctl fails, the queue counts as empty.
        if (::ioctl(int(m_socket.socketDescriptor()), SIOCOUTQ, &pendentes) == 0)
            return pendentes;
#endif
        return 0;
    }

    QString m_nome;
    QTcpSocket m_socket;
};

} // namespace

QString problemaNaSituacao(const QByteArray &resposta)
{
    // Three lines framed by STX and ETX. Line 1: "aaa,b,c,dddd,eee,f,..."
    // with b paper out, c paused, f receive buffer full. Line 2:
    // "mmm,n,o,p,..." with o head open, p ribbon out.
    QList<QList<QByteArray>> linhas;
    qsizetype de = 0;
    while ((de = resposta.indexOf('\x02', de)) >= 0) {
        const qsizetype ate = resposta.indexOf('\x03', de);
        // An STX without its ETX ends the parsing; text outside the frames is ignored.
        if (ate < 0)
            break;
        linhas << resposta.mid(de + 1, ate - de - 1).split(',');
        de = ate + 1;
    }
    if (linhas.size() < 2 || linhas[0].size() < 6 || linhas[1].size() < 4)
        return {};
    const auto ligado = [](const QByteArray &campo) { return campo.trimmed() == "1"; };
    QStringList problemas;
    if (ligado(linhas[0][1]))
        problemas << QStringLiteral("sem papel");
    if (ligado(linhas[1][3]))
        problemas << QStringLiteral("sem fita");
    if (ligado(linhas[1][2]))
        problemas << QStringLiteral("com a cabeça aberta");
    if (ligado(linhas[0][2]))
        problemas << QStringLiteral("em pausa");
    if (ligado(linhas[0][5]))
        problemas << QStringLiteral("com a memória de recepção cheia");
    if (problemas.isEmpty())
        return {};
    return QStringLiteral("a impressora está ") + problemas.join(QStringLiteral(", "));
}

bool perguntaSituacao(const QString &nome)
{
    // Any value other than 0, including a missing key, means the status is asked.
    return configuracao(QStringLiteral("situacao_impressora/") + nome.trimmed().toUpper()).trimmed() != u"0";
}

bool mesmaPorta(const QString &a, const QString &b)
{
    // Example: " lpt1" and "LPT1 " name the same port.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString dispositivoPadrao(const QString &nome)
{
    const QString n = nome.trimmed();
    // A port name from the station row or the operator's combo names a
    // device, never a path elsewhere on the machine.
    if (n.isEmpty() || n.contains(u'/') || n.contains(u'\\') || n == u"." || n == u"..")
        return {};
#ifdef Q_OS_WIN
    // On Windows the name goes into the device namespace: COM1 becomes \\.\COM1.
    return QStringLiteral("\\\\.\\") + n;
#else
    // Numbered names map to zero-based devices: COM1 becomes /dev/ttyS0 and LPT2 /dev/lp1; COM0
    // and other names fall through to /dev/ plus the name.
    static const QRegularExpression numerada(QStringLiteral("^(COM|LPT)(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = numerada.match(n);
    if (m.hasMatch()) {
        const int numero = m.captured(2).toInt();
        if (numero >= 1) {
            const bool serial = m.captured(1).compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0;
            return (serial ? QStringLiteral("/dev/ttyS%1") : QStringLiteral("/dev/lp%1")).arg(numero - 1);
        }
    }
    return QStringLiteral("/dev/") + n;
#endif
}

DestinoPorta destinoPorta(const QString &nome)
{
    DestinoPorta d;
    const QString configurado = valorConfigurado(nome);
    // The spooler name wins over any configured value, which then becomes the spooler's
    // destination.
    if (mesmaPorta(nome, nomePortaSpooler())) {
        d.tipo = DestinoPorta::Tipo::Spooler;
        d.caminho = configurado;
        return d;
    }
    if (configurado.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
        const QUrl url(configurado);
        if (!url.isValid() || url.host().isEmpty() || url.port() <= 0)
            throw erroPorta(nome, QStringLiteral("endereço de impressora inválido (%1)").arg(configurado));
        d.tipo = DestinoPorta::Tipo::Rede;
        d.host = url.host();
        d.porta = quint16(url.port());
        return d;
    }
    if (!configurado.isEmpty()) {
        d.caminho = configurado;
        return d;
    }
    d.tipo = DestinoPorta::Tipo::Dispositivo;
    d.caminho = dispositivoPadrao(nome);
    if (d.caminho.isEmpty())
        throw erroPorta(nome, QStringLiteral("nome de porta inválido"));
    return d;
}

std::unique_ptr<CanalPorta> abrirPorta(const QString &nome)
{
    const DestinoPorta d = destinoPorta(nome);
    switch (d.tipo) {
    case DestinoPorta::Tipo::Rede: return std::make_unique<CanalRede>(nome, d.host, d.porta);
    case DestinoPorta::Tipo::Arquivo: return std::make_unique<CanalArquivo>(nome, d.caminho, true);
    case DestinoPorta::Tipo::Dispositivo: return std::make_unique<CanalArquivo>(nome, d.caminho, false);
    case DestinoPorta::Tipo::Spooler: break;
    }
    // Reached only for the spooler, whose jobs go through the system printer.
    throw erroPorta(nome, QStringLiteral("a impressora do sistema não é uma porta direta"));
}

} // namespace korva::platform
