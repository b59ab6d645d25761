#pragma once
// The demo day for the rules' tests, with the company's slaughter parameters
// read as they stand in the database.
#include "regras/parametrosabate.h"
#include "support/diademo.h"

namespace korva::teste {

class DiaRegras : protected DiaDemo {
protected:
    std::unique_ptr<regras::ParametrosAbate> parametros;

    const regras::ParametrosAbate &carrega(int empresa = 1)
    {
        parametros = std::make_unique<regras::ParametrosAbate>(sessao->conexao());
        parametros->carregar(empresa);
        return *parametros;
    }
    void encerrar()
    {
        parametros.reset();
        encerrarDia();
    }
};

} // namespace korva::teste
