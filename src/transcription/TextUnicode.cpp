#include "transcription/TextUnicode.h"

#include <algorithm>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <memory>

namespace velto::transcription::text {
namespace {

icu::UnicodeString toIcu(QStringView text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& s) {
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

bool isAscii(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80) return false;
    }
    return true;
}

bool inCategories(char32_t c, uint32_t mask) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & mask) != 0; }

}  // namespace

std::u32string codePoints(QStringView text) {
    std::u32string out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out.push_back(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            ++i;
        } else {
            out.push_back(u);
        }
    }
    return out;
}

QString fromCodePoints(const std::u32string& points) {
    return QString::fromUcs4(points.data(), static_cast<qsizetype>(points.size()));
}

bool isAlphanumeric(char32_t c) { return inCategories(c, U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK); }
bool isLetter(char32_t c) { return inCategories(c, U_GC_L_MASK); }
bool isNumber(char32_t c) { return inCategories(c, U_GC_N_MASK); }
bool isUppercase(char32_t c) { return u_isUUppercase(static_cast<UChar32>(c)); }
bool isAlphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }
bool isPunctuation(char32_t c) { return inCategories(c, U_GC_P_MASK); }

bool isWhitespaceOrNewline(char32_t c) {
    // White_Space covers spaces, tabs and every line or paragraph break.
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

QString lowercased(QStringView text) {
    if (isAscii(text)) return text.toString().toLower();
    icu::UnicodeString s = toIcu(text);
    s.toLower(icu::Locale::getRoot());
    return fromIcu(s);
}

QString strippingDiacritics(QStringView text) {
    if (isAscii(text)) return text.toString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return text.toString();
    icu::UnicodeString decomposed = nfd->normalize(toIcu(text), status);
    if (U_FAILURE(status)) return text.toString();
    icu::UnicodeString kept;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK) kept.append(c);
        i += U16_LENGTH(c);
    }
    icu::UnicodeString composed = nfc->normalize(kept, status);
    if (U_FAILURE(status)) return fromIcu(kept);
    return fromIcu(composed);
}

QString folded(QStringView text) {
    if (isAscii(text)) return text.toString().toLower();
    icu::UnicodeString s = toIcu(strippingDiacritics(text));
    s.foldCase(U_FOLD_CASE_DEFAULT);
    return strippingDiacritics(fromIcu(s));
}

QString trimmed(QStringView text) {
    // A text without surrogates has one code point per code unit: trimmed in place, without a
    // copy into code points and back.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); })) {
        qsizetype first = 0, last = text.size();
        while (first < last && isWhitespaceOrNewline(text[first].unicode())) ++first;
        while (last > first && isWhitespaceOrNewline(text[last - 1].unicode())) --last;
        return text.sliced(first, last - first).toString();
    }
    const std::u32string points = codePoints(text);
    size_t begin = 0;
    size_t end = points.size();
    while (begin < end && isWhitespaceOrNewline(points[begin])) ++begin;
    while (end > begin && isWhitespaceOrNewline(points[end - 1])) --end;
    return fromCodePoints(points.substr(begin, end - begin));
}

namespace {

// Text below U+0300 without a carriage return has one character per code unit.
bool isSimple(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x0300 || c == u'\r') return false;
    }
    return true;
}

}  // namespace

std::vector<Cluster> clusters(QStringView text) {
    std::vector<Cluster> out;
    if (text.isEmpty()) return out;
    if (isSimple(text)) {
        out.reserve(static_cast<size_t>(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i) out.push_back({i, i + 1});
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    // One iterator per thread: creating one is far costlier than reusing it.
    thread_local std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (!iterator) {
        for (qsizetype i = 0; i < text.size(); ++i) out.push_back({i, i + 1});
        return out;
    }
    const icu::UnicodeString s = toIcu(text);
    iterator->setText(s);
    int32_t begin = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; begin = end, end = iterator->next()) {
        out.push_back({begin, end});
    }
    return out;
}

std::vector<QString> characters(QStringView text) {
    std::vector<QString> out;
    if (isSimple(text)) {
        out.reserve(static_cast<size_t>(text.size()));
        for (QChar c : text) out.emplace_back(c);
        return out;
    }
    for (const Cluster& c : clusters(text)) out.push_back(text.mid(c.begin, c.end - c.begin).toString());
    return out;
}

qsizetype characterCount(QStringView text) {
    if (isSimple(text)) return text.size();
    return static_cast<qsizetype>(clusters(text).size());
}

}  // namespace velto::transcription::text
