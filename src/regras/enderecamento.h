#pragma once
// The address checks of a save: an address blocked, without room, or that
// would mix products. Each answers a refusal or nothing.
#include "regras/parametrosabate.h"
#include "regras/recusa.h"

#include "db/connection.h"

namespace korva::regras {

namespace sql {
extern const QString CapacidadeEndereco;
extern const QString ProdutosEndereco;
} // namespace sql

class Enderecamento {
public:
    Enderecamento(db::Connection &conexao, const ParametrosAbate &parametros, const QVariant &empresa)
        : m_conexao(conexao), m_parametros(parametros), m_empresa(empresa) {}

    // An address blocked in stock, with the reason of its last block.
    Resposta bloqueado(double idEndereco) const;
    // An address that is not for pieces, or has no room left for one more.
    Resposta capacidade(double idEndereco) const;
    // A class without a product, or an address that takes one product only
    // and already holds another.
    Resposta mistura(double idEndereco, double idEspecie) const;
    // The save's address checks: blocked; then, for a class chosen (its
    // description, active classes only), room where the station addresses
    // and mixing. Nothing to check without an address.
    Resposta confere(const QVariant &idEndereco, const QString &especie) const;
    // The address's id from the description the screen shows; null without one.
    static QVariant idDoEndereco(const QString &descricao);

private:
    db::Connection &m_conexao;
    const ParametrosAbate &m_parametros;
    QVariant m_empresa;
};

} // namespace korva::regras
