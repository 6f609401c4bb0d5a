#pragma once
// A passage: consecutive lines of one speaker merged into one readable unit, with where the
// speaker's turn starts and ends. Its identity is its first line's id; it is itself a live line
// (its presentation key carries the turn key, the passage key and both turn flags), so a list of
// passages goes into TranscriptBlocks and the passage list model.

#include "transcription/TranscriptPassages.h"
#include "ui/transcript/PassageLine.h"

#include <optional>
#include <vector>

namespace velto::ui::transcript {

namespace detail {

template <typename Line>
concept HasSamePassage = requires(const Line& a) {
    { LineTraits<Line>::samePassage(a, a) } -> std::convertible_to<bool>;
};

// Line i's passage key, compared as the key itself or through samePassage.
template <typename Line>
struct KeyAt {
    const std::vector<Line>* lines;
    const std::vector<QString>* keys;
    size_t at;
    bool operator!=(const KeyAt& other) const {
        if constexpr (HasSamePassage<Line>)
            return !LineTraits<Line>::samePassage((*lines)[at], (*lines)[other.at]);
        else
            return (*keys)[at] != (*keys)[other.at];
    }
};

}  // namespace detail

template <PassageLine Line>
struct Passage {
    Line first;
    QString text;
    bool isFinal = true;
    bool startsTurn = false;
    bool endsTurn = false;

    QUuid id() const { return LineTraits<Line>::id(first); }

    QString presentationKey() const {
        using T = LineTraits<Line>;
        return joinKey({T::turnKey(first), T::passageKey(first), boolKey(startsTurn), boolKey(endsTurn)});
    }

    // The passages of the lines in transcript order; with a limit only the last `limit` runs,
    // the dropped ones taking no part in the turn flags.
    static std::vector<Passage> group(const std::vector<Line>& lines, std::optional<size_t> limit = std::nullopt) {
        using T = LineTraits<Line>;
        // The runs split where the passage keys differ. A line type may say so without writing its
        // keys (samePassage), which keeps regrouping a long live transcript cheap.
        std::vector<QString> keys;
        if constexpr (!detail::HasSamePassage<Line>) {
            keys.reserve(lines.size());
            for (const Line& l : lines) keys.push_back(T::passageKey(l));
        }
        auto runs = transcription::TranscriptPassages::ranges(
            lines.size(), [&](size_t i) { return detail::KeyAt<Line>{&lines, &keys, i}; },
            [&](size_t i) { return T::start(lines[i]); }, [&](size_t i) { return T::end(lines[i]); });
        size_t from = 0;
        if (limit && runs.size() > *limit) from = runs.size() - *limit;

        std::vector<Passage> out;
        out.reserve(runs.size() - from);
        std::vector<QString> turns;
        turns.reserve(runs.size() - from);
        for (size_t r = from; r < runs.size(); ++r) {
            const auto [begin, stop] = runs[r];
            QStringList texts;
            texts.reserve(static_cast<qsizetype>(stop - begin));
            bool final = true;
            for (size_t i = begin; i < stop; ++i) {
                texts << T::text(lines[i]);
                final = final && T::isFinal(lines[i]);
            }
            out.push_back(Passage{lines[begin], transcription::TranscriptPassages::joinedText(texts), final, false, false});
            turns.push_back(T::turnKey(lines[begin]));
        }
        for (size_t p = 0; p < out.size(); ++p) {
            out[p].startsTurn = p == 0 || turns[p - 1] != turns[p];
            out[p].endsTurn = p + 1 == out.size() || turns[p + 1] != turns[p];
        }
        return out;
    }
};

template <PassageLine Line>
struct LineTraits<Passage<Line>> {
    static QUuid id(const Passage<Line>& p) { return p.id(); }
    static const QString& text(const Passage<Line>& p) { return p.text; }
    static bool isFinal(const Passage<Line>& p) { return p.isFinal; }
    static QString presentationKey(const Passage<Line>& p) { return p.presentationKey(); }
};

static_assert(LiveTranscriptLine<Passage<recorder::Line>>);

}  // namespace velto::ui::transcript
