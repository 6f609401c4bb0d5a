#include "core/StartupClock.h"

#include <QFile>
#include <ctime>
#include <unistd.h>

VELTO_LOGGING_CATEGORY(lcStartupSteps, "velto.startup")

namespace velto::core::startup {

namespace {

// The process's start in seconds since boot: field 22 of /proc/self/stat, read once.
double processStartSinceBoot() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // The command's name is in parentheses and may hold spaces: the fields after it count from 3.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0) return -1;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 20) return -1;
    return fields[19].toDouble() / double(sysconf(_SC_CLK_TCK));
}

double secondsSinceBoot() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

}  // namespace

double sinceProcessStart() {
    static const double started = processStartSinceBoot();
    if (started < 0) return -1;
    return (secondsSinceBoot() - started) * 1000.0;
}

void mark(const char* step) {
    if (!lcStartupSteps().isDebugEnabled()) return;
    qCDebug(lcStartupSteps, "%7.1f ms  %s", sinceProcessStart(), step);
}

}  // namespace velto::core::startup
