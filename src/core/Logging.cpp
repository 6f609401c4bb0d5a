#include "core/Logging.h"
#include "core/StandInLog.h"

#include <QMutex>
#include <QSet>

VELTO_LOGGING_CATEGORY(lcStandIn, "velto.standin")

namespace velto::core {
QString redacted(const QString& secret) {
    return secret.isEmpty() ? QStringLiteral("<empty>") : QStringLiteral("<redacted, %1 chars>").arg(secret.size());
}

void logStandIn(const QString& what, const QString& area) {
    static QMutex mutex;
    static QSet<QString> said;
    {
        QMutexLocker lock(&mutex);
        if (said.contains(what)) return;
        said.insert(what);
    }
    qCInfo(lcStandIn, "%s (until %s)", qPrintable(what), qPrintable(area));
}
}  // namespace velto::core
