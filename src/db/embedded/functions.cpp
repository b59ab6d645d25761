// Oracle functions registered on the embedded engine's SQLite handle.
// Dates are day counts since 30/12/1899 (time as the fraction), as Oracle's
// DATE reaches the workstation; text functions return NULL for an empty
// result, as Oracle does.
#include "db/embedded/engine.h"
#include "db/erros.h"
#include "db/types.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <sqlite3.h>

namespace korva::db {

namespace {

// The engine pointer comes back as the user data given to sqlite3_create_function_v2 in
// registerOracleFunctions. Only functions registered with an engine call this, so it is never null
// here.
EmbeddedEngine *engineOf(sqlite3_context *ctx) { return static_cast<EmbeddedEngine *>(sqlite3_user_data(ctx)); }

bool argNull(sqlite3_value *v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// NULL becomes an empty string, integers print in full, and floats go through shortNumber. Text
// and blobs are read as UTF-8 using the byte count SQLite reports for the value.
QString argText(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER: return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return shortNumber(sqlite3_value_double(v));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    }
}

// Text is trimmed and parsed first with a dot as the decimal point. If that fails, each comma is
// turned into a dot, so '3,5' gives 3.5. NULL and blobs return false, which most callers turn into
// a NULL result.
bool argNumber(sqlite3_value *v, double *out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: *out = double(sqlite3_value_int64(v)); return true;
    case SQLITE_FLOAT: *out = sqlite3_value_double(v); return true;
    case SQLITE_TEXT: {
        bool ok = false;
        QString s = argText(v).trimmed();
        *out = s.toDouble(&ok);
        if (!ok) {
            s.replace(u',', u'.');
            *out = s.toDouble(&ok);
        }
        return ok;
    }
    default: return false;
    }
}

// An empty string is returned as NULL, as Oracle treats '' as NULL. SQLITE_TRANSIENT makes SQLite
// copy the bytes, because the QByteArray is destroyed when this returns.
void resultText(sqlite3_context *ctx, const QString &s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Whole values below 9e15 in magnitude are returned as SQLite integers, so TO_NUMBER('12') gives
// 12, not 12.0. In that range a double still holds every whole number exactly. Fractional or
// larger values stay doubles.
void resultNumber(sqlite3_context *ctx, double d)
{
    if (std::floor(d) == d && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, sqlite3_int64(d));
    else
        sqlite3_result_double(ctx, d);
}

// The message becomes the statement's SQLite error, so the ORA- text reaches whoever ran the
// statement.
void fail(sqlite3_context *ctx, const QString &msg)
{
    const QByteArray b = msg.toUtf8();
    sqlite3_result_error(ctx, b.constData(), int(b.size()));
}

// Oracle compares by number when both sides are numbers, else as text.
bool sameValue(sqlite3_value *a, sqlite3_value *b)
{
    // Two NULLs count as equal, so DECODE(NULL, NULL, ...) matches. A single NULL never matches a
    // value.
    if (argNull(a) || argNull(b))
        return argNull(a) && argNull(b);
    const bool na = sqlite3_value_type(a) == SQLITE_INTEGER || sqlite3_value_type(a) == SQLITE_FLOAT;
    const bool nb = sqlite3_value_type(b) == SQLITE_INTEGER || sqlite3_value_type(b) == SQLITE_FLOAT;
    // If either side is a number and both parse as numbers, they compare numerically, so DECODE(1,
    // '1', 'x') gives 'x'. A number against text that does not parse falls back to comparing the
    // two as text.
    if (na || nb) {
        double x, y;
        if (argNumber(a, &x) && argNumber(b, &y))
            return x == y;
    }
    return argText(a) == argText(b);
}

// The chosen sqlite3_value is handed back as is, keeping its integer, float or text type.
void fnNvl(sqlite3_context *ctx, int, sqlite3_value **v) { sqlite3_result_value(ctx, argNull(v[0]) ? v[1] : v[0]); }

void fnNvl2(sqlite3_context *ctx, int, sqlite3_value **v) { sqlite3_result_value(ctx, argNull(v[0]) ? v[2] : v[1]); }

// After the first argument, the arguments pair up as (v[1], v[2]), (v[3], v[4]), and so on. With n
// = 6 both pairs are tried, the loop ends at i = 5, and v[5] is the default. With n = 5 it ends at
// i = 5 with no default, giving NULL.
void fnDecode(sqlite3_context *ctx, int n, sqlite3_value **v)
{
    if (n < 3)
        return fail(ctx, QStringLiteral("ORA-00938: argumentos insuficientes para a função DECODE"));
    int i = 1;
    for (; i + 1 < n; i += 2) {
        if (sameValue(v[0], v[i])) {
            sqlite3_result_value(ctx, v[i + 1]);
            return;
        }
    }
    if (i < n)
        sqlite3_result_value(ctx, v[i]);
    else
        sqlite3_result_null(ctx);
}

// The result always has exactly len characters: longer text is cut, shorter text gets the fill
// repeated and truncated. RPAD('ab', 5, 'xy') needs 3 characters, builds 'xyxy', cuts it to 'xyx'
// and gives 'abxyx'. A NULL text, a non-numeric or non-positive length, or an empty fill gives
// NULL.
void pad(sqlite3_context *ctx, int n, sqlite3_value **v, bool right)
{
    double lenD = 0;
    if (argNull(v[0]) || !argNumber(v[1], &lenD))
        return sqlite3_result_null(ctx);
    const int len = int(lenD);
    if (len <= 0)
        return sqlite3_result_null(ctx);
    const QString s = argText(v[0]);
    const QString fill = n > 2 ? argText(v[2]) : QStringLiteral(" ");
    if (fill.isEmpty())
        return sqlite3_result_null(ctx);
    if (s.size() >= len)
        return resultText(ctx, s.left(len));
    QString padding;
    while (padding.size() < len - s.size())
        padding += fill;
    padding.truncate(len - s.size());
    resultText(ctx, right ? s + padding : padding + s);
}

void fnRpad(sqlite3_context *ctx, int n, sqlite3_value **v) { pad(ctx, n, v, true); }
void fnLpad(sqlite3_context *ctx, int n, sqlite3_value **v) { pad(ctx, n, v, false); }

// ---- number masks -------------------------------------------------------

QString formatNumber(double value, QString mask, QChar decimal, QChar group)
{
    // FM is removed before the mask is parsed. Its only effect is to drop the leading sign blank
    // at the end.
    bool fm = false;
    if (mask.startsWith(QLatin1String("FM"), Qt::CaseInsensitive)) {
        fm = true;
        mask = mask.mid(2);
    }
    // The first D or '.' splits the mask into integer and fraction parts. D prints the decimal
    // character passed in, while '.' always prints a dot.
    int decPos = -1;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i).toUpper();
        if (c == u'D' || c == u'.') {
            decPos = i;
            break;
        }
    }
    const QString intMask = decPos < 0 ? mask : mask.left(decPos);
    const QString fracMask = decPos < 0 ? QString() : mask.mid(decPos + 1);
    // Only 9 and 0 are digit positions; any other character in the mask is copied into the output.
    int fracDigits = 0;
    for (QChar c : fracMask)
        if (c == u'9' || c == u'0')
            ++fracDigits;
    int intDigits = 0;
    // firstZero is the index of the first 0 among the integer digit positions, counted from the
    // left. Every position from there to the right prints a zero instead of a blank, so mask 0999
    // on 5 gives 0005.
    int firstZero = -1;
    for (int i = 0; i < intMask.size(); ++i) {
        const QChar c = intMask.at(i);
        if (c == u'9' || c == u'0') {
            if (c == u'0' && firstZero < 0)
                firstZero = intDigits;
            ++intDigits;
        }
    }
    const bool negative = value < 0;
    // The value is rounded to fracDigits places and handled as a string of digits. For 1234.5 with
    // 9G999D99 this gives 123450, split into intPart '1234' and fracPart '50'.
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, fracDigits));
    QString digits = QString::number(qint64(scaled));
    // Left-padding to fracDigits + 1 digits keeps intPart at least '0'. For 0.05 with two places,
    // '5' becomes '005', giving intPart '0' and fracPart '05'.
    while (digits.size() <= fracDigits)
        digits.prepend(u'0');
    QString intPart = digits.left(digits.size() - fracDigits);
    const QString fracPart = digits.right(fracDigits);
    if (intPart == u"0" && firstZero < 0 && fracDigits > 0)
        intPart.clear(); // Oracle drops a lone zero unless the mask asks for it
    // Too many integer digits fill the field with '#', one per mask character plus one for the
    // sign position. So 1234 with mask 999 gives '####'.
    if (intPart.size() > intDigits)
        return QString(intMask.size() + fracMask.size() + (decPos >= 0 ? 2 : 1), u'#');
    // Lay the integer digits over the mask from the right.
    QString out;
    // The integer mask is walked right to left, taking digits from the right of intPart. Positions
    // left of the number print 0 from zeroFrom on, else a blank that trimmed() later removes.
    int d = intPart.size() - 1;
    const int zeroFrom = firstZero < 0 ? intDigits : firstZero;
    int pos = intDigits - 1; // digit position counted from the left
    for (int i = intMask.size() - 1; i >= 0; --i) {
        const QChar c = intMask.at(i).toUpper();
        if (c == u'9' || c == u'0') {
            if (d >= 0)
                out.prepend(intPart.at(d--));
            else if (pos >= zeroFrom)
                out.prepend(u'0');
            else
                out.prepend(u' ');
            --pos;
        } else if (c == u'G' || c == u',') {
            // A group separator prints only when digits or forced zeros lie to its left, otherwise
            // a blank. G prints the group character passed in, while ',' always prints a comma. So
            // 1234.5 with 9G999D99 and the defaults gives ' 1.234,50'.
            const bool more = d >= 0 || pos >= zeroFrom;
            out.prepend(more ? (c == u',' ? QChar(u',') : group) : QChar(u' '));
        } else {
            out.prepend(c);
        }
    }
    // Fraction positions are filled left to right with the rounded fraction digits, so trailing
    // zeros stay: 5 with FM990D00 gives '5,00'.
    if (decPos >= 0) {
        out += mask.at(decPos).toUpper() == u'D' ? decimal : QChar(u'.');
        int f = 0;
        for (QChar c : fracMask) {
            if (c == u'9' || c == u'0')
                out += fracPart.at(f++);
            else
                out += c;
        }
    }
    // Blanks left by unused positions are trimmed, then the sign position gets '-' or a blank. FM
    // also drops that blank.
    out = out.trimmed();
    out.prepend(negative ? u'-' : u' ');
    return fm ? out.trimmed() : out;
}

