#pragma once
// The shell over in-memory models, for previews and view tests (ShellFixture of
// Velto.Shell.Previews).
#include "core/Preferences.h"
#include "ui/shell/ShellController.h"
#include "ui/shell/ShellStandIns.h"
#include "ui/shell/SidebarStage.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::shell {

class ShellFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::shell::ShellController* controller READ controller CONSTANT)
public:
    explicit ShellFixture(QObject* parent = nullptr);
    ShellController* controller() const { return controller_; }
    // Grants the account exactly these capabilities.
    Q_INVOKABLE void grant(const QStringList& capabilities) {
        account_.setCapabilities(capabilities);
        sidebar_.grant(capabilities);
    }
    // Stores a meeting; yields its local id.
    Q_INVOKABLE QString addMeeting(const QString& title, const QString& remoteId);
    Q_INVOKABLE void addFolder(const QString& id, const QString& name);
    // The folder store offers to follow a series into a folder.
    Q_INVOKABLE void askToFollow(const QString& folderName, const QString& meetingTitle) {
        folders_.setFollowQuestion(FollowQuestion{QStringLiteral("f-follow"), folderName, meetingTitle, QStringLiteral("series")});
    }
    Q_INVOKABLE bool hasFollowQuestion() const { return folders_.followQuestion().has_value(); }
    // The sidebar's models.
    SidebarStage& sidebarStage() { return sidebar_; }

private:
    core::Preferences preferences_;
    MemoryAccount account_;
    MemoryLibrary library_;
    MemoryAskDock asks_;
    MemoryFolderStore folders_;
    MemoryWorkspaceMeetings workspace_;
    MemoryMeetingWorkspace meetingWorkspace_;
    ShellController* controller_ = nullptr;
    SidebarStage sidebar_;
    QHash<QString, QString> folderNames_;
};

}  // namespace velto::ui::shell
