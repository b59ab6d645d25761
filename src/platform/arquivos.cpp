/*
 * Creates or rewrites files so that, on POSIX systems, a file that did not exist gets only owner
 * read and write permission from its first moment.
 */
#include "platform/arquivos.h"

#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korva::platform {

bool criaArquivoPrivado(const QString &caminho)
{
    if (QFileInfo::exists(caminho))
        return true;
#ifndef Q_OS_WIN
    // O_EXCL makes the open fail when another process created the path after the check above, and
    // then false is returned.
    const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
#else
    // On Windows a new file takes the folder's access list (the user's profile).
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly);
#endif
}

bool gravaArquivoPrivado(const QString &caminho, const QByteArray &conteudo)
{
    if (!criaArquivoPrivado(caminho))
        return false;
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // True only when every byte was written.
    return f.write(conteudo) == conteudo.size();
}

} // namespace korva::platform
