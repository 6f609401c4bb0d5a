#pragma once
// The string catalog. Every user-visible text is looked up by its key ("core.api.error.offline",
// "mac.readiness.title"). The English catalog is built from resources/strings/en/*.json, one flat
// object of key → text per subsystem. A key without an entry returns the key itself.
// Texts take Qt-style placeholders (%1, %2 …) filled by format().

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <string_view>

namespace velto::strings {

QString text(std::string_view key);
bool has(std::string_view key);

// The key's text used as a format, its placeholders %1, %2 … filled in order.
QString format(std::string_view key, std::initializer_list<QString> args);
QString format(std::string_view key, long long number);

// The language the catalog serves ("en"); other languages fall back to English entries.
QString language();
void setLanguage(const QString& code);

}  // namespace velto::strings