// Any of these two-letter codes marks a date mask. fnToChar also requires the mask to hold no 9 or
// 0 before formatting a date.
bool isDateMask(const QString &mask)
{
    const QString m = mask.toUpper();
    return m.contains(QLatin1String("DD")) || m.contains(QLatin1String("YY")) || m.contains(QLatin1String("HH"))
        || m.contains(QLatin1String("MI")) || m.contains(QLatin1String("SS")) || m.contains(QLatin1String("MM"));
}

// The mask is scanned left to right, trying longer tokens before shorter ones: YYYY before YY,
// HH24 and HH12 before HH. Each token is replaced by a zero-padded field. MM always means the
// month and MI the minutes. Quoted text is copied without its quotes, and any other character
// passes through.
QString formatDate(const QDateTime &dt, const QString &mask)
{
    QString out;
    int i = 0;
    const QString m = mask;
    auto at = [&](const char *tok) { return m.mid(i, int(strlen(tok))).compare(QLatin1String(tok), Qt::CaseInsensitive) == 0; };
    while (i < m.size()) {
        if (m.at(i) == u'"') {
            const int end = m.indexOf(u'"', i + 1);
            // An unclosed quote copies the rest of the mask literally.
            out += m.mid(i + 1, (end < 0 ? m.size() : end) - i - 1);
            i = end < 0 ? m.size() : end + 1;
        } else if (at("YYYY")) { out += QString::number(dt.date().year()).rightJustified(4, u'0'); i += 4; }
        else if (at("YY")) { out += QString::number(dt.date().year() % 100).rightJustified(2, u'0'); i += 2; }
        else if (at("MM")) { out += QString::number(dt.date().month()).rightJustified(2, u'0'); i += 2; }
        else if (at("DD")) { out += QString::number(dt.date().day()).rightJustified(2, u'0'); i += 2; }
        else if (at("HH24")) { out += QString::number(dt.time().hour()).rightJustified(2, u'0'); i += 4; }
        else if (at("HH12") || at("HH")) {
            // HH and HH12 use a 12-hour clock, on which hours 0 and 12 both print as 12.
            int h = dt.time().hour() % 12;
            out += QString::number(h == 0 ? 12 : h).rightJustified(2, u'0');
            i += at("HH12") ? 4 : 2;
        }
        else if (at("MI")) { out += QString::number(dt.time().minute()).rightJustified(2, u'0'); i += 2; }
        else if (at("SS")) { out += QString::number(dt.time().second()).rightJustified(2, u'0'); i += 2; }
        else { out += m.at(i); ++i; }
    }
    return out;
}

