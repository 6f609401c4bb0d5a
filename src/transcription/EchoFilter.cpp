#include "transcription/EchoFilter.h"

#include "transcription/LanguageScript.h"
#include "transcription/TextUnicode.h"

#include <algorithm>

namespace velto::transcription::EchoFilter {
namespace {

constexpr double nearbySlack = 3.0;
constexpr double languageSlack = 1.0;
constexpr int languageTestMaxWords = 12;
constexpr double timeWindowBefore = 3.0;
constexpr double timeWindowAfter = 1.0;
constexpr double echoShare = 0.5;
constexpr double coverageShare = 0.35;
constexpr double coverageMatched = 3.999;
constexpr double coverageWidening = 0.5;
constexpr double coverageNeeded = 0.9;

double endOf(const Line& l) { return std::max(l.start, l.end); }

// A word prepared for comparison: its text and its characters (grapheme clusters).
struct SpokenWord {
    QString text;
    std::vector<QString> chars;
};

std::vector<SpokenWord> words(const QString& text) {
    std::vector<SpokenWord> out;
    for (const QString& w : comparableWords(text)) out.push_back({w, text::characters(w)});
    return out;
}

bool hasPrefix(const SpokenWord& longer, const SpokenWord& shorter, size_t n) {
    if (longer.chars.size() < n || shorter.chars.size() < n) return false;
    return std::equal(shorter.chars.begin(), shorter.chars.begin() + static_cast<std::ptrdiff_t>(n),
                      longer.chars.begin());
}

bool alike(const SpokenWord& a, const SpokenWord& b) {
    if (a.text == b.text) return true;
    return a.chars.size() >= 4 && b.chars.size() >= 4 && hasPrefix(a, b, 4);
}

bool alikeWidened(const SpokenWord& a, const SpokenWord& b) {
    if (alike(a, b)) return true;
    const SpokenWord& shorter = a.chars.size() <= b.chars.size() ? a : b;
    const SpokenWord& longer = a.chars.size() <= b.chars.size() ? b : a;
    return shorter.chars.size() >= 3 && longer.chars.size() <= shorter.chars.size() + 3 &&
           hasPrefix(longer, shorter, shorter.chars.size());
}

template <typename Match>
int longestCommonSubsequence(const std::vector<SpokenWord>& rows, const std::vector<SpokenWord>& columns, Match match) {
    std::vector<int> previous(columns.size() + 1, 0);
    std::vector<int> current(columns.size() + 1, 0);
    for (const SpokenWord& r : rows) {
        current[0] = 0;
        for (size_t j = 1; j <= columns.size(); ++j) {
            current[j] = match(r, columns[j - 1]) ? previous[j - 1] + 1 : std::max(previous[j], current[j - 1]);
        }
        std::swap(previous, current);
    }
    return previous[columns.size()];
}

QString primarySubtag(const QString& code) {
    const QString lower = code.toLower();
    const qsizetype cut = [&] {
        for (qsizetype i = 0; i < lower.size(); ++i) {
            if (lower[i] == u'-' || lower[i] == u'_') return i;
        }
        return lower.size();
    }();
    return lower.left(cut);
}

bool languageTest(const Line& line, size_t wordCount, const std::vector<Line>& heard) {
    if (!line.language) return false;
    if (wordCount < 1 || wordCount > static_cast<size_t>(languageTestMaxWords)) return false;
    const double lineEnd = endOf(line);
    const QString own = primarySubtag(*line.language);
    bool anyLanguage = false;
    for (const Line& h : heard) {
        if (!(h.start - languageSlack <= lineEnd && endOf(h) + languageSlack >= line.start)) continue;
        if (!h.language) continue;
        anyLanguage = true;
        if (primarySubtag(*h.language) == own) return false;
    }
    return anyLanguage;
}

bool coverageTest(const std::vector<const Line*>& nearby, const Line& line) {
    const double lineEnd = endOf(line);
    const double span = lineEnd - line.start;
    if (span <= 0) return false;
    double cursor = line.start;
    double covered = 0;
    for (const Line* h : nearby) {  // already sorted by start
        const double lower = std::max(cursor, h->start - coverageWidening);
        const double upper = std::min(endOf(*h) + coverageWidening, lineEnd);
        if (upper > lower) {
            covered += upper - lower;
            cursor = upper;
        }
    }
    return coverageNeeded * span <= covered;
}

}  // namespace

bool filter(const Line& line, const std::vector<Line>& heard) {
    const std::vector<SpokenWord> own = words(line.text);
    if (own.empty()) return false;
    if (languageTest(line, own.size(), heard)) return true;

    const double lineEnd = endOf(line);
    std::vector<const Line*> nearby;
    for (const Line& h : heard) {
        if (h.start - nearbySlack <= lineEnd && endOf(h) + nearbySlack >= line.start) nearby.push_back(&h);
    }
    std::stable_sort(nearby.begin(), nearby.end(), [](const Line* a, const Line* b) { return a->start < b->start; });
    if (nearby.empty()) return false;

    std::vector<std::vector<SpokenWord>> heardWords;
    heardWords.reserve(nearby.size());
    for (const Line* h : nearby) heardWords.push_back(words(h->text));

    if (own.size() == 1) {
        for (const auto& hw : heardWords) {
            if (hw.size() == 1 && hw.front().text == own.front().text) return true;
        }
        return false;
    }

    const double count = static_cast<double>(own.size());
    std::vector<SpokenWord> all;
    for (const auto& hw : heardWords) all.insert(all.end(), hw.begin(), hw.end());
    if (!all.empty()) {
        const int matched = longestCommonSubsequence(own, all, alike);
        if (matched / count >= echoShare) return true;
    }

    std::vector<SpokenWord> timed;
    for (size_t i = 0; i < nearby.size(); ++i) {
        const Line& h = *nearby[i];
        const auto& hw = heardWords[i];
        const double n = static_cast<double>(hw.size());
        for (size_t k = 0; k < hw.size(); ++k) {
            const double at = h.start + (endOf(h) - h.start) * (static_cast<double>(k) + 0.5) / n;
            if (at >= line.start - timeWindowBefore && at <= lineEnd + timeWindowAfter) timed.push_back(hw[k]);
        }
    }
    if (timed.empty()) return false;
    const double r = longestCommonSubsequence(own, timed, alikeWidened) / count;
    if (r >= echoShare) return true;
    if (own.size() > 3 && r * count >= coverageMatched && r >= coverageShare) return coverageTest(nearby, line);
    return false;
}

}  // namespace velto::transcription::EchoFilter
