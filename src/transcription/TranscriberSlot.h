#pragma once
// The per-channel inlet of audio. The recorder appends every captured buffer of the channel from
// the first one on; until the channel's engine is attached the slot keeps copies, and attaching
// replays them in capture order before any later buffer. A discarded slot holds nothing more.

#include "audio/PcmBuffer.h"
#include "transcription/LiveTranscriber.h"

#include <memory>
#include <mutex>
#include <vector>

namespace velto::transcription {

class TranscriberSlot {
public:
    TranscriberSlot() = default;
    TranscriberSlot(const TranscriberSlot&) = delete;
    TranscriberSlot& operator=(const TranscriberSlot&) = delete;

    // Forwards to the attached engine; without one keeps a copy unless discarded.
    void append(const audio::PcmBuffer& buffer);
    // Seconds of audio held (the sum of each held buffer's frames over its sample rate).
    [[nodiscard]] double heldFrames() const;
    // Replays the held buffers to the engine, oldest first, then forwards every later buffer.
    void attach(std::shared_ptr<LiveTranscriber> engine);
    // Drops what is held and holds nothing more; an attached engine keeps receiving buffers.
    void discard();

    [[nodiscard]] std::shared_ptr<LiveTranscriber> target() const;
    [[nodiscard]] bool isDiscarded() const;

private:
    mutable std::mutex lock_;
    std::shared_ptr<LiveTranscriber> target_;
    std::vector<audio::PcmBuffer> held_;
    double heldFrames_ = 0;
    bool discarded_ = false;
};

}  // namespace velto::transcription
