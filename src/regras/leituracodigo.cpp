/*
 * Pure helpers for label codes: packets are filtered and told apart from reader commands, codes
 * are split into badge, date text and side, and typed dates are parsed.
 */
#include "regras/leituracodigo.h"

namespace korva::regras {

QString filtraCodigo(const QString &pacote)
{
    QString out;
    for (QChar c : pacote)
        if ((c >= u'0' && c <= u'9') || c == u'A' || c == u'B')
            out += c;
    return out;
}

bool ehComando(const QString &codigoFiltrado) { return codigoFiltrado.isEmpty() || !codigoFiltrado.at(0).isDigit(); }

QString bandaDoCodigo(const QString &codigoAparado)
{
    // Index 12 is the 13th character. A code shorter than 13 gives an empty string and so "AB",
    // the whole carcass.
    const QString c = codigoAparado.mid(12, 1);
    return c == u"A" || c == u"B" ? c : QStringLiteral("AB");
}

CodigoEtiqueta interpretaCodigo(const QString &codigo, bool metodoC, const QString &textoDataCaixa)
{
    const QString t = codigo.trimmed();
    if (metodoC)
        return {t, textoDataCaixa, QStringLiteral("AB")};
    // Fixed positions: characters 0-3 are the badge, 4-5 the day, 6-7 the month and 8-11 the year,
    // joined with slashes.
    return {t.left(4), t.mid(4, 2) + u'/' + t.mid(6, 2) + u'/' + t.mid(8, 4), bandaDoCodigo(t)};
}

QString completaDigitado(const QString &campo) { return campo.size() == 11 ? u'0' + campo : campo; }

QDate converteData(const QString &texto)
{
    // The short date format as people type it: 05/03/2026 or 5/3/2026.
    const QStringList partes = texto.trimmed().split(u'/');
    if (partes.size() != 3)
        return {};
    bool okD = false, okM = false, okA = false;
    const int dia = partes[0].toInt(&okD), mes = partes[1].toInt(&okM), ano = partes[2].toInt(&okA);
    // An empty part fails toInt, and the size limits refuse a three-digit day or a two-digit year;
    // QDate judges the day and month ranges.
    if (!okD || !okM || !okA || partes[0].size() > 2 || partes[1].size() > 2 || partes[2].size() != 4)
        return {};
    return QDate(ano, mes, dia);
}

bool teclaDoCracha(QChar tecla)
{
    return (tecla >= u'0' && tecla <= u'9') || tecla == u'A' || tecla == u'B' || tecla == u'a' || tecla == u'b'
        || tecla == QChar(8) || tecla == QChar(3) || tecla == QChar(22) || tecla == QChar(24);
}

} // namespace korva::regras
