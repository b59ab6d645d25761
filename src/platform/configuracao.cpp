/*
 * Resolves the settings file path and reads single keys from it, opening the file afresh on each
 * read.
 */
#include "platform/configuracao.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace korva::platform {

static QString g_arquivo;

QString arquivoConfiguracao()
{
    // Precedence: the path given to definirArquivoConfiguracao, then KORVA_CONFIG, then the
    // program's folder, or the current folder when no application object exists yet.
    if (!g_arquivo.isEmpty())
        return g_arquivo;
    const QString env = qEnvironmentVariable("KORVA_CONFIG");
    if (!env.isEmpty())
        return env;
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir(dir).filePath(QStringLiteral("classificacaofinal.ini"));
}

void definirArquivoConfiguracao(const QString &arquivo) { g_arquivo = arquivo; }

QString configuracao(const QString &chave, const QString &padrao)
{
    QSettings s(arquivoConfiguracao(), QSettings::IniFormat);
    return s.value(chave, padrao).toString();
}

} // namespace korva::platform
