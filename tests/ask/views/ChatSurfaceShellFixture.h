#pragma once
// The main window's shell joined to the Ask chat surface for the view tests: one Ask dock store,
// seen by the shell through the application's adapter and by the surface through the Ask
// environment, with the shell's in-memory account, library, folders and workspace.
#include "app/wiring/AskDockPort.h"
#include "ask/AskDockStore.h"
#include "core/Preferences.h"
#include "ask/views/AskEnvironment.h"
#include "ui/shell/ShellController.h"
#include "ui/shell/ShellStandIns.h"

#include <QObject>

namespace velto::ask::views::testing {

class AskShellStage : public QObject {
    Q_OBJECT
    Q_PROPERTY(velto::ui::shell::ShellController* controller READ controller CONSTANT)
    Q_PROPERTY(velto::ask::AskDockStore* store READ store CONSTANT)
public:
    explicit AskShellStage(QObject* parent = nullptr) : QObject(parent), dock_(store_) {
        account_.set(QStringLiteral("user-1"), QStringLiteral("org-1"));
        account_.setCapabilities({QStringLiteral("meetings.view"), QStringLiteral("notes.view")});
        ui::shell::ShellController::Models models;
        models.account = &account_;
        models.library = &library_;
        models.asks = &dock_;
        models.folders = &folders_;
        models.workspaceMeetings = &workspace_;
        models.meetingWorkspace = &meetingWorkspace_;
        models.preferences = &preferences_;
        controller_ = new ui::shell::ShellController(std::move(models), this);
        AskEnvironment::shared().setDockStore(&store_);
    }
    ~AskShellStage() override {
        if (AskEnvironment::shared().dockStore() == &store_) AskEnvironment::shared().setDockStore(nullptr);
    }
    [[nodiscard]] ui::shell::ShellController* controller() const { return controller_; }
    [[nodiscard]] velto::ask::AskDockStore* store() { return &store_; }

private:
    core::Preferences preferences_;
    velto::ask::AskDockStore store_;
    app::wiring::StoreAskDock dock_;
    ui::shell::MemoryAccount account_;
    ui::shell::MemoryLibrary library_;
    ui::shell::MemoryFolderStore folders_;
    ui::shell::MemoryWorkspaceMeetings workspace_;
    ui::shell::MemoryMeetingWorkspace meetingWorkspace_;
    ui::shell::ShellController* controller_ = nullptr;
};

}  // namespace velto::ask::views::testing
