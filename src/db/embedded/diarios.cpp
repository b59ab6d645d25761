/*
 * Deletes stale super-journals from a database folder. It first reads every "*-journal" file
 * whole. It then removes each "main.db-mj*" file that is at least a minute old and whose name, in
 * the file system's encoding, appears in none of those journals' bytes. It returns the names it
 * removed.
 */
#include "db/embedded/diarios.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace korva::db {

QStringList removeDiariosOrfaos(const QString &pasta)
{
    const QDir dir(pasta);
    QList<QByteArray> diarios;
    for (const QString &nome : dir.entryList({QStringLiteral("*-journal")}, QDir::Files)) {
        QFile f(dir.filePath(nome));
        // A journal that cannot be opened is skipped, so a super-journal named only by it counts
        // as not named and may be removed.
        if (f.open(QIODevice::ReadOnly))
            diarios << f.readAll();
    }
    QStringList removidos;
    const QDateTime umMinutoAtras = QDateTime::currentDateTime().addSecs(-60);
    for (const QFileInfo &super : dir.entryInfoList({QStringLiteral("main.db-mj*")}, QDir::Files)) {
        if (super.lastModified() > umMinutoAtras)
            continue;
        const QByteArray nome = QFile::encodeName(super.fileName());
        const bool citado = std::any_of(diarios.cbegin(), diarios.cend(), [&](const QByteArray &d) { return d.contains(nome); });
        if (!citado && QFile::remove(super.absoluteFilePath()))
            removidos << super.fileName();
    }
    return removidos;
}

} // namespace korva::db
