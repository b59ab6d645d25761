#pragma once
// What the save's hand-off and the station's queue sender share: the client
// for the API named ECOTRACE prepared on a connection, and the log row of a
// hand-off that failed before the client could log it.
#include "integration/ecotrace.h"

#include <memory>

namespace korva {

namespace db {
class Connection;
}

namespace integracao {

// Credentials of the API named ECOTRACE, the port of its address (with a
// default when it has none or carries a path), the company and the
// connection set.
std::unique_ptr<TFMXEcoTrace> clienteEcoTrace(db::Connection &conexao, int empresa);

// One failure row under the resource the item was about, with what was
// being sent; never raises.
void registraLogEntrega(db::Connection &conexao, int empresa, const QString &recurso, const QString &identificador,
                        const QString &enviado, const QString &mensagem) noexcept;

// One failure row under the resource the hand-off was about (when it is
// registered); never raises.
void registraFalhaEntrega(db::Connection &conexao, int empresa, const QString &rotina, const QString &recurso,
                          const QString &identificador, const QString &mensagem) noexcept;

} // namespace integracao
} // namespace korva
