#include "ui/settings/AccountSettingsPreviewFixture.h"

namespace velto::ui::settings {

AccountSettingsFixture::AccountSettingsFixture(QObject* parent) : QObject(parent) {
    accounts::model::AccountState::User ada;
    ada.id = QStringLiteral("usr_ada");
    ada.firstName = QStringLiteral("Ada");
    ada.lastName = QStringLiteral("Lovelace");
    ada.email = QStringLiteral("ada@velto.test");
    port_.setUser(ada);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    accounts::model::Passkey::Summary synced;
    synced.id = QStringLiteral("pk-synced");
    synced.name = QStringLiteral("Velto on Ada's laptop");
    synced.deviceType = QStringLiteral("multi_device");
    synced.lastUsedAt = now.addSecs(-3600);
    synced.createdAt = now.addDays(-30);
    accounts::model::Passkey::Summary local;
    local.id = QStringLiteral("pk-device");
    local.name = QStringLiteral("Security key");
    local.deviceType = QStringLiteral("single_device");
    local.createdAt = now.addDays(-3);
    port_.passkeyList = {synced, local};
    model_ = std::make_unique<AccountSettingsModel>(port_, &recorder_);
}

AccountSettingsFixture::~AccountSettingsFixture() {
    if (AccountSettingsEnvironment::shared().account() == model_.get()) AccountSettingsEnvironment::shared().setAccount(nullptr);
}

void AccountSettingsFixture::install() { AccountSettingsEnvironment::shared().setAccount(model_.get()); }

void AccountSettingsFixture::parkTwo() {
    accounts::OtherAccount grace;
    grace.userId = QStringLiteral("usr_grace");
    grace.email = QStringLiteral("grace@navy.test");
    grace.displayName = QStringLiteral("Grace Hopper");
    grace.needsSignIn = true;
    accounts::OtherAccount katherine;
    katherine.userId = QStringLiteral("usr_katherine");
    katherine.email = QStringLiteral("katherine@nasa.test");
    katherine.displayName = QStringLiteral("Katherine Johnson");
    port_.setOtherAccounts({grace, katherine});
}

void AccountSettingsFixture::setRecorder(const QString& state) {
    using State = ui::shell::CaptureRecorder::State;
    State next = State::idle;
    if (state == QLatin1String("preparing")) next = State::preparing;
    else if (state == QLatin1String("recording")) next = State::recording;
    else if (state == QLatin1String("finishing")) next = State::finishing;
    else if (state == QLatin1String("failed")) next = State::failed;
    recorder_.set(next);
}

QStringList AccountSettingsFixture::added() const {
    QStringList out;
    for (const auto& email : port_.added) out << email.value_or(QString());
    return out;
}

QStringList AccountSettingsFixture::removed() const {
    QStringList out;
    for (const auto& id : port_.removed) out << id;
    return out;
}

QStringList AccountSettingsFixture::lastRename() const {
    if (port_.renames.empty()) return {};
    return {port_.renames.back().first, port_.renames.back().second};
}

}  // namespace velto::ui::settings
