#pragma once
// Identifiers made on this device: UUIDs, stored and sent in upper case unless a wire format says otherwise.

#include <QString>
#include <QUuid>
#include <optional>
#include <string>

namespace velto::core::ids {
QUuid newUuid();
// "8F1C…" upper case, without braces.
QString upper(const QUuid& id);
// "8f1c…" lower case, without braces.
QString lower(const QUuid& id);
inline QString newUpper() { return upper(newUuid()); }
// Accepts either case, with or without braces; anything else gives nothing.
std::optional<QUuid> parse(const QString& text);
}  // namespace velto::core::ids
