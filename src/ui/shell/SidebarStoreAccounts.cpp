#include "ui/shell/SidebarStoreAccounts.h"

namespace velto::ui::shell {

SidebarStoreAccounts::SidebarStoreAccounts(accounts::AccountStore& store, QObject* parent)
    : SidebarAccounts(parent), store_(store) {
    connect(&store_, &accounts::AccountStore::statusChanged, this, &SidebarAccounts::stateChanged);
    connect(&store_, &accounts::AccountStore::workspacesChanged, this, &SidebarAccounts::workspacesChanged);
    connect(&store_, &accounts::AccountStore::otherAccountsChanged, this, &SidebarAccounts::otherAccountsChanged);
}

QCoro::Task<void> SidebarStoreAccounts::loadWorkspaces() {
    auto loading = store_.loadWorkspaces();
    co_await loading;
}

QCoro::Task<void> SidebarStoreAccounts::refreshOtherAccounts() {
    auto checking = store_.checkOtherAccounts();
    co_await checking;
}

QCoro::Task<void> SidebarStoreAccounts::switchWorkspace(QString workspaceId) {
    auto switching = store_.switchWorkspace(std::move(workspaceId));
    co_await switching;
}

QCoro::Task<void> SidebarStoreAccounts::switchTo(QString userId, QString workspaceId) {
    auto switching = store_.switchTo(std::move(userId), std::move(workspaceId));
    co_await switching;
}

}  // namespace velto::ui::shell
