/*
 * Converts between declared column types and field types, between dates and day counts, and from
 * stored values to display text. fieldTypeFromDeclared maps a declaration to a FieldType.
 * toDelphiDate and fromDelphiDate count days from kEpoch, with the time of day as the fraction.
 * asDateTime reads stored values, and displayText formats them by field type, sending numbers
 * through shortNumber and the locale's decimal separator.
 */
#include "db/types.h"

#include "platform/qtcompat.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace korva::db {

QString fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::String: return QStringLiteral("texto");
    case FieldType::Integer: return QStringLiteral("inteiro");
    case FieldType::Decimal: return QStringLiteral("decimal");
    case FieldType::Float: return QStringLiteral("real");
    case FieldType::DateTime: return QStringLiteral("data/hora");
    case FieldType::Boolean: return QStringLiteral("lógico");
    case FieldType::Blob: return QStringLiteral("binário");
    case FieldType::Unknown: break;
    }
    return QStringLiteral("desconhecido");
}

bool isNumericType(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::Decimal || t == FieldType::Float;
}

FieldType fieldTypeFromDeclared(const QString &declared)
{
    const QString d = declared.trimmed().toUpper();
    if (d.isEmpty())
        return FieldType::Unknown;
    if (d.startsWith(u"NUMBER") || d.startsWith(u"NUMERIC") || d.startsWith(u"DECIMAL")) {
        // Takes the first parenthesised precision and optional scale. NUMBER(5) gives Integer,
        // NUMBER(12) gives Decimal and NUMBER(8,2) gives Float. A bare NUMBER has no match and
        // gives Float. A zero or negative scale counts as whole.
        static const QRegularExpression re(QStringLiteral("\\(\\s*(\\d+)\\s*(?:,\\s*(-?\\d+)\\s*)?\\)"));
        const auto m = re.match(d);
        if (!m.hasMatch())
            return FieldType::Float;
        const int precision = m.captured(1).toInt();
        const int scale = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        if (scale > 0)
            return FieldType::Float;
        return precision <= 8 ? FieldType::Integer : FieldType::Decimal;
    }
    if (d.startsWith(u"INT") || d == u"SMALLINT")
        return FieldType::Integer;
    if (d.startsWith(u"FLOAT") || d.startsWith(u"REAL") || d.startsWith(u"DOUBLE"))
        return FieldType::Float;
    if (d.startsWith(u"DATE") || d.startsWith(u"TIMESTAMP"))
        return FieldType::DateTime;
    if (d.contains(u"CHAR") || d.contains(u"CLOB") || d.contains(u"TEXT"))
        return FieldType::String;
    if (d.contains(u"BLOB") || d.startsWith(u"RAW"))
        return FieldType::Blob;
    return FieldType::Unknown;
}

static const QDate kEpoch(1899, 12, 30);

double toDelphiDate(const QDateTime &dt)
{
    const qint64 days = kEpoch.daysTo(dt.date());
    // Milliseconds since midnight over the milliseconds in a day: 1900-01-01 12:00 gives 2 days
    // plus 0.5, so 2.5.
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    return double(days) + frac;
}

double toDelphiDate(const QDate &d) { return double(kEpoch.daysTo(d)); }

QDateTime fromDelphiDate(double days)
{
    // Floor rather than truncation keeps negative counts right: -0.25 gives whole -1 and a
    // fraction of 0.75, so 29/12/1899 18:00.
    const double whole = std::floor(days);
    qint64 ms = qint64(std::llround((days - whole) * 86400000.0));
    QDate date = kEpoch.addDays(qint64(whole));
    // Rounding can reach a full day, as with 0.99999999999. That case moves to midnight of the
    // next day so the time stays valid.
    if (ms >= 86400000) {
        date = date.addDays(1);
        ms -= 86400000;
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDateTime asDateTime(const QVariant &v)
{
    if (isNull(v))
        return {};
    switch (v.userType()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        // Text is parsed day first with a time, then as a date alone at midnight. If neither
        // parses, the result is invalid.
        QDateTime dt = QDateTime::fromString(s, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(s, QStringLiteral("dd/MM/yyyy")), QTime(0, 0));
        return dt;
    }
    default: break;
    }
    // Every other type, numbers included, is taken as a day count. A value that does not convert
    // gives an invalid date-time.
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? fromDelphiDate(d) : QDateTime();
}

QDate asDate(const QVariant &v) { return asDateTime(v).date(); }

bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

QString shortNumber(double v)
{
    // Whole values below 1e15 in magnitude print as integers, so 12.0 gives 12. Other values,
    // infinities and NaN get up to 15 significant digits.
    if (std::floor(v) == v && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

QString displayText(const QVariant &v, FieldType t)
{
    if (isNull(v))
        return {};
    switch (t) {
    case FieldType::DateTime: {
        const QDateTime dt = asDateTime(v);
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case FieldType::Integer:
    case FieldType::Decimal:
    case FieldType::Float: {
        const double d = v.toDouble();
        QString s = shortNumber(d);
        // shortNumber writes a dot, so the dot is swapped for the current locale's separator. An
        // exponent form such as 1e+20 has no dot and stays as it is.
        const QChar sep = compat::separadorDecimal(QLocale());
        if (sep != u'.')
            s.replace(u'.', sep);
        return s;
    }
    default:
        return v.toString();
    }
}

QString resumoParaMensagem(const QString &texto, int maximo)
{
    if (texto.size() <= maximo)
        return texto;
    // A 200-character text with maximo 120 gives its first 120 characters followed by the total
    // count, 200.
    return texto.left(maximo) + QStringLiteral("… (%1 caracteres)").arg(texto.size());
}

} // namespace korva::db
