/*
 * Loads one company's slaughter parameter row through a single query and reads its columns by
 * name. carregar binds EMPRESA and opens the query. Until then, and without a row or column, the
 * readers give null or their defaults.
 */
#include "classification/parametrosabate.h"

#include "classification/consultas.h"

namespace korva::classificacao {

ParametrosAbate::ParametrosAbate(db::Connection &c) : m_q(c, sql::Parametros) {}

void ParametrosAbate::carregar(int empresa)
{
    m_q.bind(QStringLiteral("EMPRESA"), empresa, db::FieldType::Integer);
    m_q.open();
}

QVariant ParametrosAbate::valor(const QString &coluna) const
{
    if (!existe() || !m_q.hasField(coluna))
        return {};
    return m_q.value(coluna);
}

int ParametrosAbate::inteiro(const QString &coluna, int nulo) const
{
    const QVariant v = valor(coluna);
    // Read through double, then truncated: a stored 2.9 gives 2.
    return db::isNull(v) ? nulo : int(v.toDouble());
}

QString ParametrosAbate::texto(const QString &coluna) const
{
    const QVariant v = valor(coluna);
    return db::isNull(v) ? QString() : v.toString();
}

} // namespace korva::classificacao
