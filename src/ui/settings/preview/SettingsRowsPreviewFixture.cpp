#include "ui/settings/preview/SettingsRowsPreviewFixture.h"

#include "ui/QmlFixtures.h"
#include "ui/settings/SettingsEnvironment.h"

namespace velto::settings {

SettingsRowsFixture::SettingsRowsFixture(QObject* parent)
    : QObject(parent),
      updater_({[this] { return canCheck_; }, [this] { ++updateChecks_; }}) {
    loginItem_ = std::make_unique<LoginItem>(service_, defaults_, QStringLiteral("/usr/bin/velto"));
}

SettingsRowsFixture::~SettingsRowsFixture() {
    auto& env = SettingsRowsEnvironment::shared();
    if (env.loginItem() == loginItem_.get()) env.clear();
}

void SettingsRowsFixture::install(bool withUpdater) {
    auto& env = SettingsRowsEnvironment::shared();
    env.setLoginItem(loginItem_.get());
    env.setLanguage(&language_);
    env.setUpdater(withUpdater ? &updater_ : nullptr);
}

void SettingsRowsFixture::setLocale(const QString& value) {
    language_.setLocale(value.isEmpty() ? std::nullopt : std::optional<QString>(value));
}

void SettingsRowsFixture::setLoginStatus(const QString& status) {
    using S = platform::LoginItemStatus;
    service_.setStatus(status == QLatin1String("enabled")            ? S::enabled
                       : status == QLatin1String("requiresApproval") ? S::requiresApproval
                       : status == QLatin1String("notFound")         ? S::notFound
                                                                     : S::notRegistered);
}

void SettingsRowsFixture::failLoginChanges(const QString& message) {
    service_.failure = message.isEmpty() ? std::nullopt : std::optional<QString>(message);
}

void SettingsRowsFixture::setCanCheck(bool value) {
    canCheck_ = value;
    updater_.refresh();
}

}  // namespace velto::settings

VELTO_QML_FIXTURES(settingsRowsFixtures) {
    qmlRegisterType<velto::settings::SettingsRowsFixture>("Velto.Settings", 1, 0, "SettingsRowsFixture");
    // The pictures' rows: launch at login on, the account in English.
    static auto* pictures = [] {
        auto* fixture = new velto::settings::SettingsRowsFixture;
        fixture->setLoginStatus(QStringLiteral("enabled"));
        fixture->loginItem()->refreshLoginItemStatus();
        fixture->setLocale(QStringLiteral("en"));
        return fixture;
    }();
    if (!velto::settings::SettingsRowsEnvironment::shared().loginItem()) pictures->install();
    auto& settings = velto::settings::SettingsEnvironment::shared();
    if (settings.versionText().isEmpty()) settings.setVersionText(velto::settings::aboutVersionText());
}
