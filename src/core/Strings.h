#pragma once
// The string catalog. Every user-visible text is looked up by its key ("core.api.error.offline",
// "mac.recording.warning.write_failed"). The English catalog is built from
// resources/strings/en/*.json, one flat object of key → text per subsystem; the manifest of texts
// that take values (formats.json) gives each key an object with its argument kinds and its text.
// A key without an entry returns the key itself.
// Texts take placeholders %1, %2 … filled by format() in one pass: a value is put in as it is,
// never searched for placeholders itself; a placeholder without a value stays as written, and
// values without a placeholder are left out, silently.

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <string_view>

namespace velto::core::strings {

QString text(std::string_view key);
bool has(std::string_view key);

// One value for a placeholder: a text as it is, an integer written in the current locale.
struct Arg {
    Arg(const QString& s) : value(s) {}
    Arg(const char* s) : value(QString::fromUtf8(s)) {}
    Arg(int n);
    Arg(long n);
    Arg(long long n);
    Arg(unsigned n);
    Arg(unsigned long n);
    Arg(unsigned long long n);
    QString value;
};

// The key's text used as a format, its placeholders %1, %2 … filled with the values in order.
QString format(std::string_view key, std::initializer_list<Arg> args);
// A counted text: an entry's "one" form for exactly 1 where it has one, its "text" otherwise.
QString format(std::string_view key, long long number);
// The same choice by the count, the chosen text filled with all the values (the count among them,
// where the text shows it).
QString countedFormat(std::string_view key, long long count, std::initializer_list<Arg> args);
// The substitution itself, on a text already looked up.
QString substitute(const QString& format, const QStringList& values);

// The core reads only its own "core." keys, the application only "mac." and "common." ones: a key
// outside the reader's own comes back as the key itself.
QString coreText(std::string_view key);
QString appText(std::string_view key);
QString coreFormat(std::string_view key, std::initializer_list<Arg> args);
QString appFormat(std::string_view key, std::initializer_list<Arg> args);

// The language the catalog serves ("en"); other languages fall back to English entries.
QString language();
void setLanguage(const QString& code);

}  // namespace velto::core::strings
