#include "core/Ids.h"

namespace velto::core::ids {
QUuid newUuid() { return QUuid::createUuid(); }
QString upper(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
QString lower(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toLower(); }
std::optional<QUuid> parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() != 36 && t.size() != 38) return std::nullopt;
    const QUuid id = QUuid::fromString(t);
    if (id.isNull() && t != QLatin1String("00000000-0000-0000-0000-000000000000")) return std::nullopt;
    return id;
}
}  // namespace velto::core::ids
