#pragma once
// The routines of the reader port: applying the station's reader-1
// parameters, the availability test, closing and the PORT.INI file.
#include "devices/parametrizacaoperiferico.h"

#include <QString>

class QObject;

namespace korva::devices {

class TPortaLeitor;
class TPacoteLeitor;

// The file of the working folder where the reader port keeps its settings.
inline constexpr const char16_t *kArquivoPorta = u"PORT.INI";

// Closes the port (when it is a reader port), binds the framer, applies the
// reader-1 parameters, or without a station row the settings of PORT.INI,
// and opens it. True when the port ended up open. Unknown component or an
// unavailable port: a warning to the operator and false; a failure while
// opening: false without a message.
bool ConfiguraPortaLeitor(QObject *porta, TPacoteLeitor *pacote, TParametrizacaoPeriferico parametros);

// True when the named port can be opened exclusively for reading and
// writing at this moment.
bool PortaComunicacaoDisponivel(const QString &nome);

// When the port is open: saves its settings to the working folder's
// PORT.INI (a failure is ignored), clears both buffers and closes it.
void FechaPortaLeitor(TPortaLeitor *porta);

// Saves / loads the port's basic settings in the INI file pasta + arquivo;
// an empty or blank pasta means the working folder. Saving never throws and
// tells whether the file was written.
bool SalvaConfiguracaoPorta(TPortaLeitor *porta, const QString &pasta, const QString &arquivo);
void CarregaConfiguracaoPorta(TPortaLeitor *porta, const QString &pasta, const QString &arquivo);

} // namespace korva::devices