// The Oracle mask is upper-cased and its tokens renamed to Qt's yyyy, HH, mm, ss and dd; MM
// already means the month in both. If parsing as a date-time fails, the text is parsed as a date
// alone and set to midnight.
bool parseDate(const QString &text, const QString &mask, QDateTime *out)
{
    QString qtMask = mask.toUpper();
    qtMask.replace(QLatin1String("YYYY"), QLatin1String("yyyy"));
    qtMask.replace(QLatin1String("HH24"), QLatin1String("HH"));
    qtMask.replace(QLatin1String("MI"), QLatin1String("mm"));
    qtMask.replace(QLatin1String("SS"), QLatin1String("ss"));
    qtMask.replace(QLatin1String("DD"), QLatin1String("dd"));
    // MM stays MM (month) in Qt's notation.
    QDateTime dt = QDateTime::fromString(text.trimmed(), qtMask);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text.trimmed(), qtMask);
        if (!d.isValid())
            return false;
        dt = QDateTime(d, QTime(0, 0));
    }
    *out = dt;
    return true;
}

// One argument gives the value's text. With a mask, a first argument that is not a number comes
// back as text unchanged. A number with a date mask is formatted as a day count; any other number
// goes through the number mask.
void fnToChar(sqlite3_context *ctx, int n, sqlite3_value **v)
{
    if (argNull(v[0]))
        return sqlite3_result_null(ctx);
    if (n == 1)
        return resultText(ctx, argText(v[0]));
    const QString mask = argText(v[1]);
    double num = 0;
    if (!argNumber(v[0], &num))
        return resultText(ctx, argText(v[0]));
    if (isDateMask(mask) && !mask.contains(u'9') && !mask.contains(u'0'))
        return resultText(ctx, formatDate(fromDelphiDate(num), mask));
    // The defaults are a decimal comma and a dot for groups. A third argument is read after its
    // '=', with quotes removed, and its first two characters become the decimal and group
    // characters. So NLS_NUMERIC_CHARACTERS = '.,' gives a decimal dot and comma groups.
    QChar decimal = u',', group = u'.';
    if (n > 2) {
        const QString nls = argText(v[2]);
        const int eq = nls.indexOf(u'=');
        QString chars = nls.mid(eq + 1).trimmed();
        chars.remove(u'\'');
        if (chars.size() >= 2) {
            decimal = chars.at(0);
            group = chars.at(1);
        }
    }
    resultText(ctx, formatNumber(num, mask, decimal, group));
}

