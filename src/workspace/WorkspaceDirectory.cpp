#include "workspace/WorkspaceDirectory.h"

#include "accounts/AccountStore.h"
#include "api/APIError.h"
#include "api/VeltoClient.h"

namespace velto::workspace {

namespace {

// The account's client now; a call reads nothing of the directory after its first wait.
api::VeltoClient& signedIn(accounts::AccountStore& store) {
    auto* client = store.service().client();
    if (!client) throw api::APIError::unauthorized();
    return *client;
}

}  // namespace

bool WorkspaceDirectory::connected() const { return store_.service().client() != nullptr; }

QCoro::Task<std::vector<api::WorkspaceSummary>> WorkspaceDirectory::workspaces() const {
    auto request = signedIn(store_).workspaces();
    co_return co_await request;
}

QCoro::Task<std::vector<api::WorkspaceSettingsMember>> WorkspaceDirectory::members(int page, QString query) const {
    auto request = signedIn(store_).workspaceMembers(page, query);
    co_return co_await request;
}

QCoro::Task<std::vector<api::WorkspaceSettingsRole>> WorkspaceDirectory::roles() const {
    auto request = signedIn(store_).workspaceRoles();
    co_return co_await request;
}

QCoro::Task<void> WorkspaceDirectory::invite(QString email, QString firstName, QString lastName, QString roleId) const {
    auto request = signedIn(store_).inviteToWorkspace(email, firstName, lastName, roleId);
    co_await request;
}

QCoro::Task<void> WorkspaceDirectory::rename(QString name) const {
    auto request = signedIn(store_).renameWorkspace(name);
    co_await request;
}

QCoro::Task<std::vector<api::OrganizationMember>> WorkspaceDirectory::searchMembers(QString query) const {
    auto request = signedIn(store_).searchOrganizationMembers(query);
    co_return co_await request;
}

}  // namespace velto::workspace
