#include "ui/shell/search/SettingsSearch.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace velto::ui::shell::search {

namespace {
// Case folding, then canonical decomposition with the non-spacing marks (the diacritics) left out.
icu::UnicodeString folded(const QString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString source(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    source.foldCase(U_FOLD_CASE_DEFAULT);
    if (U_FAILURE(status)) return source;
    icu::UnicodeString decomposed = nfd->normalize(source, status);
    if (U_FAILURE(status)) return source;
    icu::UnicodeString out;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
    }
    return out;
}

bool isWordCharacter(UChar32 c) {
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}
}  // namespace

std::vector<QString> SettingsSearch::tokens(const QString& text) {
    const icu::UnicodeString f = folded(text);
    std::vector<QString> words;
    QString current;
    for (int32_t i = 0; i < f.length();) {
        const UChar32 c = f.char32At(i);
        i += U16_LENGTH(c);
        if (isWordCharacter(c)) {
            const char32_t code = char32_t(c);
            current += QString::fromUcs4(&code, 1);
        } else if (!current.isEmpty()) {
            words.push_back(std::exchange(current, QString()));
        }
    }
    if (!current.isEmpty()) words.push_back(current);
    return words;
}

bool SettingsSearch::matches(const QString& query, const QStringList& terms) {
    const std::vector<QString> wanted = tokens(query);
    if (wanted.empty()) return false;
    std::vector<QString> words;
    for (const QString& term : terms) {
        auto more = tokens(term);
        words.insert(words.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    for (const QString& w : wanted) {
        bool found = false;
        for (const QString& word : words)
            if (word.startsWith(w)) {
                found = true;
                break;
            }
        if (!found) return false;
    }
    return true;
}

}  // namespace velto::ui::shell::search
