/*
 * Checks the order in which carcass sides are read: one query finds the newest side already
 * weighed on the slaughter date, and a pure function compares it with the side now being read.
 */
#include "regras/ordembandas.h"

#include "db/query.h"

namespace korva::regras {

namespace {

// The newest side of the date already weighed, for the side order check.
const QString kUltimaCarcacaPesada = QStringLiteral(
    "SELECT R.SEQUENCIA_ABATE, DECODE(P.UTILIZA_DESCLASSIFICACAO_BANDA, 1, 'A', 'AB') BANDA, R.DATA_CLASSIFICACAO DATA_HORA\n"
    "  FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "  JOIN KORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
    " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "   AND R.DATA_ABATE = :DATA_ABATE\n"
    "   AND R.ID_CARCACA_PESAGEM IS NOT NULL\n"
    "   AND NVL(R.CLASSIFICADO_DIF, 0) = :CLASSIFICADO_DIF\n"
    "   AND R.CLASSIFICADO = 1\n"
    "   AND R.PROCEDENCIA_FINAL IS NOT NULL\n"
    "UNION ALL\n"
    "SELECT R.SEQUENCIA_ABATE, 'B' BANDA, R.DATA_CLASS_BANDA_B DATA_HORA\n"
    "  FROM KORVA_PEC.REGISTRO_ABATE R\n"
    "  JOIN KORVA_PEC.PARAMETROS P ON P.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
    " WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "   AND R.DATA_ABATE = :DATA_ABATE\n"
    "   AND R.ID_CARCACA_PESAGEM IS NOT NULL\n"
    "   AND NVL(R.CLASSIFICADO_DIF, 0) = :CLASSIFICADO_DIF\n"
    "   AND P.UTILIZA_DESCLASSIFICACAO_BANDA = 1\n"
    "   AND R.CLASSIFICADO_BANDA_B = 1\n"
    "   AND R.PROCEDENCIA_FINAL_B IS NOT NULL\n"
    " ORDER BY 3 DESC, 1 DESC\n"
    " FETCH FIRST 1 ROWS ONLY");

} // namespace

UltimoLado ultimoLadoPesado(db::Connection &conexao, const QVariant &empresa, const QDate &dataAbate, int dif)
{
    // The query's first half yields "A" when the company classifies per side and "AB" otherwise;
    // its second half adds side-B rows only per side. The newest row by classification time, then
    // by sequence, is kept.
    db::Query q(conexao, kUltimaCarcacaPesada);
    q.bind(QStringLiteral("CODIGO_EMPRESA"), empresa, db::FieldType::Integer);
    q.bind(QStringLiteral("DATA_ABATE"), dataAbate, db::FieldType::DateTime);
    q.bind(QStringLiteral("CLASSIFICADO_DIF"), dif, db::FieldType::Integer);
    q.open();
    // No side yet gives an empty side and a null sequence, which ordemDasBandas treats like a
    // finished carcass.
    if (q.isEmpty())
        return {};
    return {q.value(QStringLiteral("BANDA")).toString(), q.value(QStringLiteral("SEQUENCIA_ABATE"))};
}

QString ordemDasBandas(const UltimoLado &ultimo, const QVariant &sequencia, const QString &banda)
{
    // If the last side read was A of sequence 120, reading anything of 121 asks for 120's side B;
    // reading 120 again passes.
    if (ultimo.banda == u"A" && ultimo.sequencia.toInt() != sequencia.toInt())
        return QStringLiteral("Atenção! É necessário ler a Etiqueta Sequência ") + ultimo.sequencia.toString() + QStringLiteral(" Banda \"B\"");
    // After B, AB or nothing, a B label means its side A was skipped.
    if (ultimo.banda != u"A" && banda == u"B")
        return QStringLiteral("Atenção! É necessário ler a Etiqueta da banda \"A\" desta Sequência de Abate");
    return {};
}

} // namespace korva::regras
