#pragma once
// The chamber destination check, after the side is posted: a side whose
// destination does not match what the chamber's other sides have must be
// disqualified (the operator confirms and gives the reason) or not saved.
#include "db/connection.h"

#include <QDate>

namespace korva::regras {

struct PerguntaDestino {
    QString pergunta;   // empty: nothing to ask, the side fits the chamber
    double prioridade = 0; // the priority the side ends with
    QString sigla;      // the destination code the reason dialog names
};

class DestinoCamara {
public:
    DestinoCamara(db::Connection &conexao, const QDate &dataAbate, const QVariant &endereco)
        : m_conexao(conexao), m_data(dataAbate), m_endereco(endereco) {}

    // The address's chamber is open for this slaughter date.
    bool camaraLiberada() const;
    // The question for the side (`registro` located with its destinations)
    // on `banda`; siglaCamara gets the destination the chamber's other sides have.
    PerguntaDestino verifica(const QVariant &idRegistro, const QVariant &destinoDoLado, const QString &banda, QString &siglaCamara) const;

private:
    db::Connection &m_conexao;
    QDate m_data;
    QVariant m_endereco;
};

} // namespace korva::regras
