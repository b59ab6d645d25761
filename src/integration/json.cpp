/*
 * Builds JSON text by hand from ValorJSON trees and reads answers back through QJsonDocument. The
 * static constructors set a value's kind, define and acrescenta fill objects and lists, and
 * escreveJSON walks the tree recursively through escreve. Escreve hands each text and member name
 * to textoJSON with the chosen escape mode. Every decimal leaves through decimalJSON, so
 * fractional numbers reach the wire as quoted two-decimal texts. Reading goes the other way:
 * lerObjetoJSON accepts only a top-level object, and textoDoMembro flattens one member to text.
 */
#include "integration/json.h"

#include "db/types.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

namespace korva::integracao {

ValorJSON ValorJSON::logico(bool v)
{
    ValorJSON j;
    j.m_tipo = Tipo::Logico;
    j.m_logico = v;
    return j;
}

ValorJSON ValorJSON::inteiro(qint64 v)
{
    ValorJSON j;
    j.m_tipo = Tipo::Inteiro;
    j.m_inteiro = v;
    return j;
}

ValorJSON ValorJSON::decimal(double v)
{
    ValorJSON j;
    j.m_tipo = Tipo::Decimal;
    j.m_decimal = v;
    return j;
}

ValorJSON ValorJSON::texto(const QString &v)
{
    ValorJSON j;
    j.m_tipo = Tipo::Texto;
    j.m_texto = v;
    return j;
}

ValorJSON ValorJSON::lista()
{
    ValorJSON j;
    j.m_tipo = Tipo::Lista;
    return j;
}

ValorJSON ValorJSON::objeto()
{
    ValorJSON j;
    j.m_tipo = Tipo::Objeto;
    return j;
}

ValorJSON ValorJSON::bruto(const QString &json)
{
    ValorJSON j;
    j.m_tipo = Tipo::Bruto;
    j.m_texto = json;
    return j;
}

// Linear search by exact name, so building an object of n members costs about n²/2 comparisons; a
// repeated name keeps its first position and takes the newest value.
void ValorJSON::define(const QString &nome, const ValorJSON &valor)
{
    for (Membro &m : m_membros)
        if (m.nome == nome) {
            m.valor = valor;
            return;
        }
    m_membros.push_back({nome, valor});
}

// The pointer points into m_membros; a later define that appends a member can reallocate the
// vector and leave it dangling.
const ValorJSON *ValorJSON::membro(const QString &nome) const
{
    for (const Membro &m : m_membros)
        if (m.nome == nome)
            return &m.valor;
    return nullptr;
}

void ValorJSON::acrescenta(const ValorJSON &item) { m_itens.push_back(item); }

QString ValorJSON::textoSimples() const
{
    switch (m_tipo) {
    case Tipo::Nulo: return QStringLiteral("null");
    case Tipo::Logico: return m_logico ? QStringLiteral("true") : QStringLiteral("false");
    case Tipo::Inteiro: return QString::number(m_inteiro);
    // Unquoted here, although escreve quotes the same text: 2.5 gives 2.50 here and "2.50" inside
    // JSON.
    case Tipo::Decimal: return decimalJSON(m_decimal);
    case Tipo::Texto: return m_texto;
    // Lists, objects and raw values go to the writer with the default sending escape, so a raw
    // value comes back exactly as stored.
    default: return escreveJSON(*this);
    }
}

QString decimalJSON(double valor)
{
    // NaN and infinities become 0.00, since JSON has no way to write them.
    if (!std::isfinite(valor))
        valor = 0;
    QString s = QString::number(valor, 'f', 2);
    // A small negative such as -0.001 rounds to -0.00 and is written as 0.00.
    if (s == u"-0.00")
        s = QStringLiteral("0.00");
    return s;
}

static bool passaSemEscape(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9'))
        return true;
    switch (u) {
    case u'!': case u'$': case u'\'': case u'(': case u')': case u'*': case u'-': case u'.': case u'@': case u'_':
        return true;
    default:
        return false;
    }
}

static void escapeUnicode(QString &out, char16_t u)
{
    static const char digitos[] = "0123456789ABCDEF";
    out += QLatin1String("\\u");
    for (int desloca = 12; desloca >= 0; desloca -= 4)
        out += QLatin1Char(digitos[(u >> desloca) & 0xF]);
}

QString textoJSON(const QString &texto, Escape escape)
{
    QString out;
    out.reserve(texto.size() + 2);
    out += u'"';
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        switch (c.unicode()) {
        case u'\b': out += QLatin1String("\\b"); continue;
        case u'\t': out += QLatin1String("\\t"); continue;
        case u'\n': out += QLatin1String("\\n"); continue;
        case u'\f': out += QLatin1String("\\f"); continue;
        case u'\r': out += QLatin1String("\\r"); continue;
        case u'"': out += QLatin1String("\\\""); continue;
        case u'\\': out += QLatin1String("\\\\"); continue;
        default: break;
        }
        // Minimo keeps every character from 0x20 up, non-ASCII included, and escapes only the
        // remaining control characters.
        if (escape == Escape::Minimo) {
            if (c.unicode() < 0x20)
                escapeUnicode(out, c.unicode());
            else
                out += c;
        } else if (c == u'/' && i > 0 && texto.at(i - 1) == u'<') {
            out += QLatin1String("\\/");
        } else if (passaSemEscape(c)) {
            out += c;
        } else {
            escapeUnicode(out, c.unicode());
        }
    }
    out += u'"';
    return out;
}

