#pragma once
// What the operating system tells about this machine.
#include <QString>

namespace korva::platform {

// The computer name as Windows gives it: upper case, at most 15 characters.
// On Linux, the host name up to its first dot.
QString nomeComputador();

// An environment variable ("ClientName" in a remote desktop session).
QString variavelAmbiente(const char *nome);

} // namespace korva::platform
