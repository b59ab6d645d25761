/*
 * Reads from REGISTRO_ABATE what the classification screen needs as it opens: the badge of the
 * day's highest classified sequence, and the classification stored on the highest classified
 * sequence. Each statement is built twice at static initialisation, with and without the company
 * filter. The porEmpresa flag picks the variant and decides whether :CODIGO_EMPRESA is bound.
 * preSelecao first counts the day's classified rows to choose between the given date and the day
 * before, then reads that day's row. Both functions return nullopt when no row comes back.
 */
#include "regras/preselecao.h"

#include "db/query.h"

namespace korva::regras {

namespace {

// Badge of the highest classified sequence of the date (the label reprint's).
QString sqlUltimoCracha(bool porEmpresa)
{
    // The company filter goes into the outer query and again into the subquery. This way the
    // maximum sequence and the row picked are both taken within the same company.
    const QString empresa = porEmpresa ? QStringLiteral("   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA\n") : QString();
    const QString empresa2 = porEmpresa ? QStringLiteral("                                AND R2.CODIGO_EMPRESA = :CODIGO_EMPRESA\n") : QString();
    // REPLACE strips the '/<sequence>' suffix from the badge, so badge '123/45' with sequence 45
    // gives '123'. The outer row must also match :CLASSIFICADO_DIF, with null counted as 0. The
    // subquery takes its maximum over rows with a classification date and user, whatever their DIF
    // mark. So when the top sequence carries the other mark, no row comes back.
    return QStringLiteral("SELECT REPLACE(R.CRACHA, '/' || R.SEQUENCIA_ABATE, '') ULTIMO_CRACHA\n"
                          "  FROM KORVA_PEC.REGISTRO_ABATE R\n"
                          " WHERE R.DATA_ABATE = :DATA_ABATE\n"
                          "   AND NVL(R.CLASSIFICADO_DIF, 0) = :CLASSIFICADO_DIF\n")
        + empresa
        + QStringLiteral("   AND R.SEQUENCIA_ABATE = (SELECT MAX(R2.SEQUENCIA_ABATE) FROM KORVA_PEC.REGISTRO_ABATE R2\n"
                         "                              WHERE R2.DATA_ABATE = :DATA_ABATE\n"
                         "                                AND R2.DATA_CLASSIFICACAO IS NOT NULL\n"
                         "                                AND R2.USUARIO_CLASSIFICACAO IS NOT NULL\n")
        + empresa2 + QStringLiteral("                            )");
}
const QString kUltimoCracha = sqlUltimoCracha(false);
const QString kUltimoCrachaEmpresa = sqlUltimoCracha(true);

// Classification of the highest classified sequence of a day.
QString sqlPreSelecao(bool porEmpresa)
{
    const QString empresa = porEmpresa ? QStringLiteral("   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA\n") : QString();
    const QString empresa2 = porEmpresa ? QStringLiteral("                                AND R2.CODIGO_EMPRESA = :CODIGO_EMPRESA\n") : QString();
    // Here the subquery picks the highest sequence by CLASSIFICADO = 1 rather than by the
    // classification date and user columns.
    return QStringLiteral("SELECT R.ID_ESPECIE, R.ID_TIPIFICACAO_CARCACA, R.ID_TIPIFICACAO, R.ID_QUALIDADE, R.ID_IDADE, R.ID_LOTE_ABATE\n"
                          "  FROM KORVA_PEC.REGISTRO_ABATE R\n"
                          " WHERE R.DATA_ABATE = :DATA_ABATE\n")
        + empresa
        + QStringLiteral("   AND R.SEQUENCIA_ABATE = (SELECT MAX(R2.SEQUENCIA_ABATE) FROM KORVA_PEC.REGISTRO_ABATE R2\n"
                         "                              WHERE R2.DATA_ABATE = :DATA_ABATE\n"
                         "                                AND R2.CLASSIFICADO = 1\n")
        + empresa2 + QStringLiteral("                            )");
}
const QString kPreSelecao = sqlPreSelecao(false);
const QString kPreSelecaoEmpresa = sqlPreSelecao(true);

// Whether the day has a classified side.
QString sqlDiaClassificado(bool porEmpresa)
{
    return QStringLiteral("SELECT COUNT(*) FROM KORVA_PEC.REGISTRO_ABATE WHERE DATA_ABATE = :DATA_ABATE AND CLASSIFICADO = 1")
        + (porEmpresa ? QStringLiteral(" AND CODIGO_EMPRESA = :CODIGO_EMPRESA") : QString());
}

} // namespace

std::optional<QString> ultimoCracha(db::Connection &conexao, bool porEmpresa, const QVariant &empresa, const QDate &dataAbate, int dif)
{
    db::Query q(conexao, porEmpresa ? kUltimoCrachaEmpresa : kUltimoCracha);
    q.bind(QStringLiteral("DATA_ABATE"), dataAbate, db::FieldType::DateTime);
    q.bind(QStringLiteral("CLASSIFICADO_DIF"), dif, db::FieldType::Integer);
    if (porEmpresa)
        q.bind(QStringLiteral("CODIGO_EMPRESA"), empresa, db::FieldType::Integer);
    // An empty result gives nullopt; otherwise the first column is returned, which is the badge
    // without its sequence.
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return q.value(0).toString();
}

std::optional<PreSelecao> preSelecao(db::Connection &conexao, bool porEmpresa, const QVariant &empresa, const QDate &hoje)
{
    db::Query existe(conexao, sqlDiaClassificado(porEmpresa));
    existe.bind(QStringLiteral("DATA_ABATE"), hoje, db::FieldType::DateTime);
    if (porEmpresa)
        existe.bind(QStringLiteral("CODIGO_EMPRESA"), empresa, db::FieldType::Integer);
    // When the given day has no classified row, the day before is used, so before the first side
    // of a day is classified the boxes come from yesterday's last side. The fallback goes back one
    // day only: if that day has none either, the result is nullopt.
    const QDate dia = existe.scalar().toInt() > 0 ? hoje : hoje.addDays(-1);
    db::Query q(conexao, porEmpresa ? kPreSelecaoEmpresa : kPreSelecao);
    q.bind(QStringLiteral("DATA_ABATE"), dia, db::FieldType::DateTime);
    if (porEmpresa)
        q.bind(QStringLiteral("CODIGO_EMPRESA"), empresa, db::FieldType::Integer);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // The fields are read by column name and filled in the struct's declared order, which differs
    // from the select order.
    return PreSelecao{q.value(QStringLiteral("ID_LOTE_ABATE")),         q.value(QStringLiteral("ID_ESPECIE")),
                      q.value(QStringLiteral("ID_TIPIFICACAO")),         q.value(QStringLiteral("ID_QUALIDADE")),
                      q.value(QStringLiteral("ID_TIPIFICACAO_CARCACA")), q.value(QStringLiteral("ID_IDADE"))};
}

} // namespace korva::regras
