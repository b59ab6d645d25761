#pragma once
// What the benchmarks share: their command-line options and percentiles.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace korva::bench {

// "--nome valor" on the command line, or the default.
inline QString opcao(const QStringList &args, const char *nome, const QString &padrao)
{
    const int i = int(args.indexOf(QString::fromLatin1(nome)));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : padrao;
}

inline int opcao(const QStringList &args, const char *nome, int padrao)
{
    return opcao(args, nome, QString::number(padrao)).toInt();
}

// Nearest-rank percentile, p from 0 to 100 (50: median, 100: maximum); 0 for no sample.
inline double percentil(QList<double> v, double p)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[qBound(0, int(std::ceil(p / 100.0 * double(v.size()))) - 1, int(v.size()) - 1)];
}

} // namespace korva::bench
