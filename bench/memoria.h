#pragma once
// What a benchmark reads of this process's memory (Linux, glibc).
#include <QByteArray>
#include <QFile>
#include <QString>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace korva::bench {

// Resident memory of this process in KiB (Linux), after handing freed heap
// back, so that what stays is what is still in use.
inline long memoriaResidenteKiB()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmRSS:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Heap in use in KiB (what was allocated and not freed), apart from the
// pages the allocator keeps for later.
inline long heapEmUsoKiB()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
#else
    return -1;
#endif
}

} // namespace korva::bench
