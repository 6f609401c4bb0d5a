#pragma once
// The resident set of this process (VmRSS of /proc/self/status) in MB (10^6 bytes); 0 when unread.
#include <QByteArray>
#include <QFile>

namespace velto::bench {

inline double residentMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() * 1024.0 / 1e6;
    }
    return 0;
}

}  // namespace velto::bench
