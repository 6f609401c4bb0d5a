#include "core/Logging.h"

namespace velto {
QString redacted(const QString& secret) {
    return secret.isEmpty() ? QStringLiteral("<empty>") : QStringLiteral("<redacted, %1 chars>").arg(secret.size());
}
}  // namespace velto
