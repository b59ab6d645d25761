#pragma once
// korva-db verificar: what the plant's database must hold for the station,
// checked on any engine, in Portuguese.
#include "db/connection.h"

#include <QString>

namespace korva::dbtool {

struct Verificacao {
    QString relatorio; // one line per item, then the missing ones
    int faltando = 0;
};

// Connects (user, password, role) and checks the database.
Verificacao verificaBanco(db::Connection &conexao, const QString &senhaPapel);

} // namespace korva::dbtool
