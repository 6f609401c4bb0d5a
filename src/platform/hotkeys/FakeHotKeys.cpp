#include "platform/hotkeys/FakeHotKeys.h"

#include <algorithm>

namespace velto::platform::hotkeys {

bool FakeHotKeys::grab(quint32 id, const KeyCombination& combination) {
    attempts.emplace_back(id, combination);
    if (std::find(held.begin(), held.end(), combination) != held.end()) return false;
    grabs_[id] = combination;
    return true;
}

bool FakeHotKeys::isGrabbed(const KeyCombination& combination) const {
    return std::any_of(grabs_.begin(), grabs_.end(), [&](const auto& g) { return g.second == combination; });
}

bool FakeHotKeys::press(const KeyCombination& combination) {
    for (const auto& [id, grabbed] : grabs_)
        if (grabbed == combination) {
            emit pressed(id);
            return true;
        }
    return false;
}

}  // namespace velto::platform::hotkeys
