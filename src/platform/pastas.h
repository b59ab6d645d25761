#pragma once
// Local folders of the workstation.
#include <QString>

namespace korva::platform {

// The local working folder (it keeps the reader's PORT.INI): the settings key
// "pastas/trabalho" when set; otherwise the system's temporary folder plus
// "VELTRONA" (on Windows "C:\TEMP\KORVA\" when the system gives no temporary
// path). Created with its parents when missing; returned with a trailing
// separator, so callers append a file name directly.
QString PastaTemporaria();

// The station's persistent data folder, for what must survive a reboot and
// the cleaning of temporary folders (the traceability queue): the settings
// key "pastas/dados" when set; otherwise the user's local application data
// (on Windows %LOCALAPPDATA%\KORVA\, on Linux ~/.local/share/korva/).
// Created when missing; returned with a trailing separator.
QString PastaDados();

} // namespace korva::platform
