/*
 * Picks the read mode by precedence: the manual box wins even without a serial port, then a
 * missing port, then the reader type.
 */
#include "regras/modoleitura.h"

namespace korva::regras {

ModoLeitura modoLeitura(bool terminalSemPortaSerial, bool manual, const QString &tipoLeitor)
{
    if (manual)
        return ModoLeitura::Manual;
    if (terminalSemPortaSerial)
        return ModoLeitura::SemPortaSerial;
    return tipoLeitor == u"S" ? ModoLeitura::Serial : ModoLeitura::Teclado;
}

} // namespace korva::regras
