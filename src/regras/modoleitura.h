#pragma once
// How the badge field takes a code, from the station's devices and the
// "<F2> Manual" box.
#include <QString>

namespace korva::regras {

enum class ModoLeitura {
    SemPortaSerial, // the station has no serial port and manual is off: the field says so
    Manual,         // typed by the operator
    Teclado,        // a keyboard-type reader (any type but "S")
    Serial,         // the serial reader's packets; the field is read-only
};

ModoLeitura modoLeitura(bool terminalSemPortaSerial, bool manual, const QString &tipoLeitor);

} // namespace korva::regras
