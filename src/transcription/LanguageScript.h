#pragma once
// The writing system of a text or the one a language code expects, and the words of a text as
// transcript lines are compared.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace velto::transcription {

struct LanguageScript {
    enum Value { latin, arabic, cyrillic, greek, hebrew, han, hangul, thai };

    constexpr LanguageScript(Value v) : value(v) {}  // NOLINT: a script is its case
    constexpr operator Value() const { return value; }

    // Every code point outside the blocks of the seven other scripts counts as latin.
    static LanguageScript forScalar(char32_t c);
    // The script with the most alphabetic characters; none when the text has none.
    static std::optional<LanguageScript> detect(const QString& text);
    // The script a language code expects; only "-" separates a subtag ("zh-TW" is han, "zh_Hant" latin).
    static LanguageScript forLanguage(const QString& code);
    static bool textIsRightToLeft(const QString& text);
    static bool matches(const QString& text, const QString& languageCode);

    [[nodiscard]] bool isRightToLeft() const { return value == arabic || value == hebrew; }

    Value value;
};

// Lower-cased words of a text with some marks dropped and Arabic/Farsi letter variants folded, split
// at every character that is not a letter, mark or number.
QStringList comparableWords(const QString& text);

}  // namespace velto::transcription

template <>
struct std::hash<velto::transcription::LanguageScript> {
    size_t operator()(velto::transcription::LanguageScript s) const noexcept { return std::hash<int>()(s.value); }
};
