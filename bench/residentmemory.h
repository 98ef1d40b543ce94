#pragma once
// The process's resident memory as the system counts it, for the benchmarks that
// report how far a piece of work raised it.
#include <QByteArray>
#include <QFile>

// A figure of /proc/self/status in MiB ("VmRSS", "VmHWM"); 0 when unreadable.
inline double StatusMegabytes(const QByteArray& name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Starts the process's peak resident memory (VmHWM) afresh from what it holds now.
inline void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
