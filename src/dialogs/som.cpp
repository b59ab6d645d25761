/*
 * Picks a sound file from the settings and plays it with a QSoundEffect that deletes itself,
 * falling back to the system beep. The last sound asked for is kept in a file-level string that
 * tests read and reset.
 */
#include "dialogs/som.h"

#include "platform/configuracao.h"

#include <QApplication>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>
#include <utility>

namespace korva::dialogs {

namespace {
QString g_ultimo;
}

QString arquivoSom(Som som)
{
#ifdef Q_OS_WIN
    // Only on Windows is there a default file; elsewhere the settings must name one or the beep is
    // used.
    const QString padrao = som == Som::Ok ? QStringLiteral("C:\\Work\\Ok.wav") : QStringLiteral("C:\\Work\\Erro.wav");
#else
    const QString padrao;
#endif
    return platform::configuracao(som == Som::Ok ? QStringLiteral("sons/ok") : QStringLiteral("sons/erro"), padrao);
}

void tocaSom(QObject *dono, Som som)
{
    // Recorded before anything can fail, so tests see the request even when it ends as a beep.
    g_ultimo = som == Som::Ok ? QStringLiteral("ok") : QStringLiteral("erro");
    try {
        const QString arquivo = arquivoSom(som);
        if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile()) {
            QApplication::beep();
            return;
        }
        auto *player = new QSoundEffect(dono);
        player->setObjectName(som == Som::Ok ? QStringLiteral("PlayerOK") : QStringLiteral("PlayerErro"));
        player->setSource(QUrl::fromLocalFile(arquivo));
        // The player deletes itself once playback stops.
        QObject::connect(player, &QSoundEffect::playingChanged, player, [player] {
            if (!player->isPlaying())
                player->deleteLater();
        });
        player->play();
    } catch (...) {
        // Settings that cannot be read, a player that cannot be made: no sound.
    }
}

QString tomaUltimoSom() { return std::exchange(g_ultimo, QString()); }

} // namespace korva::dialogs
