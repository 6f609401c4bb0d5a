#pragma once
// The signed-in account's workspaces as the service lists them: the workspaces to switch to, the
// current workspace's members (fifty a page, optionally searched) and roles, an invitation, the
// workspace's new name, and the members a new owner is picked from. Each call goes over the
// account's service connection as it is when the call starts; with nobody signed in it fails as
// unauthorized before anything is sent. Main thread only.
#include "api/FolderRecords.h"
#include "api/OrganizationRecords.h"

#include <QString>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::accounts {
class AccountStore;
}

namespace velto::workspace {

class WorkspaceDirectory {
public:
    explicit WorkspaceDirectory(accounts::AccountStore& store) : store_(store) {}

    [[nodiscard]] bool connected() const;

    QCoro::Task<std::vector<api::WorkspaceSummary>> workspaces() const;
    QCoro::Task<std::vector<api::WorkspaceSettingsMember>> members(int page, QString query) const;
    QCoro::Task<std::vector<api::WorkspaceSettingsRole>> roles() const;
    QCoro::Task<void> invite(QString email, QString firstName, QString lastName, QString roleId) const;
    QCoro::Task<void> rename(QString name) const;
    QCoro::Task<std::vector<api::OrganizationMember>> searchMembers(QString query) const;

private:
    accounts::AccountStore& store_;
};

}  // namespace velto::workspace
