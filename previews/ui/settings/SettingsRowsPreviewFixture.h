#pragma once
// The settings pages' rows over in-memory models (SettingsRowsFixture of Velto.Settings.Previews;
// the set-up SettingsRowsPictures.cpp installs one for the pictures, which is put back when
// another fixture goes): a login item over the fake service, the account's language in
// memory, and an updater that can check; and for the meetings, notes and privacy rows an account
// ("usr_preview" in "org_preview") whose assist settings read the organisation policy from their
// cache (no service answers them), a permission centre over fake probes, the call-detection
// preferences, the speech choice and an integrations catalogue in memory, all over the fixture's
// own preference store.
#include "accounts/AssistSettings.h"
#include "api/VeltoClient.h"
#include "core/Preferences.h"
#include "detection/CallDetectionPreferences.h"
#include "permissions/PermissionCenter.h"
#include "platform/loginitem/FakeLoginItemService.h"
#include "platform/system/FakePermissionProbes.h"
#include "ui/settings/SettingsRowsEnvironment.h"
#include "ui/settings/SettingsRowsStandIns.h"
#include "ui/settings/SettingsStandIns.h"

#include <QObject>
#include <memory>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::settings {

class SettingsRowsFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::settings::LoginItem* loginItem READ loginItem CONSTANT)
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

    // ---- The meeting rows.
    // The signed-in account ("" for nobody): its preferences and its cached policy are read again.
    Q_INVOKABLE void signIn(const QString& account);
    Q_INVOKABLE QString account() const { return account_; }
    // The organisation's policy as last known: "unknown" (none), "open" (everything allowed, with
    // a meeting-times notice), "local" (meetings kept on this computer, with the organisation's
    // message) or "blocked" (cloud meetings, notes, questions and live assist off, no messages).
    Q_INVOKABLE void usePolicy(const QString& name);
    // A policy fetch that fails (nothing answers at the client's address); the result arrives later.
    Q_INVOKABLE void failPolicyCheck();
    Q_INVOKABLE void setPreferredMode(const QString& mode);
    Q_INVOKABLE void setNotesAfterMeeting(bool on);
    Q_INVOKABLE void setUsesCloud(bool on);
    // "none", "working" (a calendar connected) or "reconnect" (its only connection needs reconnecting).
    Q_INVOKABLE void setCalendar(const QString& state);
    Q_INVOKABLE void setMayRecord(bool value);
    // "granted", "notAsked" or "denied"; `askable` false is a desktop that asks at each capture.
    Q_INVOKABLE void setScreenRecording(const QString& status, bool askable = true);
    Q_INVOKABLE int screenRequests() const { return probes_.screenCaptureRequests; }
    Q_INVOKABLE QStringList openedPanes() const { return probes_.openedPanes; }
    // What the signed-in account has stored under a key of its own (undefined when nothing).
    Q_INVOKABLE QVariant stored(const QString& key);
    // The device-wide record-audio preference.
    // A device preference's stored value; nothing while absent.
    Q_INVOKABLE QVariant devicePreference(const QString& key) const;
    Q_INVOKABLE bool recordsAudio() const;
    Q_INVOKABLE void setRecordsAudio(bool on);
    [[nodiscard]] accounts::AssistSettings& assist() { return *assist_; }

    // The fixture the pictures use, put back in the environment when another one goes.
    static SettingsRowsFixture*& pictures();

private:
    void readAccountAgain();

    platform::loginitem::FakeLoginItemService service_;
    core::Preferences defaults_;
    std::unique_ptr<api::VeltoClient> client_;
    std::unique_ptr<accounts::AssistSettings> assist_;
    platform::system::FakePermissionProbes probes_;
    std::unique_ptr<permissions::PermissionCenter> permissions_;
    std::unique_ptr<detection::CallDetectionPreferences> callDetection_;
    MemorySettingsStatus status_;
    MemoryCalendarIntegrations integrations_;
    QString account_;
    bool mayRecord_ = true;
    std::unique_ptr<LoginItem> loginItem_;
    MemoryAccountLanguage language_;
    bool canCheck_ = true;
    int updateChecks_ = 0;
    SettingsUpdater updater_;
};

}  // namespace velto::ui::settings
