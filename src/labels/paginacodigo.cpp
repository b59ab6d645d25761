#include "labels/paginacodigo.h"

namespace korva {

namespace {

// 0x80 to 0x9F. The five bytes the code page leaves undefined stand for the
// control character of the same number, as the system's own conversion does.
constexpr char16_t kFaixa80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char paraByte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kFaixa80[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

QByteArray ParaPaginaCodigo(const QString &texto)
{
    QByteArray r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            ++i; // one character, one '?'
            r += '?';
            continue;
        }
        r += paraByte(c.unicode());
    }
    return r;
}

QString DePaginaCodigo(const QByteArray &bytes)
{
    QString r;
    r.reserve(bytes.size());
    for (const char b : bytes) {
        const uchar u = uchar(b);
        r += (u >= 0x80 && u <= 0x9F) ? QChar(kFaixa80[u - 0x80]) : QChar(u);
    }
    return r;
}

} // namespace korva
