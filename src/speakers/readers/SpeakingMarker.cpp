#include "speakers/readers/SpeakingMarker.h"

#include <algorithm>

namespace velto::speakers::readers {

namespace {
template <class Map>
bool sameNames(const Map& a, const Map& b) {
    if (a.size() != b.size()) return false;
    return std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) { return x.first == y.first; });
}
}  // namespace

SpeakingMarker::SpeakingMarker(std::optional<std::string> remembered) : remembered_(std::move(remembered)) {}

bool SpeakingMarker::qualifies(const std::string& name, const Tally& tally) const {
    if (static_cast<double>(tally.crowded) > 0.1 * static_cast<double>(tally.looks)) return false;
    if (remembered_ && name == *remembered_) return tally.toggles >= 1;
    return tally.toggles >= 6 && tally.tiles.size() >= 2;
}

std::optional<std::set<std::string>> SpeakingMarker::update(const TileClasses& current, bool stable) {
    if (!stable) {
        previous_ = current;
        return std::nullopt;
    }
    std::set<std::string> common;
    if (!current.empty()) {
        common = current.begin()->second;
        for (const auto& [tile, classes] : current) {
            std::set<std::string> kept;
            std::set_intersection(common.begin(), common.end(), classes.begin(), classes.end(),
                                  std::inserter(kept, kept.end()));
            common = std::move(kept);
        }
    }
    if (current.size() > 1) {
        std::map<std::string, std::set<std::string>> owners;
        for (const auto& [tile, classes] : current) {
            for (const auto& c : classes) {
                if (!common.contains(c)) owners[c].insert(tile);
            }
        }
        for (const auto& [c, tiles] : owners) {
            auto& tally = tallies_[c];
            tally.tiles.insert(tiles.begin(), tiles.end());
            tally.looks += 1;
            if (tiles.size() > 2) tally.crowded += 1;
        }
        if (sameNames(current, previous_)) {
            for (const auto& [tile, classes] : current) {
                const auto& before = previous_.at(tile);
                std::set<std::string> changed;
                std::set_symmetric_difference(classes.begin(), classes.end(), before.begin(), before.end(),
                                              std::inserter(changed, changed.end()));
                for (const auto& c : changed) {
                    if (!common.contains(c)) tallies_[c].toggles += 1;
                }
            }
        }
        std::optional<std::string> best;
        int64_t bestToggles = -1;
        for (const auto& [c, tally] : tallies_) {
            if (!qualifies(c, tally)) continue;
            // Ties go to the class name that sorts last: later entries of the ordered map win.
            if (tally.toggles >= bestToggles) {
                best = c;
                bestToggles = tally.toggles;
            }
        }
        marker_ = best;
    }
    previous_ = current;
    if (!marker_) return std::nullopt;
    std::set<std::string> speaking;
    for (const auto& [tile, classes] : current) {
        if (classes.contains(*marker_)) speaking.insert(tile);
    }
    return speaking;
}

void TileActivity::update(const std::map<std::string, Look>& looks) {
    reshaped_ = 0;
    if (sameNames(looks, previous_)) {
        for (const auto& [tile, look] : looks) {
            if (!(previous_.at(tile) == look)) ++reshaped_;
        }
    }
    previous_ = looks;
}

}  // namespace velto::speakers::readers
