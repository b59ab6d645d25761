#pragma once
// What the screen reads as it opens, besides the slaughter parameters: the
// global settings it cannot start without, and the station's printer ports
// (a station without its first port asks the operator once; the answer is
// written at once).
#include "db/query.h"

namespace korva::regras {

// A company the station may work for: one of KORVA_FIS.EMPRESA. Empty when
// it is; otherwise the refusal, naming the company and the station.
QString recusaEmpresa(db::Connection &c, const QVariant &empresa, const QString &estacao);

// The global "Tipo Sequência Abate" ("E": sequences count per company);
// missing, the start-up stops with its message.
QVariant tipoSequenciaAbate();

// Companies of the country code 5860 count the lots to classify and the classified.
bool contaLotes();

// The station's row of KORVA_PCP.PARAMETRO_BALANCA (station and company).
class PortasEstacao {
public:
    explicit PortasEstacao(db::Connection &conexao);

    void abre(const QString &estacao, const QVariant &empresa);
    bool cadastrada() const;
    // Port 1 or 2 set; false while the row is not read.
    bool temPorta(int n) const;
    QString porta(int n) const;
    // Writes the first port (one printer when the count is not set).
    void gravaPrimeiraPorta(const QString &porta);

private:
    db::ClientDataSet m_linha;
};

// The refusal of a station not in the table; its start says what it is.
QString estacaoNaoCadastrada(const QString &estacao);

} // namespace korva::regras
