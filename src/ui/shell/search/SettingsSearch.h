#pragma once
// Whether a settings entry matches what the user typed: every typed word must begin some word of
// the entry's terms (its title, its category's title, its search words), case and diacritics
// folded without a locale. Pure.
#include <QString>
#include <QStringList>
#include <vector>

namespace velto::ui::shell::search {

namespace SettingsSearch {
// The folded words of a text, in order: upper case lowered and diacritical marks removed
// ("Écran" → "ecran"), then split at every character that is not a letter, mark or number.
std::vector<QString> tokens(const QString& text);
// True when the query has a word and each of its words is a prefix of a word of the terms.
bool matches(const QString& query, const QStringList& terms);
}  // namespace SettingsSearch

}  // namespace velto::ui::shell::search
