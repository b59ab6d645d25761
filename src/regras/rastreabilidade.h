#pragma once
// The hand-off of every saved side to the traceability service (EcoTrace):
// the classification of each side the save concerns and, on a weighing
// (DIF) station in the weighing mode, the carcass weight. The client sends,
// retries and logs; a service that is down or refuses never reaches the
// operator. The side is committed before any of this runs, so a hand-off that
// cannot even start (registry, address, database) is shown and logged, and
// the save goes on with the chamber panel, the labels and the next side.
// With the station's queue on, the same queries build the same payloads,
// which go into the queue; its sender thread does the sending.
#include "regras/parametrosabate.h"

#include "db/connection.h"

#include <QList>
#include <functional>

namespace korva {
enum class TIntegracao;
namespace integracao {
struct ItemFila;
}
} // namespace korva

namespace korva::regras {

// The side just committed.
struct LadoSalvo {
    QVariant registro, lote;
    QString banda;     // "A", "B" or "AB"
    QString descricao; // names the side in the failure log
};

class Rastreabilidade {
public:
    Rastreabilidade(db::Connection &conexao, const ParametrosAbate &parametros, int empresa, bool terminalDIF)
        : m_conexao(conexao), m_parametros(parametros), m_empresa(empresa), m_dif(terminalDIF) {}

    // Both hand-offs of a committed side. A failure is logged and given to
    // `aviso` (as is a queue that cannot be written), never raised.
    void entrega(const LadoSalvo &lado, const std::function<void(const QString &)> &aviso);

    // The classification of side 1 and, for "B" and "AB", side 2.
    void EnviaClassificacaoEcoTrace(const QVariant &registro, const QVariant &lote, const QString &pBanda);
    // The weights of the weighing mode, on a DIF station only.
    void EnviaPesoResgateEcoTrace(double idRegistroAbate, double idLoteAbate, const QString &banda);

private:
    void coletaParaFila(TIntegracao operacao, const QString &identificador, const QString &payload);

    db::Connection &m_conexao;
    const ParametrosAbate &m_parametros;
    int m_empresa;
    bool m_dif;
    // While set, the items go here instead of being sent.
    QList<integracao::ItemFila> *m_coletaFila = nullptr;
};

} // namespace korva::regras
