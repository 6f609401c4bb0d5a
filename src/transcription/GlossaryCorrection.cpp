#include "transcription/GlossaryCorrection.h"

#include "transcription/TextUnicode.h"

#include <algorithm>
#include <optional>

namespace velto::transcription::GlossaryCorrection {
namespace {

constexpr int maxWindow = 4;
constexpr int distanceMinKeyLength = 4;    // a key must be longer than this for the distance rule
constexpr int lowerCaseMinKeyLength = 7;   // longer than this, a lower-case start may match by distance
constexpr int charactersPerEdit = 5;

struct Word {
    QString text;        // without apostrophes
    qsizetype begin = 0;  // UTF-16 range in the text, apostrophes inside and at its end included
    qsizetype end = 0;
    QString key;
};

struct Candidate {
    QString written;
    QString canonical;
    bool isAlias = false;
    QString key;
    std::vector<QString> keyChars;
    QString lowered;
    QString loweredStripped;
    int wordCount = 0;
};

bool isApostrophe(QStringView c) { return c == u"'" || c == u"\u2019"; }

char32_t firstPoint(QStringView s) {
    if (s.isEmpty()) return 0;
    if (s.size() > 1 && s[0].isHighSurrogate() && s[1].isLowSurrogate()) return QChar::surrogateToUcs4(s[0], s[1]);
    return s[0].unicode();
}

std::vector<Word> wordsOf(const QString& text) {
    std::vector<Word> words;
    std::optional<Word> open;
    for (const text::Cluster& c : text::clusters(text)) {
        const QStringView ch = QStringView(text).mid(c.begin, c.end - c.begin);
        const char32_t first = firstPoint(ch);
        if (text::isLetter(first) || text::isNumber(first)) {
            if (!open) open = Word{{}, c.begin, c.end, {}};
            open->text += ch;
            open->end = c.end;
        } else if (isApostrophe(ch)) {
            if (open) open->end = c.end;
        } else if (open) {
            words.push_back(std::move(*open));
            open.reset();
        }
    }
    if (open) words.push_back(std::move(*open));
    for (Word& w : words) w.key = matchKey(w.text);
    return words;
}

int whitespaceWordCount(const QString& s) {
    int count = 0;
    bool inWord = false;
    for (char32_t c : text::codePoints(s)) {
        if (text::isWhitespaceOrNewline(c)) {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++count;
        }
    }
    return count;
}

std::vector<Candidate> candidatesOf(const std::vector<GlossaryTerm>& terms) {
    std::vector<Candidate> out;
    auto add = [&out](const QString& written, const QString& canonical, bool alias) {
        Candidate c;
        c.key = matchKey(written);
        if (c.key.isEmpty()) return;
        c.written = written;
        c.canonical = canonical;
        c.isAlias = alias;
        c.keyChars = text::characters(c.key);
        c.lowered = text::lowercased(written);
        c.loweredStripped = text::strippingDiacritics(c.lowered);
        c.wordCount = whitespaceWordCount(written);
        out.push_back(std::move(c));
    };
    for (const GlossaryTerm& t : terms) {
        add(t.term, t.term, false);
        for (const QString& a : t.aliases) add(a, t.term, true);
    }
    return out;
}

// The canonical term that recognises words [first, first + n), if any.
std::optional<QString> recognise(const std::vector<Word>& words, size_t first, int n,
                                 const std::vector<Candidate>& candidates) {
    QString key;
    for (int i = 0; i < n; ++i) key += words[first + i].key;
    if (key.isEmpty()) return std::nullopt;
    const bool startsUpper = text::isUppercase(firstPoint(words[first].text)) && text::isLetter(firstPoint(words[first].text));

    std::optional<QString> phrase;
    std::optional<QString> phraseLowered;
    std::optional<std::vector<QString>> phraseKeyChars;
    auto lowered = [&]() -> const QString& {
        if (!phraseLowered) {
            QStringList parts;
            for (int i = 0; i < n; ++i) parts.push_back(words[first + i].text);
            phrase = parts.join(u' ');
            phraseLowered = text::lowercased(*phrase);
        }
        return *phraseLowered;
    };

    for (const Candidate& c : candidates) {
        if (std::abs(c.wordCount - n) > 1) continue;
        if (c.key == key) {
            if (c.isAlias) return c.canonical;
            if (c.lowered == lowered()) {
                if (startsUpper) return c.canonical;
            } else if (c.loweredStripped == text::strippingDiacritics(lowered())) {
                return c.canonical;
            } else if (startsUpper) {
                return c.canonical;
            }
            continue;
        }
        if (c.isAlias) continue;
        const int length = static_cast<int>(c.keyChars.size());
        if (length <= distanceMinKeyLength) continue;
        if (firstPoint(key) != firstPoint(c.key)) continue;
        if (!startsUpper && length <= lowerCaseMinKeyLength) continue;
        if (!phraseKeyChars) phraseKeyChars = text::characters(key);
        const int allowance = length / charactersPerEdit;
        if (std::abs(static_cast<int>(phraseKeyChars->size()) - length) > allowance) continue;
        if (editDistance(*phraseKeyChars, c.keyChars, allowance) <= allowance) return c.canonical;
    }
    return std::nullopt;
}

}  // namespace

QString matchKey(const QString& input) {
    const std::u32string points = text::codePoints(text::folded(input));
    std::u32string kept;
    kept.reserve(points.size());
    for (char32_t c : points) {
        if (c == 0x0131) c = U'i';
        if (text::isAlphanumeric(c)) kept.push_back(c);
    }
    return text::fromCodePoints(kept);
}

int editDistance(const std::vector<QString>& a, const std::vector<QString>& b, int allowance) {
    const size_t n = a.size();
    const size_t m = b.size();
    if (n == 0) return static_cast<int>(m);
    if (m == 0) return static_cast<int>(n);
    std::vector<int> beforePrevious(m + 1), previous(m + 1), current(m + 1);
    for (size_t j = 0; j <= m; ++j) previous[j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i) {
        current[0] = static_cast<int>(i);
        int rowMinimum = current[0];
        for (size_t j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int value = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                value = std::min(value, beforePrevious[j - 2] + 1);
            current[j] = value;
            rowMinimum = std::min(rowMinimum, value);
        }
        if (rowMinimum > allowance) return allowance + 1;
        std::swap(beforePrevious, previous);
        std::swap(previous, current);
    }
    return previous[m];
}

QString correct(const QString& text, const std::vector<GlossaryTerm>& terms) {
    if (terms.empty() || text.isEmpty()) return text;
    const std::vector<Word> words = wordsOf(text);
    if (words.empty()) return text;
    // The recorder corrects every update against the same glossary: keep the prepared candidates of
    // the last glossary seen on this thread instead of folding every term again.
    thread_local std::vector<GlossaryTerm> preparedTerms;
    thread_local std::vector<Candidate> prepared;
    if (terms != preparedTerms) {
        prepared = candidatesOf(terms);
        preparedTerms = terms;
    }
    const std::vector<Candidate>& candidates = prepared;
    if (candidates.empty()) return text;

    struct Replacement {
        qsizetype begin, end;
        QString with;
    };
    std::vector<Replacement> replacements;
    size_t i = 0;
    while (i < words.size()) {
        const int longest = static_cast<int>(std::min<size_t>(maxWindow, words.size() - i));
        bool recognised = false;
        for (int n = longest; n >= 1; --n) {
            const auto term = recognise(words, i, n, candidates);
            if (!term) continue;
            const qsizetype begin = words[i].begin;
            const qsizetype end = words[i + n - 1].end;
            if (QStringView(text).mid(begin, end - begin) != *term) replacements.push_back({begin, end, *term});
            i += static_cast<size_t>(n);
            recognised = true;
            break;
        }
        if (!recognised) ++i;
    }
    if (replacements.empty()) return text;
    QString out = text;
    for (auto r = replacements.rbegin(); r != replacements.rend(); ++r) out.replace(r->begin, r->end - r->begin, r->with);
    return out;
}

}  // namespace velto::transcription::GlossaryCorrection
