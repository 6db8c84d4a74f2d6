#pragma once
// Processor time (ns) of this process and of a server backend (0: none): on a shared machine the
// wall-clock time is the other users' too.
#include <QFile>
#include <QList>
#include <ctime>
#include <unistd.h>

inline qint64 processorNs(qint64 backend = 0)
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    qint64 ns = qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    if (backend > 0) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(backend));
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray l = f.readAll();
            const QList<QByteArray> v = l.mid(l.lastIndexOf(')') + 2).split(' ');
            if (v.size() > 12) ns += (v[11].toLongLong() + v[12].toLongLong()) * (1000000000 / sysconf(_SC_CLK_TCK));
        }
    }
    return ns;
}
