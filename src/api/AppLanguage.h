#pragma once
// The application's language tag, chosen once at start from the user's preferred languages among
// those the application ships ("en" when none matches). Sent to the service as "X-Velto-Locale".
#include <QString>
#include <QStringList>

namespace velto::api::AppLanguage {
// The process-wide choice, made on first use from QLocale::system().uiLanguages().
QString current();
// The rule itself: the first preferred language (or its base language, "de" for "de-AT") that is
// shipped; "en" when none is.
QString choose(const QStringList& preferred, const QStringList& shipped);
// The languages with a string catalog (folders of resources/strings).
QStringList shipped();
}  // namespace velto::api::AppLanguage
