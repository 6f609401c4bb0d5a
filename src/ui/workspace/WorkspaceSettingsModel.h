#pragma once
// The workspace settings page: the current workspace, the account's other workspaces and the switch
// to one of them, the team's members ten at a time with their search, and the user's own role. The
// page's working state lives here; everything it shows comes from the account store and the
// service, and answers that arrive for a workspace or a search that is no longer current are
// dropped. Loads run while the page is shown (appear/disappear). Main thread only.
#include "accounts/AccountStore.h"
#include "api/OrganizationRecords.h"
#include "core/Clock.h"
#include "core/Generation.h"
#include "ui/shell/SidebarPorts.h"
#include "ui/workspace/WorkspaceOwnershipModel.h"
#include "ui/workspace/WorkspaceSheets.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
#include <functional>
#include <map>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::ui::workspace {

class WorkspaceSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool hasOrganization READ hasOrganization NOTIFY accountChanged)
    Q_PROPERTY(QString organizationId READ organizationId NOTIFY accountChanged)
    Q_PROPERTY(QString organizationName READ organizationName NOTIFY accountChanged)
    Q_PROPERTY(bool isPersonal READ isPersonal NOTIFY accountChanged)
    Q_PROPERTY(bool isTeam READ isTeam NOTIFY accountChanged)
    Q_PROPERTY(bool canRename READ canRename NOTIFY accountChanged)
    Q_PROPERTY(bool canViewMembers READ canViewMembers NOTIFY accountChanged)
    Q_PROPERTY(bool canInvite READ canInvite NOTIFY accountChanged)
    Q_PROPERTY(QString myRole READ myRoleText NOTIFY changed)
    Q_PROPERTY(QVariantList otherWorkspaces READ otherWorkspacesList NOTIFY changed)
    Q_PROPERTY(QString switching READ switchingText NOTIFY changed)
    Q_PROPERTY(QString switchFailure READ switchFailureText NOTIFY changed)
    Q_PROPERTY(QString workspaceListFailure READ workspaceListFailureText NOTIFY changed)
    Q_PROPERTY(bool loadingWorkspaces READ loadingWorkspaces NOTIFY changed)
    Q_PROPERTY(bool meetingInProgress READ meetingInProgress NOTIFY recorderChanged)
    Q_PROPERTY(QVariantList visibleMembers READ visibleMembersList NOTIFY changed)
    Q_PROPERTY(QString membersFailure READ membersFailureText NOTIFY changed)
    Q_PROPERTY(bool loadingMembers READ loadingMembers NOTIFY changed)
    Q_PROPERTY(bool showsMoreButton READ showsMoreButton NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString invitationSent READ invitationSentText NOTIFY changed)
    Q_PROPERTY(QString invitationNotice READ invitationNotice NOTIFY changed)
    Q_PROPERTY(velto::ui::workspace::WorkspaceRenameModel* renameSheet READ renameSheet NOTIFY changed)
    Q_PROPERTY(velto::ui::workspace::WorkspaceInviteModel* inviteSheet READ inviteSheet NOTIFY changed)
    Q_PROPERTY(bool renaming READ renaming WRITE setRenaming NOTIFY changed)
    Q_PROPERTY(bool inviting READ inviting WRITE setInviting NOTIFY changed)

public:
    static constexpr int kPageSize = 50;
    static constexpr int kStep = 10;
    static constexpr std::chrono::milliseconds kSearchQuiet{250};
    using WaitingCounts = std::function<std::map<QString, int>()>;

    WorkspaceSettingsModel(accounts::AccountStore& store, ui::shell::CaptureRecorder* recorder, WaitingCounts waiting,
                           core::Clock* clock = nullptr, QObject* parent = nullptr);

    // The first user-perceived character of the name, upper-cased; empty for an empty name.
    static QString initialOf(const QString& name);

    [[nodiscard]] std::optional<accounts::model::AccountState::Organization> organization() const;
    [[nodiscard]] bool hasOrganization() const { return organization().has_value(); }
    [[nodiscard]] QString organizationId() const;
    [[nodiscard]] QString organizationName() const;
    [[nodiscard]] bool isPersonal() const;
    [[nodiscard]] bool isTeam() const;
    [[nodiscard]] bool canRename() const { return store_.can(QStringLiteral("organization.update")); }
    [[nodiscard]] bool canViewMembers() const { return store_.grants(QStringLiteral("members.view")); }
    [[nodiscard]] bool canInvite() const;

    [[nodiscard]] const std::optional<QString>& myRole() const { return myRole_; }
    [[nodiscard]] QString myRoleText() const { return myRole_.value_or(QString()); }
    [[nodiscard]] const std::vector<api::WorkspaceSummary>& workspaceList() const { return workspaceList_; }
    [[nodiscard]] std::vector<api::WorkspaceSummary> otherWorkspaces() const;
    [[nodiscard]] QVariantList otherWorkspacesList() const;
    [[nodiscard]] const std::map<QString, int>& waiting() const { return waiting_; }
    [[nodiscard]] const std::optional<QString>& switching() const { return switching_; }
    [[nodiscard]] QString switchingText() const { return switching_.value_or(QString()); }
    [[nodiscard]] QString switchFailureText() const { return switchFailure_.value_or(QString()); }
    [[nodiscard]] const std::optional<QString>& workspaceListFailure() const { return workspaceListFailure_; }
    [[nodiscard]] QString workspaceListFailureText() const { return workspaceListFailure_.value_or(QString()); }
    [[nodiscard]] bool loadingWorkspaces() const { return loadingWorkspaces_; }
    [[nodiscard]] bool meetingInProgress() const { return recorder_ && recorder_->isBusy(); }

    [[nodiscard]] const std::vector<api::WorkspaceSettingsMember>& members() const { return members_; }
    [[nodiscard]] QVariantList visibleMembersList() const;
    [[nodiscard]] int visibleMemberCount() const { return visibleMemberCount_; }
    [[nodiscard]] const std::optional<QString>& membersFailure() const { return membersFailure_; }
    [[nodiscard]] QString membersFailureText() const { return membersFailure_.value_or(QString()); }
    [[nodiscard]] bool loadingMembers() const { return loadingMembers_; }
    [[nodiscard]] bool canLoadMore() const { return canLoadMore_; }
    [[nodiscard]] int memberPage() const { return memberPage_; }
    [[nodiscard]] bool showsMoreButton() const;
    [[nodiscard]] QString query() const { return query_; }
    void setQuery(const QString& text);
    [[nodiscard]] QString invitationSentText() const { return invitationSent_.value_or(QString()); }
    // What the members section says of the last invitation sent.
    [[nodiscard]] QString invitationNotice() const;
    // The sheets, made fresh for the current workspace each time they show; none while closed.
    [[nodiscard]] WorkspaceRenameModel* renameSheet() const { return renameSheet_; }
    [[nodiscard]] WorkspaceInviteModel* inviteSheet() const { return inviteSheet_; }
    [[nodiscard]] bool renaming() const { return renaming_; }
    void setRenaming(bool value);
    [[nodiscard]] bool inviting() const { return inviting_; }
    void setInviting(bool value);

    // The page came on screen / left it: the keyed loads start, or are cancelled.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    [[nodiscard]] bool shown() const { return shown_; }

    Q_INVOKABLE void retryWorkspaceList();
    Q_INVOKABLE void switchTo(const QString& workspaceId);
    Q_INVOKABLE void showMoreMembers();
    Q_INVOKABLE void retryMembers();
    Q_INVOKABLE void noteInvitationSent(const QString& address);
    void resetMembers();

    QCoro::Task<void> loadWorkspaceList(std::optional<core::Generation::Token> task = std::nullopt);
    QCoro::Task<void> switchToWorkspace(api::WorkspaceSummary workspace);
    QCoro::Task<void> loadMembers(bool more, std::optional<core::Generation::Token> task = std::nullopt);
    QCoro::Task<void> loadMyRole(core::Generation::Token task);

