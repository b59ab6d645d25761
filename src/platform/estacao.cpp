/*
 * Reads the machine name and environment variables.
 */
#include "platform/estacao.h"

#include <QHostInfo>
#include <QtGlobal>

namespace korva::platform {

QString nomeComputador()
{
    QString name = QHostInfo::localHostName();
    const int dot = name.indexOf(u'.');
    // Example: "plant-01.local" becomes "PLANT-01"; a name that starts with a dot is not cut.
    if (dot > 0)
        name.truncate(dot);
    return name.left(15).toUpper();
}

QString variavelAmbiente(const char *nome) { return qEnvironmentVariable(nome); }

} // namespace korva::platform