void fnToDate(sqlite3_context *ctx, int n, sqlite3_value **v)
{
    if (argNull(v[0]))
        return sqlite3_result_null(ctx);
    double num;
    // Only non-text numbers pass through as day counts. Text, even numeric text, is parsed with
    // the mask, which defaults to DD/MM/YYYY, and text that does not fit the mask raises
    // ORA-01858.
    if (sqlite3_value_type(v[0]) != SQLITE_TEXT && argNumber(v[0], &num))
        return sqlite3_result_double(ctx, num);
    const QString mask = n > 1 ? argText(v[1]) : QStringLiteral("DD/MM/YYYY");
    QDateTime dt;
    if (!parseDate(argText(v[0]), mask, &dt))
        return fail(ctx, QStringLiteral("ORA-01858: foi encontrado um caractere não numérico onde era esperado um numérico"));
    sqlite3_result_double(ctx, toDelphiDate(dt));
}

void fnToNumber(sqlite3_context *ctx, int, sqlite3_value **v)
{
    double num;
    if (argNull(v[0]))
        return sqlite3_result_null(ctx);
    // Text that fails even the comma fallback in argNumber raises ORA-01722 rather than giving
    // NULL.
    if (!argNumber(v[0], &num))
        return fail(ctx, QStringLiteral("ORA-01722: número inválido"));
    resultNumber(ctx, num);
}

