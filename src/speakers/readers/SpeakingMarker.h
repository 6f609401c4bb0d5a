#pragma once
// Learning which DOM class marks a speaking participant tile, and counting tile re-layouts.
//
// SpeakingMarker is given, look after look, the class set of every tile, and adopts the class that
// comes and goes on tiles, has been seen on two different tiles, and is rarely on more than two
// tiles at once. A class learned earlier (`remembered`) is adopted after a single toggle.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace velto::speakers::readers {

using TileClasses = std::map<std::string, std::set<std::string>>;

class SpeakingMarker {
public:
    struct Tally {
        std::set<std::string> tiles;  // tiles on which the class was a distinguishing class
        int64_t toggles = 0;
        int64_t looks = 0;
        int64_t crowded = 0;
    };

    explicit SpeakingMarker(std::optional<std::string> remembered = std::nullopt);

    // One look. `stable`: same tiles as the look before, none of them re-laid out. The tiles whose
    // classes hold the marker (possibly none); nothing while no marker is known or the look is unstable.
    std::optional<std::set<std::string>> update(const TileClasses& current, bool stable);

    [[nodiscard]] bool qualifies(const std::string& name, const Tally& tally) const;

    [[nodiscard]] const std::optional<std::string>& marker() const { return marker_; }
    [[nodiscard]] const std::optional<std::string>& remembered() const { return remembered_; }
    [[nodiscard]] const std::map<std::string, Tally>& tallies() const { return tallies_; }

private:
    std::map<std::string, Tally> tallies_;
    TileClasses previous_;
    std::optional<std::string> marker_;
    std::optional<std::string> remembered_;
};

// Counts the tiles whose inner structure changed since the previous look with the same tiles.
class TileActivity {
public:
    struct Look {
        int64_t structure = 0;
        friend bool operator==(const Look&, const Look&) = default;
    };
    void update(const std::map<std::string, Look>& looks);
    void reset() { previous_.clear(); }
    [[nodiscard]] int64_t reshaped() const { return reshaped_; }

private:
    std::map<std::string, Look> previous_;
    int64_t reshaped_ = 0;
};

}  // namespace velto::speakers::readers
