#include "ui/settings/AccountSettingsStandIns.h"

#include "accounts/AccountPlatform.h"
#include "api/APIError.h"

#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace velto::ui::settings {

QCoro::Task<void> MemoryAccountSettings::wait() {
    if (hold) co_await qCoro(this, &MemoryAccountSettings::released);
}

QCoro::Task<void> MemoryAccountSettings::signOut() {
    ++signOuts;
    QPointer<MemoryAccountSettings> self(this);
    auto held = wait();
    co_await held;
    if (self) self->setUser(std::nullopt);
}

QCoro::Task<void> MemoryAccountSettings::signOutAll() {
    ++signOutAlls;
    QPointer<MemoryAccountSettings> self(this);
    auto held = wait();
    co_await held;
    if (!self) co_return;
    self->setOtherAccounts({});
    self->setUser(std::nullopt);
}

QCoro::Task<void> MemoryAccountSettings::deleteAccount() {
    ++deletions;
    QPointer<MemoryAccountSettings> self(this);
    auto held = wait();
    co_await held;
    if (!self) co_return;
    if (self->deleteFailure) throw api::APIError::server(400, *self->deleteFailure);
    self->setUser(std::nullopt);
}

QCoro::Task<void> MemoryAccountSettings::updateName(QString firstName, QString lastName) {
    renames.emplace_back(firstName, lastName);
    QPointer<MemoryAccountSettings> self(this);
    auto held = wait();
    co_await held;
    if (!self) co_return;
    if (self->nameFailure) throw api::APIError::server(400, *self->nameFailure);
    if (auto user = self->user_) {
        user->firstName = firstName;
        user->lastName = lastName;
        self->setUser(user);
    }
}

QCoro::Task<void> MemoryAccountSettings::removeOtherAccount(QString userId) {
    removed.push_back(userId);
    auto list = others_;
    std::erase_if(list, [&](const accounts::OtherAccount& a) { return a.userId == userId; });
    if (list != others_) setOtherAccounts(std::move(list));
    co_return;
}

QCoro::Task<void> MemoryAccountSettings::checkOtherAccounts() {
    ++checks;
    co_return;
}

QCoro::Task<std::vector<accounts::model::Passkey::Summary>> MemoryAccountSettings::passkeys() {
    ++loads;
    QPointer<MemoryAccountSettings> self(this);
    auto held = wait();
    co_await held;
    if (!self) throw api::APIError::server(400, QStringLiteral("gone"));
    if (self->loadFailure) throw api::APIError::server(400, *self->loadFailure);
    // Returned from a local: GCC 12 mis-copies a member named directly in co_return.
    std::vector<accounts::model::Passkey::Summary> copy = self->passkeyList;
    co_return copy;
}

QCoro::Task<void> MemoryAccountSettings::registerPasskey() {
    ++registrations;
    QPointer<MemoryAccountSettings> self(this);
    auto held = wait();
    co_await held;
    if (!self) co_return;
    if (self->registerCancels) throw accounts::SignInCancelled();
    if (self->registerFailure) throw api::APIError::server(400, *self->registerFailure);
    accounts::model::Passkey::Summary made;
    made.id = QStringLiteral("pk-%1").arg(self->passkeyList.size() + 1);
    made.name = QStringLiteral("Velto on this computer");
    made.deviceType = QStringLiteral("single_device");
    made.createdAt = QDateTime::currentDateTimeUtc();
    self->passkeyList.push_back(made);
}

}  // namespace velto::ui::settings
