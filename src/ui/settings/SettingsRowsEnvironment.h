#pragma once
// Where the settings pages' rows find the application's models: the one login item, the
// account's language, the updater (none in a build without an update feed) and the address of the
// maker's web site for the general and help pages; and, built here over the application's models,
// the rows of the meetings, notes and privacy pages (meeting mode, what leaves this computer, live
// assist, call detection) and the device's preference store that the preference rows write. The application sets them before the main window
// loads; previews and view tests set theirs.
#include "ui/settings/LanguageSettings.h"
#include "ui/settings/LoginItem.h"
#include "ui/settings/MeetingSettingsRowsModels.h"
#include "ui/settings/SettingsHelp.h"
#include "ui/settings/WhatLeaves.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

namespace velto::accounts {
class AccountStore;
class MeetingModeSettingsModel;
}  // namespace velto::accounts

class QQmlEngine;
class QJSEngine;

namespace velto::ui::settings {

class SettingsRowsEnvironment : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(velto::ui::settings::LoginItem* loginItem READ loginItem NOTIFY modelsChanged)
    Q_PROPERTY(velto::ui::settings::AccountLanguage* language READ language NOTIFY modelsChanged)
    Q_PROPERTY(velto::ui::settings::SettingsUpdater* updater READ updater NOTIFY modelsChanged)
    Q_PROPERTY(QString webBaseUrl READ webBaseUrl NOTIFY modelsChanged)
    // The meeting rows' models; null until the application gives their sources.
    Q_PROPERTY(QObject* meetingMode READ meetingModeObject NOTIFY modelsChanged)
    Q_PROPERTY(velto::ui::settings::AudioRetention* audioRetention READ audioRetention NOTIFY modelsChanged)
    Q_PROPERTY(velto::ui::settings::WhatLeavesModel* whatLeaves READ whatLeaves NOTIFY modelsChanged)
    Q_PROPERTY(velto::ui::settings::LiveAssistRowsModel* liveAssist READ liveAssist NOTIFY modelsChanged)
    Q_PROPERTY(velto::ui::settings::CallDetectionRowsModel* callDetection READ callDetection NOTIFY modelsChanged)

public:
    // What the meeting rows are built over. Each may be missing (its rows then show defaults);
    // the device preferences default to the process's own. The account's capability test is
    // `can` where given, else the account store's.
    struct MeetingSources {
        accounts::AssistSettings* assist = nullptr;
        accounts::AccountStore* accounts = nullptr;
        std::function<bool(const QString&)> can;
        SettingsStatus* status = nullptr;
        detection::calendar::UpcomingMeetings* upcoming = nullptr;
        detection::calendar::CalendarIntegrations* integrations = nullptr;
        permissions::PermissionCenter* permissions = nullptr;
        detection::CallDetectionPreferences* callDetection = nullptr;
        core::Preferences* device = nullptr;
    };

    // The maker's web site when the application gives none.
    static constexpr const char* defaultWebBaseUrl = "https://velto.app";

    static SettingsRowsEnvironment* create(QQmlEngine*, QJSEngine*);
    static SettingsRowsEnvironment& shared();

    [[nodiscard]] LoginItem* loginItem() const { return loginItem_; }
    [[nodiscard]] AccountLanguage* language() const { return language_; }
    [[nodiscard]] SettingsUpdater* updater() const { return updater_; }
    [[nodiscard]] QString webBaseUrl() const;

    void setLoginItem(LoginItem* item);
    void setLanguage(AccountLanguage* language);
    void setUpdater(SettingsUpdater* updater);
    // Without a trailing slash; empty for the default.
    void setWebBaseUrl(const QString& url);
    // Builds the meeting rows' models over the sources, replacing earlier ones.
    void setMeetingSources(const MeetingSources& sources);
    [[nodiscard]] accounts::MeetingModeSettingsModel* meetingMode() const;
    // The device's preference store the preference rows read and write; null until the meeting
    // sources are given, and after a clear.
    [[nodiscard]] core::Preferences* devicePreferences() const;
    [[nodiscard]] AudioRetention* audioRetention() const;
    [[nodiscard]] WhatLeavesModel* whatLeaves() const;
    [[nodiscard]] LiveAssistRowsModel* liveAssist() const;
    [[nodiscard]] CallDetectionRowsModel* callDetection() const;
    // Forgets every model (the application's end, a test's).
    void clear();

    // The page of the web site at one of the paths the settings open ("/help-center",
    // "/privacy-policy", "/terms"); empty for any other path.
    Q_INVOKABLE QString webPage(const QString& path) const;
    // Opens it in the default browser; false when it is no such page or nothing opened it.
    Q_INVOKABLE bool openWebPage(const QString& path) const;
    // The check-for-updates action; nothing without an updater.
    Q_INVOKABLE void checkForUpdates() const;

signals:
    void modelsChanged();

private:
    explicit SettingsRowsEnvironment(QObject* parent = nullptr);
    ~SettingsRowsEnvironment() override;
    struct MeetingModels;
    QObject* meetingModeObject() const;
    // Replaces the meeting rows' models; the old ones go only once the views have let go.
    void replaceMeetingModels(std::unique_ptr<MeetingModels> models);

    QPointer<LoginItem> loginItem_;
    QPointer<AccountLanguage> language_;
    QPointer<SettingsUpdater> updater_;
    QString webBaseUrl_;
    std::unique_ptr<MeetingModels> meeting_;
};

}  // namespace velto::ui::settings
