#pragma once
// A hot-key back end for tests: keeps the grabs, refuses the combinations marked as held by
// another client, and presses a combination on request.
#include "platform/hotkeys/HotKeys.h"

#include <map>
#include <vector>

namespace velto::platform::hotkeys {

class FakeHotKeys final : public HotKeyBackend {
public:
    using HotKeyBackend::HotKeyBackend;
    bool grab(quint32 id, const KeyCombination& combination) override;
    void release(quint32 id) override { grabs_.erase(id); }

    // Combinations another client holds: grabbing them fails.
    std::vector<KeyCombination> held;
    // Every grab attempt, in order.
    std::vector<std::pair<quint32, KeyCombination>> attempts;

    [[nodiscard]] const std::map<quint32, KeyCombination>& grabs() const { return grabs_; }
    [[nodiscard]] bool isGrabbed(const KeyCombination& combination) const;
    // Presses the combination: reports its identifier when grabbed; false when it is not.
    bool press(const KeyCombination& combination);

private:
    std::map<quint32, KeyCombination> grabs_;
};

}  // namespace velto::platform::hotkeys
