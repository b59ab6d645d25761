/*
 * Runs one anonymous PL/SQL block that calls the package routine reversing a slaughter record's
 * final classification for one side and commits inside the database, then tells the connection its
 * transaction is over.
 */
#include "regras/estorno.h"

#include "db/query.h"

namespace korva::regras {

namespace {

const QString kEstorno = QStringLiteral(" begin                                                                   \n"
                                        "  korva_pec.pkg_registro_abate.estornar_classificacao_final(:p_id_registro_abate,\n"
                                        ":p_banda);                                                               \n"
                                        "  commit;                                                                \n"
                                        " end;                                                                    ");

} // namespace

void estornaClassificacao(db::Connection &conexao, const QVariant &idRegistroAbate, const QString &banda)
{
    // A new query is built on each call. The record id is bound as a float and the side ("A", "B"
    // or "AB") as text.
    db::Query q(conexao, kEstorno);
    q.bind(QStringLiteral("p_id_registro_abate"), idRegistroAbate, db::FieldType::Float);
    q.bind(QStringLiteral("p_banda"), banda, db::FieldType::String);
    q.exec();
    // The block commits on its own.
    conexao.markTransactionEnded();
}

} // namespace korva::regras
