/*
 * Returns the station's working and data folders, taken from the settings file or from system
 * locations, each created on demand and ending with a native separator.
 */
#include "platform/pastas.h"

#include "platform/configuracao.h"

#include <QDir>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace korva::platform {

static QString comSeparador(const QString &pasta)
{
    // cleanPath removes any trailing separator, so one is always added back; "/tmp/x/" and
    // "/tmp/x" both end as "/tmp/x/".
    QString p = QDir::toNativeSeparators(QDir::cleanPath(pasta));
    if (!p.endsWith(QDir::separator()))
        p += QDir::separator();
    return p;
}

QString PastaTemporaria()
{
    QString pasta = configuracao(QStringLiteral("pastas/trabalho")).trimmed();
    if (pasta.isEmpty()) {
#ifdef Q_OS_WIN
        pasta = QStringLiteral("C:\\TEMP\\KORVA\\");
        wchar_t buffer[MAX_PATH];
        const DWORD n = GetTempPathW(MAX_PATH, buffer);
        // n counts characters without the terminator; 0 or at least MAX_PATH keeps the fixed
        // fallback.
        if (n > 0 && n < MAX_PATH)
            pasta = QString::fromWCharArray(buffer, int(n)) + QStringLiteral("VELTRONA\\");
#else
        pasta = QDir::tempPath() + QStringLiteral("/VELTRONA/");
#endif
    }
    pasta = comSeparador(pasta);
    QDir().mkpath(pasta);
    return pasta;
}

QString PastaDados()
{
    QString pasta = configuracao(QStringLiteral("pastas/dados")).trimmed();
    if (pasta.isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#ifdef Q_OS_WIN
        pasta = base + QStringLiteral("/KORVA/");
#else
        pasta = base + QStringLiteral("/korva/");
#endif
    }
    pasta = comSeparador(pasta);
    QDir().mkpath(pasta);
    return pasta;
}

} // namespace korva::platform
