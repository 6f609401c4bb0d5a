#include "workspace/WorkspaceDirectory.h"

#include "accounts/AccountStore.h"
#include "api/APIError.h"
#include "api/FolderClient.h"
#include "api/WorkspaceClient.h"

namespace velto::workspace {

namespace {

// The account's client now, through the area of the call; a call reads nothing of the directory
// after its first wait.
template <class Area>
Area& signedIn(accounts::AccountStore& store) {
    auto* client = store.service().client();
    if (!client) throw api::APIError::unauthorized();
    return *api::areaOf<Area>(client);
}

}  // namespace

bool WorkspaceDirectory::connected() const { return store_.service().client() != nullptr; }

QCoro::Task<std::vector<api::WorkspaceSummary>> WorkspaceDirectory::workspaces() const {
    auto request = signedIn<api::WorkspaceClient>(store_).workspaces();
    co_return co_await request;
}

QCoro::Task<std::vector<api::WorkspaceSettingsMember>> WorkspaceDirectory::members(int page, QString query) const {
    auto request = signedIn<api::WorkspaceClient>(store_).workspaceMembers(page, query);
    co_return co_await request;
}

QCoro::Task<std::vector<api::WorkspaceSettingsRole>> WorkspaceDirectory::roles() const {
    auto request = signedIn<api::WorkspaceClient>(store_).workspaceRoles();
    co_return co_await request;
}

QCoro::Task<void> WorkspaceDirectory::invite(QString email, QString firstName, QString lastName, QString roleId) const {
    auto request = signedIn<api::WorkspaceClient>(store_).inviteToWorkspace(email, firstName, lastName, roleId);
    co_await request;
}

QCoro::Task<void> WorkspaceDirectory::rename(QString name) const {
    auto request = signedIn<api::WorkspaceClient>(store_).renameWorkspace(name);
    co_await request;
}

QCoro::Task<std::vector<api::OrganizationMember>> WorkspaceDirectory::searchMembers(QString query) const {
    auto request = signedIn<api::FolderClient>(store_).searchOrganizationMembers(query);
    co_return co_await request;
}

}  // namespace velto::workspace
