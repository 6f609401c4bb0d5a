#include "ui/live/HotKeyCenter.h"

#include <limits>

namespace velto::ui::live {

namespace {
HotKeyCenter* replacement = nullptr;
}

HotKeyCenter& HotKeyCenter::shared() {
    if (replacement) return *replacement;
    static HotKeyCenter* instance = new HotKeyCenter([] { return platform::hotkeys::makeSystemHotKeys(); });
    return *instance;
}

void HotKeyCenter::setShared(HotKeyCenter* center) { replacement = center; }

HotKeyCenter::HotKeyCenter(BackendFactory makeBackend) : makeBackend_(std::move(makeBackend)) {}

HotKeyCenter::~HotKeyCenter() { unregisterAll(); }

std::optional<quint32> HotKeyCenter::takeId() {
    if (exhausted_) return std::nullopt;
    const quint32 id = nextId_;
    if (nextId_ == std::numeric_limits<quint32>::max()) exhausted_ = true;
    else ++nextId_;
    return id;
}

bool HotKeyCenter::registerHotKey(const KeyCombination& combination, Action action) {
    if (!backend_) {
        backend_ = makeBackend_ ? makeBackend_() : nullptr;
        if (backend_) {
            ++backendsMade_;
            QObject::connect(backend_.get(), &platform::hotkeys::HotKeyBackend::pressed, backend_.get(),
                             [this](quint32 id) { handle(id); });
        }
    }
    const auto id = takeId();
    if (!id || !backend_) return false;
    if (!backend_->grab(*id, combination)) return false;
    actions_[*id] = std::move(action);
    return true;
}

void HotKeyCenter::unregisterAll() {
    if (backend_)
        for (const auto& entry : actions_) backend_->release(entry.first);
    actions_.clear();
}

void HotKeyCenter::handle(quint32 id) {
    const auto it = actions_.find(id);
    if (it == actions_.end()) return;
    // A copy: the action may replace every registration.
    const Action action = it->second;
    if (action) action();
}

}  // namespace velto::ui::live
