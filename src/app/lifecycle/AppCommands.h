#pragma once
// The main window's menu commands: settings, the close command in place of quitting, and the
// recording commands of the File menu (from MenuBarContent). The close command closes the main
// window while nothing records (Velto stays in the tray); while a recording is being prepared,
// recorded or finished it asks first, and only the answer "end" asks the delegate to quit.
#include "app/lifecycle/MenuBarContent.h"

#include <QObject>
#include <QVariantList>
#include <functional>

namespace velto::app::lifecycle {

class AppCommands : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList recordingCommands READ recordingCommandList NOTIFY changed)
    Q_PROPERTY(bool confirmingQuit READ confirmingQuit NOTIFY confirmingQuitChanged)
public:
    struct Hooks {
        std::function<bool()> capturing;  // preparing, recording or finishing
        std::function<void()> activate;
        std::function<void()> closeMainWindow;
        std::function<void()> terminate;  // the delegate's gate
    };
    AppCommands(MenuBarContent& content, Hooks hooks, QObject* parent = nullptr);

    [[nodiscard]] QVariantList recordingCommandList() const;
    [[nodiscard]] bool confirmingQuit() const { return confirmingQuit_; }

    Q_INVOKABLE void requestClose();
    // The quit question's answer: true for "end", false for "keep" (and a dismissed dialog).
    Q_INVOKABLE void answerQuit(bool end);
    // A recording command, passed on as "command.<id>".
    Q_INVOKABLE void trigger(const QString& id);

signals:
    void changed();
    void confirmingQuitChanged();

private:
    MenuBarContent& content_;
    Hooks hooks_;
    bool confirmingQuit_ = false;
};

// Items as QML reads them: {"id", "type", "title" (the text to show), "shortcut", "enabled"}.
QVariantList menuItemList(const std::vector<MenuItem>& items);

}  // namespace velto::app::lifecycle
