#pragma once
// The general and help pages' rows over in-memory models (registered into Velto.Settings as
// SettingsRowsFixture by the fixture setup, which also installs one for the pictures): a login
// item over the fake service, the account's language in memory, and an updater that can check.
#include "platform/loginitem/FakeLoginItemService.h"
#include "core/Preferences.h"
#include "ui/settings/SettingsRowsEnvironment.h"
#include "ui/settings/SettingsRowsStandIns.h"

#include <QObject>
#include <memory>

namespace velto::settings {

class SettingsRowsFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(velto::settings::LoginItem* loginItem READ loginItem CONSTANT)
public:
    explicit SettingsRowsFixture(QObject* parent = nullptr);
    ~SettingsRowsFixture() override;

    LoginItem* loginItem() const { return loginItem_.get(); }
    Q_INVOKABLE int registrations() const { return service_.registrations; }
    Q_INVOKABLE int removals() const { return service_.removals; }
    Q_INVOKABLE int updateChecks() const { return updateChecks_; }
    Q_INVOKABLE int languageCalls() const { return language_.calls; }

    // Makes these the models the rows find; `withUpdater` false leaves the updater out.
    Q_INVOKABLE void install(bool withUpdater = true);
    // The account's stored value; an empty text for none.
    Q_INVOKABLE void setLocale(const QString& value);
    Q_INVOKABLE QString locale() const { return language_.locale().value_or(QString()); }
    Q_INVOKABLE void holdLanguageChanges(bool holds) { language_.holds = holds; }
    Q_INVOKABLE void failLanguageChanges(bool fails) { language_.fails = fails; }
    Q_INVOKABLE void releaseLanguageChanges() { language_.release(); }
    // The desktop's status of the login item: "enabled", "requiresApproval", "notFound" or "notRegistered".
    Q_INVOKABLE void setLoginStatus(const QString& status);
    Q_INVOKABLE void failLoginChanges(const QString& message);
    Q_INVOKABLE void setCanCheck(bool value);

private:
    platform::FakeLoginItemService service_;
    Preferences defaults_;
    std::unique_ptr<LoginItem> loginItem_;
    MemoryAccountLanguage language_;
    bool canCheck_ = true;
    int updateChecks_ = 0;
    SettingsUpdater updater_;
};

}  // namespace velto::settings
