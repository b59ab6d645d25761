#pragma once
// The save's validation of a side, inside its transaction: the ids of what
// the boxes show, everything chosen, age against the document and the
// gender, the destination's chronology, the carcass weighing (DIF station,
// side weighed), the record's classification columns, then the weighing's
// classification and the slaughter nomenclature. Refusals come back as a
// Recusa; the screen shows them and undoes the save.
#include "regras/parametrosabate.h"
#include "regras/recusa.h"

#include "db/connection.h"
#include "db/rowset.h"

#include <functional>

namespace korva::regras {

namespace sql {
// The side a save classifies (:CRACHA, :BANDA, :DATA_ABATE, :CODIGO_EMPRESA),
// while that side is still unclassified.
extern const QString Registro;
} // namespace sql

// The record's columns a save never writes (the age too, when it is not asked).
QStringList colunasSomenteLeitura(bool informaIdade);
// Who classified the side: a DIF terminal or not (side B has a column of its own).
void marcaTerminalDif(db::RowSet &registro, bool dif, const QString &banda);
// The update's condition: the side must still be unclassified when the
// update reaches the database (another station may have saved it since).
QString condicaoLadoLivre(const QString &banda);

// What the boxes show when the side is saved.
struct CaixasGravacao {
    QString especie, tipificacao, tipificacaoCarcaca, qualidade, idade, endereco;
};

// Their ids; null where a box is empty or shows nothing known.
struct IdsGravacao {
    QVariant especie, tipificacao, tipificacaoCarcaca, qualidade, idade, endereco;
};

// What the screen shows besides the boxes.
struct TelaGravacao {
    bool painelIdade = false;       // the age box is shown
    bool caixaEndereco = false;     // the address box is shown
    bool linhaSemEndereco = false;  // the production line does not address
    double especieDaLista = 0;      // the class list's current row
    // The age list, positioned on an age on request.
    const db::RowSet *idades = nullptr;
    std::function<void(const QVariant &)> posicionaIdade;
};

class ValidacaoGravacao {
public:
    ValidacaoGravacao(db::Connection &conexao, const ParametrosAbate &parametros, const QVariant &empresa, const QString &estacao,
                      const QString &banda)
        : m_conexao(conexao), m_parametros(parametros), m_empresa(empresa), m_estacao(estacao), m_banda(banda) {}

    IdsGravacao ids(const CaixasGravacao &caixas, const db::RowSet &registro) const;

    // The checks and the record's columns; `endereco` may change (the
    // weighing's address, none on a line without addressing).
    Resposta valida(IdsGravacao &ids, QVariant &endereco, db::RowSet &registro, const TelaGravacao &tela);
    // The weighing of the posted side takes its classification, and the
    // record its nomenclature. After valida accepted.
    void gravaPesagem(db::RowSet &registro, double codigoAlmoxarifado);

    // The class of a side may not differ from the other side's.
    Resposta especieBandaClassificada(double idEspecie, double idRegistroAbate) const;
    bool racaControlaClassificacao(int idRaca) const;

private:
    void gravaAnomalia(const db::RowSet &registro, const QString &motivo);

    db::Connection &m_conexao;
    const ParametrosAbate &m_parametros;
    QVariant m_empresa;
    QString m_estacao;
    QString m_banda;
    double m_classePesagem = 0;
};

} // namespace korva::regras
