#include "transcription/LanguageScript.h"

#include "transcription/TextUnicode.h"

#include <array>

namespace velto::transcription {
namespace {

bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

}  // namespace

LanguageScript LanguageScript::forScalar(char32_t c) {
    if (in(c, 0x0600, 0x06FF) || in(c, 0x0750, 0x077F) || in(c, 0x08A0, 0x08FF) || in(c, 0xFB50, 0xFDFF) ||
        in(c, 0xFE70, 0xFEFF))
        return arabic;
    if (in(c, 0x0400, 0x052F)) return cyrillic;
    if (in(c, 0x0370, 0x03FF) || in(c, 0x1F00, 0x1FFF)) return greek;
    if (in(c, 0x0590, 0x05FF)) return hebrew;
    if (in(c, 0x3040, 0x30FF) || in(c, 0x3400, 0x4DBF) || in(c, 0x4E00, 0x9FFF) || in(c, 0xF900, 0xFAFF))
        return han;
    if (in(c, 0x1100, 0x11FF) || in(c, 0x3130, 0x318F) || in(c, 0xAC00, 0xD7AF)) return hangul;
    if (in(c, 0x0E00, 0x0E7F)) return thai;
    return latin;
}

std::optional<LanguageScript> LanguageScript::detect(const QString& text) {
    std::array<int, 8> counts{};
    bool any = false;
    for (char32_t c : text::codePoints(text)) {
        if (!text::isAlphabetic(c)) continue;
        ++counts[forScalar(c).value];
        any = true;
    }
    if (!any) return std::nullopt;
    size_t best = 0;
    for (size_t i = 1; i < counts.size(); ++i) {
        if (counts[i] > counts[best]) best = i;
    }
    return LanguageScript(static_cast<Value>(best));
}

LanguageScript LanguageScript::forLanguage(const QString& code) {
    const QStringList pieces = code.toLower().split(u'-', Qt::SkipEmptyParts);
    const QString primary = pieces.isEmpty() ? code : pieces.first();
    static const QStringList arabicCodes{"fa", "ar", "ur", "ps", "ug", "sd", "ku"};
    static const QStringList cyrillicCodes{"ru", "uk", "bg", "sr", "mk", "be", "kk", "ky", "mn", "tg"};
    static const QStringList hebrewCodes{"he", "yi"};
    static const QStringList hanCodes{"zh", "ja", "yue"};
    if (arabicCodes.contains(primary)) return arabic;
    if (cyrillicCodes.contains(primary)) return cyrillic;
    if (primary == u"el") return greek;
    if (hebrewCodes.contains(primary)) return hebrew;
    if (hanCodes.contains(primary)) return han;
    if (primary == u"ko") return hangul;
    if (primary == u"th") return thai;
    return latin;
}

bool LanguageScript::textIsRightToLeft(const QString& text) {
    const auto script = detect(text);
    return script && script->isRightToLeft();
}

bool LanguageScript::matches(const QString& text, const QString& languageCode) {
    const auto script = detect(text);
    return script && *script == forLanguage(languageCode);
}

QStringList comparableWords(const QString& input) {
    const std::u32string points = text::codePoints(text::lowercased(input));
    QStringList words;
    std::u32string word;
    auto flush = [&] {
        if (!word.empty()) words.push_back(text::fromCodePoints(word));
        word.clear();
    };
    for (char32_t c : points) {
        if (c == 0x0307 || (c >= 0x064B && c <= 0x065F) || c == 0x0670 || c == 0x200C || c == 0x200D) continue;
        if (c == 0x0629) c = 0x0647;
        else if (c == 0x0643) c = 0x06A9;
        else if (c == 0x0649 || c == 0x064A) c = 0x06CC;
        if (text::isAlphanumeric(c)) {
            word.push_back(c);
        } else {
            flush();
        }
    }
    flush();
    return words;
}

}  // namespace velto::transcription
