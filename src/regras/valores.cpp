/*
 * Turns what a box or text column holds into a numeric id, and finds an id from the DESCRICAO a
 * box shows.
 */
#include "regras/valores.h"

#include "session/globallibrary.h"

namespace korva::regras {

QVariant paraId(const QVariant &v)
{
    if (db::isNull(v))
        return {};
    bool ok = false;
    const double d = v.toString().trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return {};
    // Whole values become qint64: "12,0" reads as 12.0 and comes back as 12, while "12,5" stays
    // the double 12.5.
    return d == qint64(d) ? QVariant(qint64(d)) : QVariant(d);
}

QVariant idDaDescricao(const QString &tabela, const QString &chave, const QString &texto, const QString &condicao)
{
    if (texto.isEmpty())
        return {};
    return paraId(Global_Library->BuscaCampo(tabela, chave, QStringLiteral("DESCRICAO"), condicao, texto));
}

} // namespace korva::regras
