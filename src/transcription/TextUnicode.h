#pragma once
// Small Unicode helpers over QString used by the transcript text functions: code-point walks,
// character classes from ICU, and user-perceived characters (grapheme clusters).

#include <QString>
#include <QStringView>
#include <string>
#include <vector>

namespace velto::transcription::text {

// The code points of a text, in order (unpaired surrogates come through as themselves).
std::u32string codePoints(QStringView text);
QString fromCodePoints(const std::u32string& points);

// Unicode general categories L*, M* or N*: what the transcript functions call alphanumeric.
bool isAlphanumeric(char32_t c);
bool isLetter(char32_t c);
bool isNumber(char32_t c);
bool isUppercase(char32_t c);
bool isAlphabetic(char32_t c);  // the Alphabetic property
bool isWhitespaceOrNewline(char32_t c);
bool isPunctuation(char32_t c);  // general category P*

// Locale-independent full lower-case mapping.
QString lowercased(QStringView text);
// Removes combining marks after canonical decomposition (diacritics), then recomposes.
QString strippingDiacritics(QStringView text);
// Case-insensitive and diacritic-insensitive folding without a locale.
QString folded(QStringView text);

// Trims white space and line breaks from both ends.
QString trimmed(QStringView text);

// The grapheme clusters of a text, each as the range [begin, end) of UTF-16 positions.
struct Cluster {
    qsizetype begin;
    qsizetype end;
};
std::vector<Cluster> clusters(QStringView text);
// The text split into grapheme clusters, each as its own string.
std::vector<QString> characters(QStringView text);
qsizetype characterCount(QStringView text);

}  // namespace velto::transcription::text
