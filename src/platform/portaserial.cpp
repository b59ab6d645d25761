#include "platform/portaserial.h"

#include "platform/configuracao.h"
#include "platform/portas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korva::platform {

QString dispositivoPortaSerial(const QString &nome)
{
    const QString n = nome.trimmed();
    if (n.isEmpty())
        return {};
#ifdef Q_OS_WIN
    return n;
#else
    if (n.startsWith(u'/'))
        return n;
    const QString configurado = configuracao(QStringLiteral("portas/") + n.toUpper()).trimmed();
    if (!configurado.isEmpty())
        return configurado;
    return dispositivoPadrao(n);
#endif
}

QString arquivoTravaPortaSerial(const QString &dispositivo)
{
#ifdef Q_OS_WIN
    Q_UNUSED(dispositivo);
    return {};
#else
    // The same folders, in the same order, and the same naming as
    // QSerialPort's own open(), so that both sides look at one file.
    static const QStringList pastas{
        QStringLiteral("/var/lock"),        QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"),  QStringLiteral("/tmp"),       QStringLiteral("/var/tmp"),
        QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
        QStandardPaths::writableLocation(QStandardPaths::TempLocation)};
    QString nome = dispositivo.startsWith(QStringLiteral("/dev/")) ? dispositivo.mid(5) : dispositivo;
    nome.replace(u'/', u'_');
    nome.prepend(QStringLiteral("/LCK.."));
    for (const QString &pasta : pastas) {
        const QFileInfo info(pasta);
        const QString arquivo = pasta + nome;
        if (info.isReadable() && (QFile::exists(arquivo) || info.isWritable()))
            return arquivo;
    }
    return {};
#endif
}

#ifndef Q_OS_WIN
// QLockFile sees a lock held by a live QSerialPort (the owner keeps a native
// lock on the file); a lock left by a dead process is stale and removed, as
// QSerialPort itself would. The age of a lock says nothing about a port held
// open for hours, so only the owner's death makes it stale here.
static bool travaLivre(const QString &dispositivo)
{
    const QString arquivo = arquivoTravaPortaSerial(dispositivo);
    if (arquivo.isEmpty())
        return false;
    QLockFile trava(arquivo);
    trava.setStaleLockTime(0);
    if (!trava.tryLock(0))
        return false;
    trava.unlock();
    return true;
}
#endif

bool portaSerialDisponivel(const QString &nome)
{
    if (nome.trimmed().isEmpty())
        return false;
#ifdef Q_OS_WIN
    const QString caminho = QStringLiteral("\\\\.\\") + nome.trimmed();
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(caminho.utf16()), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
#else
    const QString dispositivo = dispositivoPortaSerial(nome);
    if (dispositivo.isEmpty())
        return false;
    const QByteArray caminho = QFile::encodeName(dispositivo);
    struct stat st {};
    // Only character devices: a name from the database or a settings file
    // must not make us open a regular file, a FIFO or a directory.
    if (::stat(caminho.constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    // The lock file is named after the path QSerialPort was given: look under
    // the name we use and under the real device (a link may point to it).
    const QString real = QFileInfo(dispositivo).canonicalFilePath();
    if (!travaLivre(dispositivo) || (!real.isEmpty() && real != dispositivo && !travaLivre(real)))
        return false;
    // Opening fails with EBUSY on a tty another process opened with TIOCEXCL
    // (not for root); programs that flock the device are seen by the flock.
    const int fd = ::open(caminho.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool livre = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (livre)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return livre;
#endif
}

} // namespace korva::platform
