#pragma once
// The station's traceability queue. With the setting integracao/envio =
// fila, a save records what its hand-off concerns (record, lot, side,
// operation) in an SQLite file of the station (never a table of the plant's
// database) and goes on with its labels; a sender thread with a connection
// of its own builds each payload from the database as it is at send time and
// sends it with the same client, attempts and log rows. Its promises:
// - a committed save always has its items: they are recorded (reserved)
//   before the plant's commit, confirmed after it, dropped after a rollback;
//   reservations a killed station left are confirmed at the next start, and
//   the send-time query finds nothing for a side that was never committed;
// - a refusal is never "sent": an item the service refuses (an answer that
//   is no acknowledgement, or an error status for fila_rodadas_max rounds)
//   is parked as refused, shown, and never holds the items behind it; IT
//   resends or discards it with korva-db fila;
// - an item sends the side's state at send time; pending items of the same
//   side that the send covered are closed with it;
// - the file lives in the station's data folder; a damaged file is moved
//   aside (kept) and its readable items are recovered.
// Delivery is at least once: a station killed after the service received
// an item and before the file recorded it sends the item again, and that
// send's log rows are preceded by one naming the interrupted attempt.
// Settings (library settings file):
//   [integracao] envio              imediato (default) or fila
//                fila_arquivo       the queue file; default <data folder><station>/FilaRastreabilidade.db
//                fila_pausa_ms      first pause after a failed round (default 2000)
//                fila_pausa_max_ms  bound of the pause (default 120000)
//                fila_rodadas_max   rounds answered with an error before an item is parked (default 5)
//                fila_alerta_min    age of the oldest item that turns the screen's count red (default 5)
#include "db/erros.h"
#include "integration/ecotrace.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace korva::db {
class Connection;
}

namespace korva::integracao {

// The queue file cannot be opened or written.
class ErroFila : public Erro {
public:
    using Erro::Erro;
};

// Where an item stands.
namespace estados {
inline const QString reservado = QStringLiteral("reservado");     // the save has not committed yet
inline const QString pendente = QStringLiteral("pendente");
inline const QString enviado = QStringLiteral("enviado");
inline const QString substituido = QStringLiteral("substituido"); // a send of the same side covered it
inline const QString recusado = QStringLiteral("recusado");       // parked until IT resends or discards it
inline const QString descartado = QStringLiteral("descartado");
inline const QString vazio = QStringLiteral("vazio");             // the side had nothing to send
} // namespace estados

// One hand-off waiting in (or sent from) the queue.
struct ItemFila {
    qint64 id = 0;
    QDateTime criado;        // when the save queued it
    int empresa = 0;         // company of the authentication
    TIntegracao operacao = TIntegracao::tiClassificacaoAbate; // or tiPesoResgate
    QString identificador;   // the log label (set again when the payload is built)
    QString payload;         // only for items queued with their payload; otherwise built at send time
    QVariant registro, lote; // the side: record, lot, banda 1 or 2, and the DIF mark
    int banda = 0;
    bool dif = false;
    QString estado = estados::pendente;
    int rodadas = 0;         // rounds of attempts that failed
    QDateTime proxima;       // not tried again before this (null: now)
    bool semResposta = false; // the last round got no answer at all
    QString ultimaFalha;
    QDateTime iniciado;      // a send began and was not recorded as finished
    QDateTime enviado;       // when it left the pending state; null while pending
};

struct EstadoFila {
    int pendentes = 0;
    int recusados = 0;
    QDateTime maisAntigo;    // the oldest pending item's time (null when none)
    QString ultimaFalha;     // of the head item, when it failed
    QDateTime proxima;       // when the next pass may send something (null: now)
    QString aviso;           // a damaged file moved aside, or a file that cannot be read
};

struct PausasFila {
    int inicialMs = 2000;
    int maximoMs = 120000;
    int rodadasMax = 5;
    // The pause after `rodadas` failed rounds: doubling from the first, bounded.
    int depoisDe(int rodadas) const;
};

bool filaLigada();           // integracao/envio = fila
QString arquivoFila();
PausasFila pausasFila();
int alertaFilaMinutos();

// Builds an item's payload from the database as it is now and sets its
// identifier; empty when the side has nothing to send. The rules layer
// provides it; an item queued with its payload does not need it.
using MontadorFila = std::function<QString(db::Connection &, ItemFila &)>;
void defineMontadorFila(MontadorFila montador);

// A damaged queue file: moved aside as <file>.danificado-<time> (with its
// journal files), its readable items written to a new file. Returns what
// the operator is told, empty when the file is sound or missing.
QString recuperaFilaDanificada(const QString &arquivo);
// Files a recovery moved aside, for the listing.
QStringList filasDanificadas(const QString &arquivo);

// One open queue file; use it on one thread.
class FilaRastreabilidade {
public:
    // Creates the file owner-only when it is missing. Throws ErroFila.
    explicit FilaRastreabilidade(const QString &arquivo);
    ~FilaRastreabilidade();
    FilaRastreabilidade(const FilaRastreabilidade &) = delete;
    FilaRastreabilidade &operator=(const FilaRastreabilidade &) = delete;