static void escreve(QString &out, const ValorJSON &v, Escape escape)
{
    switch (v.tipo()) {
    case ValorJSON::Tipo::Nulo: out += QLatin1String("null"); break;
    case ValorJSON::Tipo::Logico: out += v.comoLogico() ? QLatin1String("true") : QLatin1String("false"); break;
    case ValorJSON::Tipo::Inteiro: out += QString::number(v.comoInteiro()); break;
    // Decimals are written as quoted text, never as JSON numbers.
    case ValorJSON::Tipo::Decimal: out += u'"' + decimalJSON(v.comoDecimal()) + u'"'; break;
    case ValorJSON::Tipo::Texto: out += textoJSON(v.comoTexto(), escape); break;
    // Raw text is copied without any check or escape.
    case ValorJSON::Tipo::Bruto: out += v.comoTexto(); break;
    case ValorJSON::Tipo::Lista: {
        out += u'[';
        bool primeiro = true;
        for (const ValorJSON &item : v.itens()) {
            if (!primeiro)
                out += u',';
            primeiro = false;
            escreve(out, item, escape);
        }
        out += u']';
        break;
    }
    case ValorJSON::Tipo::Objeto: {
        out += u'{';
        bool primeiro = true;
        for (const ValorJSON::Membro &m : v.membros()) {
            if (!primeiro)
                out += u',';
            primeiro = false;
            out += textoJSON(m.nome, escape);
            out += u':';
            escreve(out, m.valor, escape);
        }
        out += u'}';
        break;
    }
    }
}

QString escreveJSON(const ValorJSON &valor, Escape escape)
{
    QString out;
    escreve(out, valor, escape);
    return out;
}

std::optional<QJsonObject> lerObjetoJSON(const QString &texto)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    // Arrays, scalars and malformed text all give nullopt.
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString textoDoMembro(const QJsonObject &objeto, const QString &nome)
{
    const QJsonValue v = objeto.value(nome);
    switch (v.type()) {
    case QJsonValue::String: return v.toString();
    case QJsonValue::Bool: return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Numbers go through db::shortNumber; null and missing members fall to the empty default.
    case QJsonValue::Double: return db::shortNumber(v.toDouble());
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    default: return {};
    }
}

} // namespace korva::integracao
