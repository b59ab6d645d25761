#pragma once
// The integration classes work through an open connection, or by database
// name: a program that runs them outside the workstation (a service with its
// own connections) registers each connection here under a name.
#include <QString>

namespace korva::db {
class Connection;
}

namespace korva::integracao {

// nullptr removes the name.
void RegistraBanco(const QString &nome, db::Connection *conexao);
// Raises "Banco de dados "<nome>" não registrado para a integração".
db::Connection &BancoPorNome(const QString &nome);

} // namespace korva::integracao
