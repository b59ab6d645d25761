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

} // namespace korva::platform
