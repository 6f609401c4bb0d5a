#pragma once
// The resident set of this process (VmRSS of /proc/self/status) in MB (10^6 bytes); 0 when unread.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace velto::bench {

inline double residentMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() * 1024.0 / 1e6;
    }
    return 0;
}

// With VELTO_BENCH_SMAPS set to a path prefix, copies /proc/self/smaps to "<prefix>-<label>.txt"
// (for a breakdown of the resident set by mapping).
inline void dumpMappings(const char* label) {
    const QByteArray prefix = qgetenv("VELTO_BENCH_SMAPS");
    if (prefix.isEmpty()) return;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    QFile out(QString::fromLocal8Bit(prefix) + QLatin1Char('-') + QLatin1String(label) + QStringLiteral(".txt"));
    if (smaps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(smaps.readAll());
}

}  // namespace velto::bench
