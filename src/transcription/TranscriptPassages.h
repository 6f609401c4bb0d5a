#pragma once
// Groups consecutive transcript lines into passages (the blocks and bubbles the transcript views
// show) and joins a passage's texts. Works on any line type through the caller's accessors.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace velto::transcription::TranscriptPassages {

inline constexpr double gapLimit = 1.0;
inline constexpr double spanLimit = 20.0;

// A half-open range of line indexes [first, second).
using Range = std::pair<size_t, size_t>;

// One passage per run of lines of one speaker key with gaps of at most 1 s, spanning at most 20 s.
template <typename SpeakerKey, typename Start, typename End>
std::vector<Range> ranges(size_t count, SpeakerKey&& speakerKey, Start&& start, End&& end) {
    std::vector<Range> out;
    if (count == 0) return out;
    size_t first = 0;
    for (size_t i = 1; i < count; ++i) {
        const double previousEnd = std::max(static_cast<double>(end(i - 1)), static_cast<double>(start(i - 1)));
        const bool split = speakerKey(i) != speakerKey(i - 1) || start(i) - previousEnd > gapLimit ||
                           end(i) - start(first) > spanLimit;
        if (split) {
            out.emplace_back(first, i);
            first = i;
        }
    }
    out.emplace_back(first, count);
    return out;
}

// The trimmed, non-empty texts joined by single spaces, without a space between two CJK characters.
QString joinedText(const QStringList& texts);

bool isCJK(char32_t c);

}  // namespace velto::transcription::TranscriptPassages
