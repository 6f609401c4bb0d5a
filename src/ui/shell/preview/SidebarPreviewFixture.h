#pragma once
// A sidebar over in-memory models with its own shell controller, for previews and view tests
// (registered into Velto.Shell as SidebarFixture by the fixture setup).
#include "core/Preferences.h"
#include "ui/shell/ShellStandIns.h"
#include "ui/shell/preview/SidebarStage.h"

#include <QObject>

namespace velto::ui::shell {

class SidebarFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(velto::ui::shell::ShellController* controller READ controller CONSTANT)
    Q_PROPERTY(velto::ui::shell::SidebarModel* sidebar READ sidebar CONSTANT)
public:
    explicit SidebarFixture(QObject* parent = nullptr);
    ShellController* controller() const { return controller_; }
    SidebarModel* sidebar() const { return stage_.sidebar.get(); }

    // state: "idle", "preparing", "recording", "finishing" or "failed"; kind "meeting" or "voiceNote".
    Q_INVOKABLE void setRecorder(const QString& state, const QString& kind, bool paused, bool preparing);
    Q_INVOKABLE void setStartedSecondsAgo(int seconds);
    Q_INVOKABLE void setCollapsed(bool collapsed);
    Q_INVOKABLE void grant(const QStringList& capabilities) { stage_.grant(capabilities); }
    // Signs in with a name and an organisation (an empty kind: no organisation).
    Q_INVOKABLE void signIn(const QString& first, const QString& last, const QString& organization, const QString& kind);
    Q_INVOKABLE void signOut() { stage_.accounts.setState(std::nullopt); }
    Q_INVOKABLE void clearWorkspaces() { stage_.accounts.setWorkspaces({}); }
    // The workspaces that loading fills in.
    Q_INVOKABLE void setLoadableWorkspaces(const QStringList& names);
    Q_INVOKABLE void addOtherAccount(const QString& userId, const QString& email, const QString& workspaceId,
                                     const QString& workspaceName, bool needsSignIn);
    Q_INVOKABLE void failSwitches(const QString& message) { stage_.accounts.failWith = message; }
    Q_INVOKABLE void holdSwitches(bool hold) { stage_.accounts.hold = hold; }
    Q_INVOKABLE void releaseSwitches() { stage_.accounts.release(); }
    Q_INVOKABLE QStringList switches() const;
    Q_INVOKABLE QStringList addedAccounts() const;
    Q_INVOKABLE int refreshes() const { return stage_.accounts.refreshes; }
    Q_INVOKABLE int loads() const { return stage_.accounts.loads; }
    Q_INVOKABLE int presentIfCapturingCalls() const { return stage_.workspace.presentIfCapturingCalls; }
    Q_INVOKABLE void openFolder(const QString& id) { controller_->router()->openFolder(id); }

private:
    Preferences preferences_;
    MemoryAccount account_;
    MemoryLibrary library_;
    MemoryAskDock asks_;
    MemoryFolderStore folders_;
    MemoryWorkspaceMeetings meetings_;
    MemoryMeetingWorkspace meetingWorkspace_;
    ShellController* controller_ = nullptr;
    SidebarStage stage_;
};

}  // namespace velto::ui::shell
