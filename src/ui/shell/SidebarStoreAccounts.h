#pragma once
// The sidebar's accounts over the application's account store.
#include "ui/shell/SidebarPorts.h"

namespace velto::ui::shell {

class SidebarStoreAccounts : public SidebarAccounts {
    Q_OBJECT
public:
    explicit SidebarStoreAccounts(accounts::AccountStore& store, QObject* parent = nullptr);
    std::optional<accounts::model::AccountState> state() const override { return store_.state(); }
    bool can(const QString& capability) const override { return store_.can(capability); }
    std::vector<WorkspaceSummary> workspaces() const override { return store_.workspaces(); }
    std::vector<OtherAccount> otherAccounts() const override { return store_.otherAccounts(); }
    QCoro::Task<void> loadWorkspaces() override;
    // Asks which parked sessions still hold and what workspaces they have.
    QCoro::Task<void> refreshOtherAccounts() override;
    QCoro::Task<void> switchWorkspace(QString workspaceId) override;
    QCoro::Task<void> switchTo(QString userId, QString workspaceId) override;
    void startAddingAccount(std::optional<QString> email) override { store_.startAddingAccount(std::move(email)); }

private:
    accounts::AccountStore& store_;
};

}  // namespace velto::ui::shell
