#pragma once
// One reading of a call window, as every call-window reader returns it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velto::speakers::readers {

struct CallSample {
    std::vector<std::string> names;  // tile names in tile order, each once
    std::set<std::string> active;    // the name shown speaking: one name or none
    int64_t reshaped = 0;            // tiles whose inner structure changed since the previous look
    std::optional<bool> micMuted;    // this computer's microphone in the call; none when unknown
    bool byMarker = false;           // the speaking state came from a speaking marker
    std::optional<std::string> localParticipant;  // the name the window gives this computer's user
    friend bool operator==(const CallSample&, const CallSample&) = default;
};

// Reader due times: monotonic time of the clock, "distant past" before anything is due.
using ReaderTime = std::chrono::nanoseconds;
inline constexpr ReaderTime kDistantPast = ReaderTime::min();

}  // namespace velto::speakers::readers
