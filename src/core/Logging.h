#pragma once
// Logging categories are "velto.<category>", one per component. Declare in a header with
// VELTO_DECLARE_LOGGING_CATEGORY(name) and define once with VELTO_LOGGING_CATEGORY(name, "velto.x").
// Secrets (tokens, codes, passwords) are never passed to a log call; use redacted() for values
// that might carry one.

#include <QLoggingCategory>
#include <QString>

#define VELTO_DECLARE_LOGGING_CATEGORY(name) Q_DECLARE_LOGGING_CATEGORY(name)
#define VELTO_LOGGING_CATEGORY(name, text) Q_LOGGING_CATEGORY(name, text)

namespace velto::core {
// "<redacted, N chars>" for a secret whose presence, not content, is worth logging.
QString redacted(const QString& secret);
}  // namespace velto::core
