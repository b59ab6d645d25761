#pragma once
// The station's traceability queue. With the setting integracao/envio =
// fila, a save keeps the payloads of its hand-off in an SQLite file of the
// station (never a table of the plant's database) and goes on with its
// labels; a sender thread with a connection of its own sends them in order
// with the same client, attempts and log rows. An item that fails its three
// attempts stays at the head and is tried again after a pause that doubles
// up to a bound; nothing is dropped. Settings (library settings file):
//   [integracao] envio            imediato (default) or fila
//                fila_arquivo     the queue file; default <working folder>FilaRastreabilidade.db
//                fila_pausa_ms    first pause after a failed round (default 2000)
//                fila_pausa_max_ms  bound of the pause (default 120000)
//                fila_alerta_min  age of the oldest item that turns the screen's count red (default 5)
#include "db/erros.h"
#include "integration/ecotrace.h"

#include <QDateTime>
#include <QList>
#include <QString>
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

// One hand-off waiting in (or sent from) the queue.
struct ItemFila {
    qint64 id = 0;
    QDateTime criado;        // when the save queued it
    int empresa = 0;         // company of the authentication
    TIntegracao operacao = TIntegracao::tiClassificacaoAbate; // or tiPesoResgate
    QString identificador;   // the log label, as the save made it
    QString payload;
    int rodadas = 0;         // rounds of attempts that failed
    QDateTime proxima;       // not tried again before this (null: now)
    QString ultimaFalha;
    QDateTime enviado;       // confirmed by the client; null while pending
};

struct EstadoFila {
    int pendentes = 0;
    QDateTime maisAntigo;    // the oldest pending item's time (null when none)
    QString ultimaFalha;     // of the head item, when it failed
    QDateTime proxima;       // when the head item may be tried again (null: now)
};

struct PausasFila {
    int inicialMs = 2000;
    int maximoMs = 120000;
    // The pause after `rodadas` failed rounds: doubling from the first, bounded.
    int depoisDe(int rodadas) const;
};

bool filaLigada();           // integracao/envio = fila
QString arquivoFila();
PausasFila pausasFila();
int alertaFilaMinutos();

// One open queue file; use it on one thread.
class FilaRastreabilidade {
public:
    // Creates the file owner-only when it is missing. Throws ErroFila.
    explicit FilaRastreabilidade(const QString &arquivo);
    ~FilaRastreabilidade();
    FilaRastreabilidade(const FilaRastreabilidade &) = delete;
    FilaRastreabilidade &operator=(const FilaRastreabilidade &) = delete;

    QString arquivo() const { return m_arquivo; }
    // All or none, in this order; sets their ids and times.
    void enfileira(QList<ItemFila> &itens);
    QList<ItemFila> pendentes();
    QList<ItemFila> enviados(int quantos); // the last sent ones, oldest first
    void marcaEnviado(qint64 id);
    void marcaFalha(qint64 id, const QString &falha, const QDateTime &proxima);
    int antecipa();                        // every pending item due now; how many
    EstadoFila estado();
    void removeEnviadosAntesDe(const QDateTime &limite);

private:
    void executa(const QString &sql, const QVariantList &valores = {});
    QList<ItemFila> lista(const QString &sql, const QVariantList &valores = {});

    QString m_arquivo;
    QString m_nome;
};

struct ResultadoPassagem {
    int enviados = 0;
    bool falhou = false;
};

// Sends the pending items due now, oldest first, through a client on the
// given connection, until one fails (its failure and pause recorded, the
// rest wait behind it) or `parar` says so between items.
ResultadoPassagem enviaPendentes(FilaRastreabilidade &fila, db::Connection &conexao, const PausasFila &pausas,
                                 const std::function<bool()> &parar = {});

// One sender per queue file, whatever the process: the sender thread holds
// this lock file while it runs (a killed process's lock is stale at once).
QString travaDaFila(const QString &arquivo);

// The database tool's resend: every pending item due now and, when no
// station holds the queue, sent at once through the given connection.
// `enviados` gets how many went (-1 when a running station will send them).
void reenviaFila(const QString &arquivo, db::Connection &conexao, int &enviados);

// The save's side (user-interface thread): the items into the station's
// queue, then the sender started or woken. Throws ErroFila.
void enfileiraRastreabilidade(QList<ItemFila> &itens);

// The sender thread of this process. Starting copies the session
// connection's parameters; stopping waits for the item being sent.
void iniciaRemetente();
void paraRemetente();
bool remetenteAtivo();
// What the screen shows; kept up to date by the sender and the saves.
EstadoFila estadoFila();

} // namespace korva::integracao
