#pragma once
// Two stations on one embedded database, as the tests and the bench of
// simultaneous saves drive them: each a connection of its own in a thread
// of its own, saving sides (the classification in one transaction, then on
// their own the printer's marks: the layout's use, read after the slaughter
// rows, and the print flag).
#include "db/connection.h"
#include "db/erros.h"
#include "db/query.h"
#include "support/bancoteste.h"

#include <QSemaphore>
#include <QThread>
#include <functional>

namespace korva::teste {

// Runs one function in a thread of its own.
class Estacao : public QThread {
public:
    explicit Estacao(std::function<void()> f) : m_f(std::move(f)) {}

protected:
    void run() override { m_f(); }

private:
    std::function<void()> m_f;
};

inline const QString kMarcaLayout = QStringLiteral(
    "BEGIN UPDATE KORVA_VEN.LAYOUT_EXP SET DATA_UTILIZACAO = SYSDATE WHERE ID_LAYOUT_EXP = 1 "
    "AND EXISTS (SELECT 1 FROM KORVA_PEC.REGISTRO_ABATE WHERE ID_REGISTRO_ABATE = :ID); END;");

// A layout and `lados` slaughter rows, ids 1 to lados.
inline void preparaDuasEstacoes(BancoTeste &banco, int lados)
{
    banco.fx().insert(QStringLiteral("KORVA_VEN.LAYOUT_EXP"),
                      {{QStringLiteral("ID_LAYOUT_EXP"), 1}, {QStringLiteral("DESCRICAO"), QStringLiteral("Etiqueta")},
                       {QStringLiteral("ATIVO"), 1}});
    banco.fx().begin();
    for (int id = 1; id <= lados; ++id)
        banco.fx().insert(QStringLiteral("KORVA_PEC.REGISTRO_ABATE"),
                          {{QStringLiteral("ID_REGISTRO_ABATE"), id}, {QStringLiteral("CODIGO_EMPRESA"), 1},
                           {QStringLiteral("DATA_ABATE"), QDate(2026, 3, 10)},
                           {QStringLiteral("CRACHA"), QStringLiteral("%1/%2").arg(id, 4, 10, QLatin1Char('0')).arg(id)},
                           {QStringLiteral("SEQUENCIA_ABATE"), id}, {QStringLiteral("ID_LOTE_ABATE"), 1}});
    banco.fx().commit();
}

// One side's save as the screen makes it: the side's columns only while the
// side is still unclassified (another station may have been first), the
// audit row, then the commit. True: saved; false: nothing written, the side
// was taken. Nothing of it stays written when it throws. `naTransacao` runs
// after the side's update, before the commit.
inline bool gravaBanda(db::Connection &c, int id, const QString &banda, const std::function<void()> &naTransacao = {})
{
    const bool b = banda == u"B";
    c.startTransaction();
    try {
        db::Query lado(c, b ? QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO_BANDA_B = 1 "
                                             "WHERE ID_REGISTRO_ABATE = :ID AND NVL(CLASSIFICADO_BANDA_B, 0) = 0")
                            : QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET CLASSIFICADO = 1 "
                                             "WHERE ID_REGISTRO_ABATE = :ID AND NVL(CLASSIFICADO, 0) = 0"));
        lado.bind(QStringLiteral("ID"), id).exec();
        if (lado.rowsAffected() == 0) {
            c.rollback();
            return false;
        }
        db::Query(c, QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO) "
                                    "VALUES (USER, SYSDATE, 'TESTE', 'UPDATE', :O)"))
            .bind(QStringLiteral("O"), QStringLiteral("ID_REGISTRO_ABATE:%1;BANDA:%2;").arg(id).arg(banda))
            .exec();
        if (naTransacao)
            naTransacao();
        c.commit();
        return true;
    } catch (...) {
        if (c.inTransaction())
            c.rollback();
        throw;
    }
}

// Which side each station saves in a pair: company 2, two carcasses of a
// lot, whole (the sides 1 + 2 * pair + estacao); company 1, side A of a
// carcass at one station and its side B at the other (carcass 1 + pair).
struct LadoDoPar {
    int id;
    QString banda;
};
inline LadoDoPar ladoDoPar(int empresa, int par, int estacao)
{
    if (empresa == 1)
        return {1 + par, estacao == 0 ? QStringLiteral("A") : QStringLiteral("B")};
    return {1 + 2 * par + estacao, QStringLiteral("AB")};
}

// What the label job writes after the save.
inline void marcaImpressao(db::Connection &c, int id)
{
    db::Query(c, kMarcaLayout).bind(QStringLiteral("ID"), id).exec();
    db::Query(c, QStringLiteral("UPDATE KORVA_PEC.REGISTRO_ABATE SET IMPRIMIU = 1 WHERE ID_REGISTRO_ABATE = :ID"))
        .bind(QStringLiteral("ID"), id)
        .exec();
}

// Two stations, each with a connection of its own, through `pares` pairs:
// both start each pair at the same moment, and the next pair waits for both.
// `lado(conexao, estacao, par)` is one station's save in the pair (estacao 0
// or 1, par 0 to pares - 1; ladoDoPar gives the side).
inline void paresSimultaneos(BancoTeste &banco, int pares,
                             const std::function<void(db::Connection &, int estacao, int par)> &lado)
{
    QSemaphore largada[2];
    QSemaphore chegada;
    auto estacao = [&](int n) {
        return [&, n] {
            auto c = banco.conectar();
            for (int i = 0; i < pares; ++i) {
                largada[n].acquire();
                lado(*c, n, i);
                chegada.release();
            }
        };
    };
    Estacao a(estacao(0)), b(estacao(1));
    a.start();
    b.start();
    for (int i = 0; i < pares; ++i) {
        largada[0].release();
        largada[1].release();
        chegada.acquire(2);
    }
    a.wait();
    b.wait();
}

} // namespace korva::teste