signals:
    void accountChanged();
    void recorderChanged();
    void changed();

private:
    void accountStateChanged();
    void startWorkspaceTask();
    void startRoleTask();
    void startMemberTask();
    void finishMemberRequest(const std::optional<QString>& workspaceId, const QString& query, const QUuid& request);
    [[nodiscard]] std::optional<QString> currentId() const;
    static QCoro::Task<void> runWorkspaceTask(QPointer<WorkspaceSettingsModel> self, core::Generation::Token task);
    static QCoro::Task<void> runMemberTask(QPointer<WorkspaceSettingsModel> self, core::Generation::Token task);
    static QCoro::Task<void> runDetached(QCoro::Task<void> task);

    accounts::AccountStore& store_;
    QPointer<ui::shell::CaptureRecorder> recorder_;
    WaitingCounts waitingCounts_;
    core::Clock* clock_;
    bool shown_ = false;
    // The last values the change handlers saw.
    std::optional<accounts::model::AccountState> seenState_;
    core::Generation workspaceTask_, roleTask_, memberTask_;

    std::optional<QString> switching_, switchFailure_;
    std::vector<api::WorkspaceSummary> workspaceList_;
    std::optional<QString> workspaceListFailure_;
    bool loadingWorkspaces_ = false;
    std::map<QString, int> waiting_;
    std::optional<QString> myRole_;
    bool renaming_ = false, inviting_ = false;
    QPointer<WorkspaceRenameModel> renameSheet_;
    QPointer<WorkspaceInviteModel> inviteSheet_;
    std::optional<QString> invitationSent_;
    std::vector<api::WorkspaceSettingsMember> members_;
    std::optional<QString> membersFailure_;
    bool loadingMembers_ = false;
    QString query_;
    int memberPage_ = 1;
    bool canLoadMore_ = false;
    int visibleMemberCount_ = kStep;
    std::optional<QString> loadedMemberQuery_, loadedMemberWorkspaceId_;
    QUuid memberRequestId_ = QUuid::createUuid(), roleRequestId_ = QUuid::createUuid();
};

// Where the workspace settings page finds its model: the application sets it, previews and view
// tests set theirs.
class WorkspaceSettingsEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(velto::ui::workspace::WorkspaceSettingsModel* page READ page NOTIFY pageChanged)
    Q_PROPERTY(velto::ui::workspace::WorkspaceOwnershipModel* ownership READ ownership NOTIFY pageChanged)
public:
    static WorkspaceSettingsEnvironment* create(QQmlEngine*, QJSEngine*);
    static WorkspaceSettingsEnvironment& shared();
    [[nodiscard]] WorkspaceSettingsModel* page() const { return page_; }
    void setPage(WorkspaceSettingsModel* page);
    [[nodiscard]] WorkspaceOwnershipModel* ownership() const { return ownership_; }
    void setOwnership(WorkspaceOwnershipModel* ownership);
    Q_INVOKABLE static QString initialOf(const QString& name) { return WorkspaceSettingsModel::initialOf(name); }
signals:
    void pageChanged();
private:
    explicit WorkspaceSettingsEnvironment(QObject* parent = nullptr) : QObject(parent) {}
    QPointer<WorkspaceSettingsModel> page_;
    QPointer<WorkspaceOwnershipModel> ownership_;
};

}  // namespace velto::ui::workspace
