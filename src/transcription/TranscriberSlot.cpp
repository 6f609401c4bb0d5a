#include "transcription/TranscriberSlot.h"

#include <new>

namespace velto::transcription {

void TranscriberSlot::append(const audio::PcmBuffer& buffer) {
    std::lock_guard guard(lock_);
    if (target_) {
        target_->append(buffer);
        return;
    }
    if (discarded_) return;
    try {
        held_.push_back(buffer);
    } catch (const std::bad_alloc&) {
        return;  // a buffer that cannot be copied is not held
    }
    heldFrames_ += buffer.duration();
}

double TranscriberSlot::heldFrames() const {
    std::lock_guard guard(lock_);
    return heldFrames_;
}

void TranscriberSlot::attach(std::shared_ptr<LiveTranscriber> engine) {
    std::lock_guard guard(lock_);
    // Under the lock: a buffer captured during the replay waits and arrives after the last held one.
    if (engine) {
        for (const audio::PcmBuffer& buffer : held_) engine->append(buffer);
    }
    held_.clear();
    held_.shrink_to_fit();
    heldFrames_ = 0;
    target_ = std::move(engine);
}

void TranscriberSlot::discard() {
    std::lock_guard guard(lock_);
    held_.clear();
    held_.shrink_to_fit();
    heldFrames_ = 0;
    discarded_ = true;
}

std::shared_ptr<LiveTranscriber> TranscriberSlot::target() const {
    std::lock_guard guard(lock_);
    return target_;
}

bool TranscriberSlot::isDiscarded() const {
    std::lock_guard guard(lock_);
    return discarded_;
}

}  // namespace velto::transcription
