#pragma once
// Names of speakers as users type them.

#include <QString>
#include <optional>

namespace velto::speakers {

// The text with letter case and diacritical marks folded, independent of any locale.
QString foldCaseAndMarks(const QString& text);

// The name to store for a speaker the user named: trimmed; "Me" for every way of naming oneself
// ("me", "ME", "Mé", or the catalog's label for the user in any case); none for a blank name.
std::optional<QString> normalizedSpeakerName(const QString& name, const std::optional<QString>& meLabel = std::nullopt);

}  // namespace velto::speakers
