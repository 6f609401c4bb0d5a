#pragma once
// The tray item's menu and the main window's recording commands as data: which items show, with
// which title key, shortcut and enabled state, computed from the account, the recorder and the
// updater. The tray builds a real menu from `items()` each time `changed()` fires; a choice comes
// back through `trigger(id)`. Main thread only.
#include "recorder/RecorderTypes.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace velto::app::lifecycle {

// What decides the items; every field is observable elsewhere and copied in on each change.
struct MenuInputs {
    bool signedIn = false;
    QString email;  // the signed-in user's address, empty when none
    recorder::RecorderState::Kind state = recorder::RecorderState::Kind::idle;
    recorder::RecordingKind kind = recorder::RecordingKind::meeting;
    bool muted = false;
    bool paused = false;
    // An end was asked of a meeting that is still starting; it ends as soon as it records.
    bool endAsked = false;
    bool hasUpdater = false;
    bool canCheckForUpdates = false;
    QString version;      // "1.2 (34)"
    QString environment;  // "VeltoAppEnv", "unknown" when missing

    [[nodiscard]] bool busy() const;
    // End can act: a recording, or a start no end was asked of yet (it ends once it records).
    [[nodiscard]] bool canEnd() const;
    [[nodiscard]] bool voiceNote() const { return kind == recorder::RecordingKind::voiceNote; }
    bool operator==(const MenuInputs&) const = default;
};

struct MenuItem {
    enum class Type { button, text, divider };
    Type type = Type::button;
    QString id;     // "open", "start", "workspace", "livePanel", "mute", "listen", "end", "settings",
                    // "email", "version", "updates", "quit", "screenshot"; empty for a divider
    QString title;  // a string key for buttons, the text itself for text rows
    QString shortcut;  // a QKeySequence text ("Ctrl+O"), empty for none
    bool enabled = true;
    bool operator==(const MenuItem&) const = default;
};

// The tray menu, top to bottom.
std::vector<MenuItem> trayMenuItems(const MenuInputs& inputs);
// The main window's menu commands of a recording (its File menu), in order.
std::vector<MenuItem> recordingCommands(const MenuInputs& inputs);
// "Velto <version> · <environment>".
QString versionLine(const MenuInputs& inputs);

class MenuBarContent : public QObject {
    Q_OBJECT
public:
    using Source = std::function<MenuInputs()>;
    explicit MenuBarContent(Source source, QObject* parent = nullptr);

    // Re-reads the inputs; emits changed() when they differ.
    void refresh();
    [[nodiscard]] const MenuInputs& inputs() const { return inputs_; }
    [[nodiscard]] std::vector<MenuItem> items() const { return trayMenuItems(inputs_); }
    [[nodiscard]] std::vector<MenuItem> commands() const { return recordingCommands(inputs_); }

    // The actions of the items, by id; an id without an action does nothing.
    std::function<void(const QString& id)> onTrigger;
    void trigger(const QString& id) const;

signals:
    void changed();

private:
    Source source_;
    MenuInputs inputs_;
};

}  // namespace velto::app::lifecycle