    QString arquivo() const { return m_arquivo; }
    // All or none, in this order, in the state each item carries; sets
    // their ids and times.
    void enfileira(QList<ItemFila> &itens);
    void confirma(const QList<qint64> &ids);    // reserved → pending
    void cancela(const QList<qint64> &ids);     // reserved ones removed
    int confirmaReservados(const QList<qint64> &exceto = {}); // a previous run's reservations
    QList<ItemFila> pendentes();
    QList<ItemFila> recusados();
    QList<ItemFila> enviados(int quantos); // the last sent ones, oldest first
    QList<ItemFila> entregues(int quantos); // the same with those a send of their side covered
    QList<ItemFila> todos();
    // The last id a send whose payload is read now may close with it: the
    // last one queued, or the one before the first still reserved.
    qint64 limiteDeCobertura();
    void marcaIniciado(qint64 id, const QString &identificador);
    // Sent; the pending items of the same side queued up to `ate` are closed
    // with it (their ids returned).
    QList<qint64> marcaEnviado(const ItemFila &item, qint64 ate);
    void marcaFalha(qint64 id, const QString &falha, const QDateTime &proxima, bool semResposta);
    void marcaRecusado(qint64 id, const QString &falha);
    void marcaVazio(qint64 id);
    int antecipa();                        // every pending item due now; how many
    int reenviaRecusados(qint64 id = 0);   // refused → pending (0: all); how many
    int descarta(qint64 id);               // a pending or refused item, never sent
    EstadoFila estado();
    void removeEnviadosAntesDe(const QDateTime &limite);

private:
    void executa(const QString &sql, const QVariantList &valores = {});
    int altera(const QString &sql, const QVariantList &valores = {});
    QList<ItemFila> lista(const QString &sql, const QVariantList &valores = {});
    void criaTabela();
    int versaoDoArquivo();

    QString m_arquivo;
    QString m_nome;
};

struct ResultadoPassagem {
    int enviados = 0;
    int recusados = 0;
    bool falhou = false;
};

// Sends the pending items due now, oldest first, through a client on the
// given connection. An item refused, or answered with an error, waits or is
// parked and the next ones go on; a service that does not answer at all
// stops the pass (the rest wait behind it, in order). `parar` is asked
// between items.
ResultadoPassagem enviaPendentes(FilaRastreabilidade &fila, db::Connection &conexao, const PausasFila &pausas,
                                 const std::function<bool()> &parar = {});

// One sender per queue file, whatever the process: the sender thread holds
// this lock file while it runs (a killed process's lock is stale at once).
QString travaDaFila(const QString &arquivo);

// The database tool's resend: every pending item due now and, when no
// station holds the queue, sent at once through the given connection.
// `enviados` gets how many went (-1 when a running station will send them).
void reenviaFila(const QString &arquivo, db::Connection &conexao, int &enviados);

// The save's side (user-interface thread). Before the plant's commit: the
// items recorded as reserved (their ids returned). After it: confirmed, and
// the sender started or woken; after a rollback: removed. `arquivo` is the
// save's arquivoFila(), found once for all three. Throw ErroFila.
QList<qint64> reservaRastreabilidade(QList<ItemFila> &itens, const QString &arquivo);
void confirmaRastreabilidade(const QList<qint64> &ids, const QString &arquivo);
void cancelaRastreabilidade(const QList<qint64> &ids, const QString &arquivo) noexcept;
// Both at once, for a hand-off that was not reserved.
void enfileiraRastreabilidade(QList<ItemFila> &itens);

// The sender thread of this process. Starting recovers a damaged file,
// confirms what a killed run reserved and copies the session connection's
// parameters; stopping waits for the item being sent.
void iniciaRemetente();
void paraRemetente();
bool remetenteAtivo();
// What the screen shows; kept up to date by the sender and the saves.
EstadoFila estadoFila();

} // namespace korva::integracao
