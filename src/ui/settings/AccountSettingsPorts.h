#pragma once
// What the account settings page reads and asks of the account store, as one small interface:
// the signed-in user, the other signed-in accounts, the session and account operations, and the
// passkeys. StoreAccountSettings serves the application over the account store;
// MemoryAccountSettings (AccountSettingsStandIns.h) serves previews and tests. Main thread.
#include "accounts/AccountStore.h"
#include "accounts/model/Passkey.h"

#include <QObject>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::ui::settings {

class AccountSettingsPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The signed-in user; none while nobody is signed in.
    [[nodiscard]] virtual std::optional<accounts::model::AccountState::User> user() const = 0;
    [[nodiscard]] virtual std::vector<accounts::OtherAccount> otherAccounts() const = 0;
    // A passkey can be made on this computer.
    [[nodiscard]] virtual bool passkeysAvailable() const = 0;
    // Neither fails.
    virtual QCoro::Task<void> signOut() = 0;
    virtual QCoro::Task<void> signOutAll() = 0;
    // Each raises the service's error and changes nothing then.
    virtual QCoro::Task<void> deleteAccount() = 0;
    virtual QCoro::Task<void> updateName(QString firstName, QString lastName) = 0;
    // Parks the current account and hands over to the sign-in screens, starting with the e-mail.
    virtual void startAddingAccount(std::optional<QString> email) = 0;
    // Neither fails.
    virtual QCoro::Task<void> removeOtherAccount(QString userId) = 0;
    virtual QCoro::Task<void> checkOtherAccounts() = 0;
    // The account's passkeys in the service's order; raises the client's errors.
    virtual QCoro::Task<std::vector<accounts::model::Passkey::Summary>> passkeys() = 0;
    // Makes a passkey here and stores it on the service; SignInCancelled when the person cancels.
    virtual QCoro::Task<void> registerPasskey() = 0;
signals:
    void userChanged();
    void otherAccountsChanged();
};

class StoreAccountSettings : public AccountSettingsPort {
    Q_OBJECT
public:
    explicit StoreAccountSettings(accounts::AccountStore& store, QObject* parent = nullptr);
    std::optional<accounts::model::AccountState::User> user() const override;
    std::vector<accounts::OtherAccount> otherAccounts() const override { return store_.otherAccounts(); }
    bool passkeysAvailable() const override { return store_.passkeysAvailable(); }
    QCoro::Task<void> signOut() override;
    QCoro::Task<void> signOutAll() override;
    QCoro::Task<void> deleteAccount() override;
    QCoro::Task<void> updateName(QString firstName, QString lastName) override;
    void startAddingAccount(std::optional<QString> email) override { store_.startAddingAccount(std::move(email)); }
    QCoro::Task<void> removeOtherAccount(QString userId) override;
    QCoro::Task<void> checkOtherAccounts() override;
    QCoro::Task<std::vector<accounts::model::Passkey::Summary>> passkeys() override;
    QCoro::Task<void> registerPasskey() override;

private:
    accounts::AccountStore& store_;
};

}  // namespace velto::ui::settings
