#pragma once
// The hand-off of every saved side to the traceability service (EcoTrace):
// the classification of each side the save concerns and, on a weighing
// (DIF) station in the weighing mode, the carcass weight. The client sends,
// retries and logs; a service that is down or refuses never reaches the
// operator. The side is committed before any of this runs, so a hand-off that
// cannot even start (registry, address, database) is shown and logged, and
// the save goes on with the chamber panel, the labels and the next side.
// With the station's queue on, the side's items are recorded in the queue
// before the plant's commit (`reserva`) and confirmed after it (`entrega`);
// the sender thread builds each payload from the same queries at send time.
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

// The side's queue items recorded before the plant's commit.
struct ReservaFila {
    bool feita = false; // queue mode: a reservation was tried
    QList<qint64> ids;
    QString arquivo;    // the queue file they were recorded in
    QString falha;      // why it could not be recorded (the hand-off then sends at once)
};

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

    // Queue mode, before the plant's commit: the side's items on disk.
    // Never raises; a failure is kept in the reservation.
    ReservaFila reserva(const LadoSalvo &lado) const;
    // The same for a caller that has just seen queue mode on.
    ReservaFila reservaNaFila(const LadoSalvo &lado) const;
    // After a rollback: the reserved items removed.
    static void cancela(ReservaFila &reserva) noexcept;

    // Both hand-offs of a committed side: sent, or in queue mode the
    // reservation confirmed (or the items queued now when there was none).
    // A failure is logged and given to `aviso` (as is a queue that cannot be
    // written), never raised.
    void entrega(const LadoSalvo &lado, const std::function<void(const QString &)> &aviso, ReservaFila *reserva = nullptr);

    // The classification of side 1 and, for "B" and "AB", side 2; false
    // when a side was refused or not delivered (the log has each attempt).
    bool EnviaClassificacaoEcoTrace(const QVariant &registro, const QVariant &lote, const QString &pBanda);
    // The weights of the weighing mode, on a DIF station only.
    bool EnviaPesoResgateEcoTrace(double idRegistroAbate, double idLoteAbate, const QString &banda);

    // The queue's items of a side: classification of side 1 (and 2), weights.
    QList<integracao::ItemFila> itensDaFila(const LadoSalvo &lado) const;
    // The payload of a queue item from the database as it is now (empty:
    // the side has nothing to send); sets the item's log label.
    static QString montaItemDaFila(db::Connection &conexao, integracao::ItemFila &item);
    static void defineMontadorDaFila();

private:

    db::Connection &m_conexao;
    const ParametrosAbate &m_parametros;
    int m_empresa;
    bool m_dif;
};

} // namespace korva::regras