void fnTrunc(sqlite3_context *ctx, int n, sqlite3_value **v)
{
    double num;
    if (argNull(v[0]) || !argNumber(v[0], &num))
        return sqlite3_result_null(ctx);
    // A text second argument truncates a date: MM or MONTH goes to the first of the month, and
    // YYYY or YEAR to the first of the year. Any other unit keeps the day.
    if (n > 1 && sqlite3_value_type(v[1]) == SQLITE_TEXT) {
        // Date truncation to a unit.
        const QString unit = argText(v[1]).toUpper();
        QDateTime dt = fromDelphiDate(num);
        QDate d = dt.date();
        if (unit == u"MM" || unit == u"MONTH")
            d = QDate(d.year(), d.month(), 1);
        else if (unit == u"YYYY" || unit == u"YEAR")
            d = QDate(d.year(), 1, 1);
        return resultNumber(ctx, toDelphiDate(d));
    }
    // A numeric second argument gives the decimal places and may be negative. TRUNC(1234.567, 1) =
    // 12345 / 10 = 1234.5, and TRUNC(1234.567, -2) = 12 / 0.01 = 1200.
    double places = 0;
    if (n > 1)
        argNumber(v[1], &places);
    const double f = std::pow(10.0, int(places));
    resultNumber(ctx, std::trunc(num * f) / f);
}

// Whole months come from the year and month difference. The same day of the month, or both dates
// on the last day of their months, gives an integer. Otherwise the day and time difference is
// added as a fraction of a 31-day month: the 15th against the 1st of the previous month gives 1 +
// 14/31 ≈ 1.45.
void fnMonthsBetween(sqlite3_context *ctx, int, sqlite3_value **v)
{
    double a, b;
    if (!argNumber(v[0], &a) || !argNumber(v[1], &b))
        return sqlite3_result_null(ctx);
    const QDateTime x = fromDelphiDate(a), y = fromDelphiDate(b);
    const int months = (x.date().year() - y.date().year()) * 12 + (x.date().month() - y.date().month());
    const bool bothLast = x.date().day() == x.date().daysInMonth() && y.date().day() == y.date().daysInMonth();
    if (x.date().day() == y.date().day() || bothLast)
        return resultNumber(ctx, months);
    const double dayPart = (x.date().day() - y.date().day())
        + (x.time().msecsSinceStartOfDay() - y.time().msecsSinceStartOfDay()) / 86400000.0;
    sqlite3_result_double(ctx, months + dayPart / 31.0);
}

