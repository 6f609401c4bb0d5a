#include "ui/transcript/TranscriptBlocks.h"

#include <algorithm>

namespace velto::ui::transcript {

std::vector<TranscriptBlock> transcriptBlocks(size_t count, size_t liveStart) {
    liveStart = std::min(liveStart, count);
    std::vector<TranscriptBlock> blocks;
    blocks.reserve(liveStart / frozenBlockSize + 2);
    for (size_t start = 0; start < liveStart; start += frozenBlockSize)
        blocks.push_back({start, std::min(start + frozenBlockSize, liveStart) - start, false});
    blocks.push_back({liveStart, count - liveStart, true});
    return blocks;
}

}  // namespace velto::ui::transcript
