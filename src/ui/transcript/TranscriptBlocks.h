#pragma once
// A long transcript in blocks: frozen blocks of at most 50 lines up to the first line that is not
// final, then one live block over the rest (possibly empty). The split bounds the work of an
// update; the passage list model applies every change of every row.

#include "ui/transcript/PassageLine.h"

#include <vector>

namespace velto::ui::transcript {

inline constexpr size_t frozenBlockSize = 50;

struct TranscriptBlock {
    size_t start = 0;  // a frozen block's identity
    size_t count = 0;
    bool isLive = false;
    bool operator==(const TranscriptBlock&) const = default;
};

// The split of `count` lines whose first non-final line is at `liveStart` (count when all are final).
std::vector<TranscriptBlock> transcriptBlocks(size_t count, size_t liveStart);

template <LiveTranscriptLine L>
std::vector<TranscriptBlock> transcriptBlocks(const std::vector<L>& lines) {
    size_t live = 0;
    while (live < lines.size() && LineTraits<L>::isFinal(lines[live])) ++live;
    return transcriptBlocks(lines.size(), live);
}

}  // namespace velto::ui::transcript