// QDate::addMonths clamps a day the target month lacks to that month's last day. When the start
// date is its month's last day, the result is also moved to the target month's last day, even past
// the start's day number. The time of day is kept, and the month count is truncated to an integer.
void fnAddMonths(sqlite3_context *ctx, int, sqlite3_value **v)
{
    double a, m;
    if (!argNumber(v[0], &a) || !argNumber(v[1], &m))
        return sqlite3_result_null(ctx);
    const QDateTime x = fromDelphiDate(a);
    QDate d = x.date().addMonths(int(m));
    if (x.date().day() == x.date().daysInMonth())
        d = QDate(d.year(), d.month(), d.daysInMonth());
    sqlite3_result_double(ctx, toDelphiDate(QDateTime(d, x.time())));
}

// Position 0 counts as 1, and negative positions count from the end: SUBSTR('abcdef', -2) starts
// at 6 - 2 + 1 = 5 and gives 'ef'. A start outside the text, or a length below 1, gives NULL.
void fnSubstr(sqlite3_context *ctx, int n, sqlite3_value **v)
{
    double s, l = 0;
    if (argNull(v[0]) || !argNumber(v[1], &s))
        return sqlite3_result_null(ctx);
    const QString text = argText(v[0]);
    int start = int(s);
    if (start == 0)
        start = 1;
    if (start < 0)
        start = text.size() + start + 1;
    if (start < 1 || start > text.size())
        return sqlite3_result_null(ctx);
    if (n > 2) {
        if (!argNumber(v[2], &l) || l < 1)
            return sqlite3_result_null(ctx);
        return resultText(ctx, text.mid(start - 1, int(l)));
    }
    resultText(ctx, text.mid(start - 1));
}

// The search starts at the 1-based start position and looks for the occ-th match. Each new search
// begins one character after the previous match, so overlapping matches count: INSTR('aaa', 'aa',
// 1, 2) = 2. No match gives 0.
void fnInstr(sqlite3_context *ctx, int n, sqlite3_value **v)
{
    if (argNull(v[0]) || argNull(v[1]))
        return sqlite3_result_null(ctx);
    const QString text = argText(v[0]), sub = argText(v[1]);
    double st = 1, occ = 1;
    if (n > 2)
        argNumber(v[2], &st);
    if (n > 3)
        argNumber(v[3], &occ);
    int pos = int(st) - 1;
    int found = -1;
    for (int k = 0; k < int(occ); ++k) {
        found = text.indexOf(sub, pos);
        if (found < 0)
            break;
        pos = found + 1;
    }
    sqlite3_result_int(ctx, found < 0 ? 0 : found + 1);
}

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **v)
{
    argNull(v[0]) ? sqlite3_result_null(ctx) : resultText(ctx, argText(v[0]).toUpper());
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **v)
{
    argNull(v[0]) ? sqlite3_result_null(ctx) : resultText(ctx, argText(v[0]).toLower());
}

// Characters found anywhere in set are stripped from the chosen ends, one at a time. The set is
// not matched as a substring, so LTRIM('xxyab', 'xy') gives 'ab'.
QString trimSet(QString s, const QString &set, bool left, bool right)
{
    if (left)
        while (!s.isEmpty() && set.contains(s.front()))
            s.remove(0, 1);
    if (right)
        while (!s.isEmpty() && set.contains(s.back()))
            s.chop(1);
    return s;
}

