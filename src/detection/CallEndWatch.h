#pragma once
// Decides, from successive snapshots of the programs on the microphone, when a recorded call is
// over: every program that carries the call has been off the microphone for releaseSeconds.

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velto::detection {

struct CallEndWatch {
    // Identifier prefixes of the programs that carry the followed call; none until it is known.
    std::optional<std::vector<std::string>> holders;
    // A holder has been on the microphone since the watch began.
    bool wasLive = false;
    // The first snapshot (seconds) without any holder after the last one with a holder.
    std::optional<double> releasedSince;
    // The end of this call was handled: no end is reported again.
    bool kept = false;

    static constexpr double releaseSeconds = 1.0;

    // Takes the holders only when there are none yet and the list is not empty.
    void follow(const std::vector<std::string>& candidates);
    // Whether the call has ended, given the identifiers on the microphone at `now` (seconds).
    bool update(const std::set<std::string>& snapshot, double now);
    void keep() { kept = true; }
    void reset() { *this = CallEndWatch{}; }
    // Whether some identifier in the snapshot begins with a holder.
    [[nodiscard]] bool holderIsLive(const std::set<std::string>& snapshot) const;

    friend bool operator==(const CallEndWatch&, const CallEndWatch&) = default;
};

}  // namespace velto::detection
