/*
 * Loads one parameter row per company through a single prepared query and reads its columns with
 * null-tolerant helpers.
 */
#include "regras/parametrosabate.h"

namespace korva::regras {

namespace {

const QString kParametros = QStringLiteral(
    "SELECT P.*, L.ATIVO LAYOUT_ATIVO, I.NOME DESC_API_CLASS_AUTO_CARCACA,\n"
    "       Q.DESCRICAO DESCR_QUAL_PADRAO_CARCACA\n"
    "  FROM KORVA_PEC.PARAMETROS P\n"
    "  JOIN KORVA_VEN.LAYOUT_EXP L ON L.ID_LAYOUT_EXP = P.LAYOUT_ETIQUETA_CLASSIFICACAO\n"
    "  LEFT JOIN KORVA_MAT.INTEGRACAO_API I ON I.ID_INTEGRACAO_API = P.ID_API_CLASS_AUTO_CARCACA\n"
    "  LEFT JOIN KORVA_PEC.QUALIDADE_CARCACA Q ON Q.ID_QUALIDADE_CARCACA = P.ID_QUALIDADE_CARCACA_IA\n"
    " WHERE P.CODIGO_EMPRESA = :EMPRESA");

} // namespace

ParametrosAbate::ParametrosAbate(db::Connection &c) : m_q(c, kParametros) {}

void ParametrosAbate::carregar(int empresa)
{
    // Calling again with another company rebinds and reopens the query, replacing the row that
    // every accessor reads.
    m_q.bind(QStringLiteral("EMPRESA"), empresa, db::FieldType::Integer);
    m_q.open();
}

QVariant ParametrosAbate::valor(const QString &coluna) const
{
    // Before carregar, with no row, or for a column the row lacks (such as an IMPRIMIR_
    // combination not in the table), the value is null.
    if (!existe() || !m_q.hasField(coluna))
        return {};
    return m_q.value(coluna);
}

int ParametrosAbate::inteiro(const QString &coluna, int nulo) const
{
    const QVariant v = valor(coluna);
    // Goes through double and truncates, so a stored 2.7 reads as 2.
    return db::isNull(v) ? nulo : int(v.toDouble());
}

QString ParametrosAbate::texto(const QString &coluna) const
{
    const QVariant v = valor(coluna);
    return db::isNull(v) ? QString() : v.toString();
}

} // namespace korva::regras
