#pragma once
// A sidebar over in-memory models with a shell of its own, for previews and view tests
// (SidebarFixture of Velto.Shell.Previews).
#include "ui/shell/ShellPreviewFixture.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::shell {

class SidebarFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::shell::ShellController* controller READ controller CONSTANT)
    Q_PROPERTY(velto::ui::shell::SidebarModel* sidebar READ sidebar CONSTANT)
public:
    explicit SidebarFixture(QObject* parent = nullptr) : QObject(parent) {}
    ShellController* controller() const { return shell_.controller(); }
    SidebarModel* sidebar() { return stage().sidebar.get(); }

    // state: "idle", "preparing", "recording", "finishing" or "failed"; kind "meeting" or "voiceNote".
    Q_INVOKABLE void setRecorder(const QString& state, const QString& kind, bool paused, bool preparing);
    Q_INVOKABLE void setStartedSecondsAgo(int seconds);
    Q_INVOKABLE void setCollapsed(bool collapsed);
    Q_INVOKABLE void grant(const QStringList& capabilities) { stage().grant(capabilities); }
    // Signs in with a name and an organisation (an empty kind: no organisation).
    Q_INVOKABLE void signIn(const QString& first, const QString& last, const QString& organization, const QString& kind);
    Q_INVOKABLE void signOut() { stage().accounts.setState(std::nullopt); }
    Q_INVOKABLE void addOtherAccount(const QString& userId, const QString& email, const QString& workspaceId,
                                     const QString& workspaceName, bool needsSignIn);
    Q_INVOKABLE void failSwitches(const QString& message) { stage().accounts.failWith = message; }
    Q_INVOKABLE void holdSwitches(bool hold) { stage().accounts.hold = hold; }
    Q_INVOKABLE void releaseSwitches() { stage().accounts.release(); }
    Q_INVOKABLE QStringList switches() { return toList(stage().accounts.switches); }
    Q_INVOKABLE QStringList addedAccounts() { return toList(stage().accounts.added); }
    Q_INVOKABLE int refreshes() { return stage().accounts.refreshes; }
    Q_INVOKABLE void openFolder(const QString& id) { controller()->router()->openFolder(id); }

private:
    SidebarStage& stage() { return shell_.sidebarStage(); }
    static QStringList toList(const std::vector<QString>& list) { return QStringList(list.begin(), list.end()); }
    ShellFixture shell_;
};

}  // namespace velto::ui::shell
