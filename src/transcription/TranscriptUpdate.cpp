#include "transcription/TranscriptUpdate.h"

namespace velto::transcription {

size_t qHash(const TranscriptUpdate::ReplacementKey& key, size_t seed) noexcept {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, static_cast<int>(key.source));
    seed = combine(seed, static_cast<int>(key.channel));
    if (key.streamID) {
        seed = combine(seed, 1);
        seed = combine(seed, ::qHash(*key.streamID));
    } else {
        seed = combine(seed, 0);
    }
    return seed;
}

}  // namespace velto::transcription
