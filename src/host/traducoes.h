#pragma once
// Qt's own texts (standard buttons, input dialogs: "Cancel", "Yes", "No") in
// Brazilian Portuguese, like everything else the operator reads. The library
// installs them when it creates the application itself; a host that has its
// own application calls this once after creating it (header only, so that a
// host program needs none of the library's code for it).
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace korva::host {

// Loads "qtbase_pt_BR" from Qt's translations folder or from a "translations"
// folder beside the program (a Windows deployment). False when none was found:
// Qt's texts then stay in English, nothing else changes.
inline bool instalarTraducoesQt()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const QString pastaQt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    const QString pastaQt = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
    const QString pastas[] = {pastaQt, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    for (const QString &pasta : pastas) {
        auto *traducao = new QTranslator(app);
        if (traducao->load(QStringLiteral("qtbase_pt_BR"), pasta) && QCoreApplication::installTranslator(traducao))
            return true;
        delete traducao;
    }
    return false;
}

} // namespace korva::host
