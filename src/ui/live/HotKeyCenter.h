#pragma once
// HotKeyCenter: the process-wide registry of global hot keys. Each registration takes the next
// identifier (also when it fails, so an identifier is never given twice), grabs the combination
// through the desktop's back end and keeps its action; a press runs the action of its
// identifier on the main thread. The back end (the press handler) is made on the first
// registration, once. When the 32-bit identifiers are used up, registrations are refused rather
// than reuse one. Main thread only.

#include "platform/hotkeys/HotKeys.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace velto::ui::live {

using platform::hotkeys::KeyCombination;

class HotKeyCenter {
public:
    using Action = std::function<void()>;
    using BackendFactory = std::function<std::unique_ptr<platform::hotkeys::HotKeyBackend>()>;

    // The process's instance, over the desktop's back end unless replaced.
    static HotKeyCenter& shared();
    // Replaces the process's instance (tests); the caller keeps ownership; null restores it.
    static void setShared(HotKeyCenter* center);

    explicit HotKeyCenter(BackendFactory makeBackend);
    ~HotKeyCenter();
    HotKeyCenter(const HotKeyCenter&) = delete;
    HotKeyCenter& operator=(const HotKeyCenter&) = delete;

    // Grabs the combination; false when the desktop refuses it or no identifier is left.
    bool registerHotKey(const KeyCombination& combination, Action action);
    // Releases every grab and forgets every action; the back end stays, the counter goes on.
    void unregisterAll();
    // A press of the identifier: runs its action, if one is stored.
    void handle(quint32 id);

    [[nodiscard]] quint32 nextId() const { return nextId_; }
    [[nodiscard]] size_t count() const { return actions_.size(); }
    [[nodiscard]] platform::hotkeys::HotKeyBackend* backend() const { return backend_.get(); }
    // How many times a back end was made (one, once the first registration ran).
    [[nodiscard]] int backendsMade() const { return backendsMade_; }
    // Moves the counter (tests of its end).
    void setNextIdForTesting(quint32 id) { nextId_ = id; }

private:
    std::optional<quint32> takeId();

    BackendFactory makeBackend_;
    std::unique_ptr<platform::hotkeys::HotKeyBackend> backend_;
    std::map<quint32, Action> actions_;
    quint32 nextId_ = 1;
    bool exhausted_ = false;
    int backendsMade_ = 0;
};

}  // namespace velto::ui::live