void trimFn(sqlite3_context *ctx, int n, sqlite3_value **v, bool l, bool r)
{
    if (argNull(v[0]))
        return sqlite3_result_null(ctx);
    // The set defaults to a single space. Text trimmed to nothing comes back as NULL through
    // resultText.
    const QString set = n > 1 ? argText(v[1]) : QStringLiteral(" ");
    resultText(ctx, trimSet(argText(v[0]), set, l, r));
}
void fnTrim(sqlite3_context *c, int n, sqlite3_value **v) { trimFn(c, n, v, true, true); }
void fnLtrim(sqlite3_context *c, int n, sqlite3_value **v) { trimFn(c, n, v, true, false); }
void fnRtrim(sqlite3_context *c, int n, sqlite3_value **v) { trimFn(c, n, v, false, true); }

// Length is counted in UTF-16 units of the text form, so numbers are measured as printed. NULL and
// empty text both give NULL.
void fnLength(sqlite3_context *ctx, int, sqlite3_value **v)
{
    const QString s = argText(v[0]);
    s.isEmpty() ? sqlite3_result_null(ctx) : sqlite3_result_int(ctx, int(s.size()));
}

// Without a third argument the matches are deleted. An empty search string leaves the text
// unchanged.
void fnReplace(sqlite3_context *ctx, int n, sqlite3_value **v)
{
    if (argNull(v[0]))
        return sqlite3_result_null(ctx);
    QString s = argText(v[0]);
    const QString from = argText(v[1]);
    const QString to = n > 2 ? argText(v[2]) : QString();
    if (!from.isEmpty())
        s.replace(from, to);
    resultText(ctx, s);
}

// NULL arguments act as empty text, and an all-empty result is NULL.
void fnConcat(sqlite3_context *ctx, int, sqlite3_value **v) { resultText(ctx, argText(v[0]) + argText(v[1])); }

// Any NULL argument makes the result NULL. Each candidate is compared with the current best,
// numerically when both parse, else as case-sensitive text. Only a strictly better value replaces
// the best, so ties keep the earlier argument, and its original value is returned.
void extreme(sqlite3_context *ctx, int n, sqlite3_value **v, bool greatest)
{
    int best = 0;
    for (int i = 0; i < n; ++i)
        if (argNull(v[i]))
            return sqlite3_result_null(ctx);
    for (int i = 1; i < n; ++i) {
        double a, b;
        bool numeric = argNumber(v[i], &a) && argNumber(v[best], &b);
        const int cmp = numeric ? (a < b ? -1 : a > b ? 1 : 0) : argText(v[i]).compare(argText(v[best]));
        if ((greatest && cmp > 0) || (!greatest && cmp < 0))
            best = i;
    }
    sqlite3_result_value(ctx, v[best]);
}
void fnGreatest(sqlite3_context *c, int n, sqlite3_value **v) { extreme(c, n, v, true); }
void fnLeast(sqlite3_context *c, int n, sqlite3_value **v) { extreme(c, n, v, false); }

// The remainder keeps the dividend's sign (truncated division): MOD(-7, 3) = -7 - 3 × (-2) = -1.
// MOD(a, 0) returns a.
void fnMod(sqlite3_context *ctx, int, sqlite3_value **v)
{
    double a, b;
    if (!argNumber(v[0], &a) || !argNumber(v[1], &b))
        return sqlite3_result_null(ctx);
    resultNumber(ctx, b == 0 ? a : a - b * std::trunc(a / b));
}

// The result goes through resultNumber, so whole results come back as integers. Non-numeric input
// gives NULL.
void fnFloor(sqlite3_context *ctx, int, sqlite3_value **v)
{
    double a;
    argNumber(v[0], &a) ? resultNumber(ctx, std::floor(a)) : sqlite3_result_null(ctx);
}

void fnCeil(sqlite3_context *ctx, int, sqlite3_value **v)
{
    double a;
    argNumber(v[0], &a) ? resultNumber(ctx, std::ceil(a)) : sqlite3_result_null(ctx);
}

