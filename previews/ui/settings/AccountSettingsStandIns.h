#pragma once
// The account store's operations in memory, for previews and tests: each operation can be held
// until release() and can fail with a given text; what was asked is counted.
#include "ui/settings/AccountSettingsPorts.h"

namespace velto::ui::settings {

class MemoryAccountSettings : public AccountSettingsPort {
    Q_OBJECT
public:
    using AccountSettingsPort::AccountSettingsPort;
    std::optional<accounts::model::AccountState::User> user() const override { return user_; }
    std::vector<accounts::OtherAccount> otherAccounts() const override { return others_; }
    bool passkeysAvailable() const override { return canMakePasskeys; }
    QCoro::Task<void> signOut() override;
    QCoro::Task<void> signOutAll() override;
    QCoro::Task<void> deleteAccount() override;
    QCoro::Task<void> updateName(QString firstName, QString lastName) override;
    void startAddingAccount(std::optional<QString> email) override { added.push_back(email); }
    QCoro::Task<void> removeOtherAccount(QString userId) override;
    QCoro::Task<void> checkOtherAccounts() override;
    QCoro::Task<std::vector<accounts::model::Passkey::Summary>> passkeys() override;
    QCoro::Task<void> registerPasskey() override;

    void setUser(std::optional<accounts::model::AccountState::User> user) {
        user_ = std::move(user);
        emit userChanged();
    }
    void setOtherAccounts(std::vector<accounts::OtherAccount> list) {
        others_ = std::move(list);
        emit otherAccountsChanged();
    }

    // Operations wait for release() while held.
    bool hold = false;
    void release() { emit released(); }
    // The next deletion, rename, passkey load or registration fails as a refused service call
    // with this message.
    std::optional<QString> deleteFailure, nameFailure, loadFailure, registerFailure;
    bool registerCancels = false;
    bool canMakePasskeys = true;
    std::vector<accounts::model::Passkey::Summary> passkeyList;
    std::vector<std::optional<QString>> added;
    std::vector<QString> removed;
    std::vector<std::pair<QString, QString>> renames;
    int signOuts = 0, signOutAlls = 0, deletions = 0, checks = 0, loads = 0, registrations = 0;

signals:
    void released();

private:
    QCoro::Task<void> wait();
    std::optional<accounts::model::AccountState::User> user_;
    std::vector<accounts::OtherAccount> others_;
};

}  // namespace velto::ui::settings
