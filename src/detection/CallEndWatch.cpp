#include "detection/CallEndWatch.h"

namespace velto::detection {

void CallEndWatch::follow(const std::vector<std::string>& candidates) {
    if (!holders && !candidates.empty()) holders = candidates;
}

bool CallEndWatch::holderIsLive(const std::set<std::string>& snapshot) const {
    if (!holders) return false;
    for (const auto& id : snapshot)
        for (const auto& holder : *holders)
            if (id.starts_with(holder)) return true;
    return false;
}

bool CallEndWatch::update(const std::set<std::string>& snapshot, double now) {
    if (!holders) return false;
    if (holderIsLive(snapshot)) {
        wasLive = true;
        releasedSince.reset();
        return false;
    }
    if (!wasLive || kept) return false;
    if (!releasedSince) releasedSince = now;
    return now - *releasedSince >= releaseSeconds;
}

}  // namespace velto::detection
