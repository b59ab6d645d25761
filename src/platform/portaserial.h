#pragma once
// Serial ports by the names the plant uses ("COM1", "COM5" ...).
#include <QString>

namespace korva::platform {

// The device to open for a port name. On Windows, the name itself. On Linux:
// a name that already is a path (starts with "/") is used as is; otherwise
// the settings key "portas/<NAME>" (name upper-cased) gives the path; without
// that key, the device the name stands for (dispositivoPadrao: "COMn" is
// /dev/ttyS<n-1>, any other name /dev/<name>).
QString dispositivoPortaSerial(const QString &nome);

// The lock file with which QSerialPort marks a device as in use on Unix
// ("LCK.." plus the device name, in the first usable lock folder). Empty on
// Windows, where the system itself keeps a port exclusive.
QString arquivoTravaPortaSerial(const QString &dispositivo);

// True when the named port exists and could be opened exclusively for reading
// and writing at this moment. Nothing is kept open or locked afterwards.
// On Linux the device must be a character device, no QSerialPort (of any
// process) may hold its lock file and no process may hold a flock on it.
bool portaSerialDisponivel(const QString &nome);

} // namespace korva::platform
