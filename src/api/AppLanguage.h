#pragma once
// The application's language tag, chosen once at start from the user's preferred languages among
// those the application ships ("en" when none matches). Sent to the service as "X-Velto-Locale".
#include <QString>
#include <QStringList>

namespace velto {
class Preferences;
}

namespace velto::api::AppLanguage {
// The process-wide choice, made on first use from the preferred languages below.
QString current();
// The languages to choose from: the application's own override (the preference "AppleLanguages",
// a list of tags, written when the application follows the account's language) first, then the
// system's languages.
QStringList preferred(const Preferences& defaults, const QStringList& system);
// The rule itself: the first preferred language (or its base language, "de" for "de-AT") that is
// shipped; "en" when none is.
QString choose(const QStringList& preferred, const QStringList& shipped);
// The languages with a string catalog (folders of resources/strings).
QStringList shipped();
}  // namespace velto::api::AppLanguage
