#pragma once
// The chamber destination check, after the side is posted: a side whose
// destination does not match what the chamber's other sides have must be
// disqualified (the operator confirms and gives the reason) or not saved.
#include "db/connection.h"
#include "db/rowset.h"

#include <QDate>
#include <QStringList>
#include <QVector>

namespace korva::regras {

struct PerguntaDestino {
    QString pergunta;   // empty: nothing to ask, the side fits the chamber
    double prioridade = 0; // the priority the side ends with
    QString sigla;      // the destination code the reason dialog names
    QString siglaCamara; // the destination the chamber's other sides have

    bool operator==(const PerguntaDestino &o) const
    {
        return pergunta == o.pergunta && prioridade == o.prioridade && sigla == o.sigla && siglaCamara == o.siglaCamara;
    }
    bool operator!=(const PerguntaDestino &o) const { return !(*this == o); }
};

// An anomaly row a disqualification reason writes: the side and the reason.
struct MotivoDoLado {
    QVariant registro;
    QString banda;
    QString motivo;
};

class DestinoCamara {
public:
    DestinoCamara(db::Connection &conexao, const QDate &dataAbate, const QVariant &endereco)
        : m_conexao(conexao), m_data(dataAbate), m_endereco(endereco) {}

    // The address's chamber is open for this slaughter date.
    bool camaraLiberada() const;
    // The question for the side (`registro` located with its destinations)
    // on `banda`, once the side's row is in the address (the side counts
    // among the chamber's sides once, written or not).
    PerguntaDestino verifica(const QVariant &idRegistro, const QVariant &destinoDoLado, const QString &banda) const;
    // The same question before the save. A side already disqualified is put
    // into the address for a moment, as its save will, and taken out again
    // (a transaction of its own, rolled back before anything is asked).
    PerguntaDestino verificaComoGravado(const QVariant &idRegistro, const QVariant &destinoDoLado, const QString &banda) const;

    // The anomaly rows the checked reasons (codes) give: every side with a
    // final destination in `endereco` that day, and the side being saved,
    // for each reason that disqualifies at `siglaDestino` and that the side
    // does not carry yet. Reads only.
    QVector<MotivoDoLado> motivos(const QVariant &endereco, const QVariant &idRegistro, const QString &banda, const QString &siglaDestino,
                                  const QStringList &siglas) const;
    // Writes the rows motivos() gives now; returns them.
    QVector<MotivoDoLado> gravaMotivos(const QVariant &endereco, const QVariant &idRegistro, const QString &banda,
                                       const QString &siglaDestino, const QStringList &siglas) const;

private:
    db::Connection &m_conexao;
    QDate m_data;
    QVariant m_endereco;
};

// What the destination check asked and the operator answered, for the
// save to check again and write inside its transaction.
struct DestinoRespondido {
    bool verificado = false; // the check ran for this save
    PerguntaDestino pergunta;
    QVariant enderecoLista; // the address list's row the reasons apply to
    QStringList motivos;    // the reasons confirmed (codes)
};

// The question a save's transaction found instead of the one answered:
// asked when the same side comes back for the same address.
struct DestinoVisto {
    QVariant registro;
    QString banda;
    QVariant endereco;
    PerguntaDestino pergunta;

    bool mesmoLado(const QVariant &r, const QString &b, const QVariant &e) const
    {
        return !db::isNull(registro) && registro == r && banda == b && endereco == e;
    }
};

// The side's final destination as it was when the carcass was located.
QVariant destinoDoLado(const db::RowSet &registro, const QString &banda);
// The save undone because the chamber changed after the question.
QString camaraMudou();

} // namespace korva::regras