// Reads the engine's serverNow, so the clock skew set by tests applies to SYSDATE.
void fnSysdate(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Oracle's DATE keeps whole seconds.
    QDateTime now = engineOf(ctx)->serverNow();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    sqlite3_result_double(ctx, toDelphiDate(now));
}

void fnUser(sqlite3_context *ctx, int, sqlite3_value **) { resultText(ctx, engineOf(ctx)->userName()); }

// NEXTVAL advances the named sequence, while CURRVAL passes false and only reads it. An engine
// Erro is turned into a SQLite error so the exception does not unwind through SQLite's C code.
void fnNextval(sqlite3_context *ctx, int, sqlite3_value **v)
{
    try {
        sqlite3_result_int64(ctx, engineOf(ctx)->nextSequenceValue(argText(v[0]), true));
    } catch (const Erro &e) {
        fail(ctx, e.mensagem());
    }
}

void fnCurrval(sqlite3_context *ctx, int, sqlite3_value **v)
{
    try {
        sqlite3_result_int64(ctx, engineOf(ctx)->nextSequenceValue(argText(v[0]), false));
    } catch (const Erro &e) {
        fail(ctx, e.mensagem());
    }
}

// An args value of -1 lets SQLite accept any argument count, and the function checks n itself.
// RPAD and LPAD are listed once for each count they accept. deterministic adds
// SQLITE_DETERMINISTIC, allowing SQLite to reuse results for equal arguments.
struct Fn {
    const char *name;
    int args;
    void (*fn)(sqlite3_context *, int, sqlite3_value **);
    bool deterministic;
};

} // namespace

void registerOracleFunctions(sqlite3 *db, EmbeddedEngine *engine)
{
    static const Fn fns[] = {
        {"NVL", 2, fnNvl, true},           {"NVL2", 3, fnNvl2, true},        {"DECODE", -1, fnDecode, true},
        {"RPAD", 2, fnRpad, true},         {"RPAD", 3, fnRpad, true},        {"LPAD", 2, fnLpad, true},
        {"LPAD", 3, fnLpad, true},         {"TO_CHAR", -1, fnToChar, true},  {"TO_DATE", -1, fnToDate, true},
        {"TO_NUMBER", 1, fnToNumber, true}, {"TRUNC", -1, fnTrunc, true},    {"MONTHS_BETWEEN", 2, fnMonthsBetween, true},
        {"ADD_MONTHS", 2, fnAddMonths, true}, {"SUBSTR", -1, fnSubstr, true}, {"INSTR", -1, fnInstr, true},
        {"UPPER", 1, fnUpper, true},       {"LOWER", 1, fnLower, true},      {"TRIM", -1, fnTrim, true},
        {"LTRIM", -1, fnLtrim, true},      {"RTRIM", -1, fnRtrim, true},     {"LENGTH", 1, fnLength, true},
        {"REPLACE", -1, fnReplace, true},  {"CONCAT", 2, fnConcat, true},    {"GREATEST", -1, fnGreatest, true},
        {"LEAST", -1, fnLeast, true},      {"MOD", 2, fnMod, true},          {"FLOOR", 1, fnFloor, true},
        {"CEIL", 1, fnCeil, true},         {"SYSDATE", 0, fnSysdate, false}, {"USER", 0, fnUser, false},
        {"NEXTVAL", 1, fnNextval, false},  {"CURRVAL", 1, fnCurrval, false},
    };
    for (const Fn &f : fns) {
        if (!engine && !f.deterministic)
            continue; // SYSDATE, USER, sequences: only on an engine's connection
        const int flags = SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        // The engine pointer becomes the user data that engineOf reads back inside each function.
        sqlite3_create_function_v2(db, f.name, f.args, flags, engine, f.fn, nullptr, nullptr, nullptr);
    }
}

} // namespace korva::db
