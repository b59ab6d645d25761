#pragma once
// The two sounds of the slaughter floor: OK after a save, error on a refusal
// or a reading that was dropped. Each plays its settings file ("sons/ok",
// "sons/erro"), or the system beep when there is none.
#include <QString>

class QObject;

namespace korva::dialogs {

enum class Som { Ok, Erro };

// Plays the sound and never raises: a file that does not play is not worth
// a message, and a sound never stops the line.
// The player is a child of dono and goes with it.
void tocaSom(QObject *dono, Som som);

// The file the sound plays (empty: the beep).
QString arquivoSom(Som som);

// The last sound asked for ("ok", "erro"; "" when none) since the previous
// call, for tests.
QString tomaUltimoSom();

} // namespace korva::dialogs
