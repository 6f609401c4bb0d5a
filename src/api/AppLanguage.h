#pragma once
// The application's languages: those it ships (a string catalog each), the one it runs in, chosen
// once at start from the preferred languages ("en" when none matches), and the one rule by which
// a language tag (the system's, the override's or the account's) finds a shipped language. The
// running language is sent to the service as "X-Velto-Locale".
#include <QString>
#include <QStringList>
#include <optional>

namespace velto::core {
class Preferences;
}

namespace velto::api::AppLanguage {

inline constexpr const char* headerField = "X-Velto-Locale";
inline constexpr const char* fallback = "en";

// The shipped tag for a language tag: blanks (spaces and tabs) trimmed, "_" read as "-", case
// ignored; the whole tag first, else its base language, where "no" and "nn" mean "nb".
std::optional<QString> match(const QString& tag, const QStringList& shipped);
// The match of the first of the preferred tag and the candidates that has one; "en" when none has.
QString resolve(const std::optional<QString>& preferred, const QStringList& candidates, const QStringList& shipped);

// The language's name in that language ("Deutsch", "Português (Brasil)"), its first character
// upper-cased by that language's rules; the tag itself when there is no name for it.
QString displayName(const QString& tag);
// Whether the first tag's display name sorts strictly before the second's, ignoring case and
// diacritics, without a locale.
bool displayOrder(const QString& first, const QString& second);
QStringList sorted(QStringList tags);

// The shipped languages among a set of localizations: "Base" dropped, the rest in display order;
// "en" alone when nothing is left.
QStringList shippedLanguages(const QStringList& localizations);
// The application's own: the folders of the string catalog, computed once.
QStringList shipped();

// The languages to choose from: the application's own override (the preference "AppleLanguages",
// a list of tags, written when the application follows the account's language) first, then the
// system's languages.
QStringList preferred(const core::Preferences& defaults, const QStringList& system);
// The language of the running application: `resolve` of the preferred languages against
// `shipped`, computed once for the process.
QString current();

}  // namespace velto::api::AppLanguage
