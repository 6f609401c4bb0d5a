#include "ui/settings/SettingsRowsEnvironment.h"

#include "accounts/AccountStore.h"
#include "accounts/MeetingSettingsRows.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QUrl>

namespace velto::settings {

SettingsRowsEnvironment* SettingsRowsEnvironment::create(QQmlEngine*, QJSEngine*) {
    SettingsRowsEnvironment* env = &shared();
    QQmlEngine::setObjectOwnership(env, QQmlEngine::CppOwnership);
    return env;
}

SettingsRowsEnvironment::SettingsRowsEnvironment(QObject* parent) : QObject(parent) {}

SettingsRowsEnvironment::~SettingsRowsEnvironment() = default;

QObject* SettingsRowsEnvironment::meetingModeObject() const { return meetingMode_.get(); }

QObject* SettingsRowsEnvironment::recordAudioObject() const { return recordAudio_.get(); }

void SettingsRowsEnvironment::setMeetingSources(const MeetingSources& sources) {
    // The views let go of the old models before they are gone.
    auto meetingMode = std::move(meetingMode_);
    auto recordAudio = std::move(recordAudio_);
    auto audioRetention = std::move(audioRetention_);
    auto whatLeaves = std::move(whatLeaves_);
    auto liveAssist = std::move(liveAssist_);
    auto callDetection = std::move(callDetection_);

    Preferences& device = sources.device ? *sources.device : Preferences::shared();
    if (sources.assist) {
        std::function<bool(const QString&)> can = sources.can;
        if (!can && sources.accounts) {
            QPointer<accounts::AccountStore> store(sources.accounts);
            can = [store](const QString& capability) { return !store || store->can(capability); };
        }
        meetingMode_ = std::make_unique<accounts::MeetingModeSettingsModel>(*sources.assist, std::move(can));
        if (sources.accounts)
            connect(sources.accounts, &accounts::AccountStore::statusChanged, meetingMode_.get(),
                    &accounts::MeetingModeSettingsModel::accountChanged);
    }
    recordAudio_ = std::make_unique<accounts::RecordAudioSetting>(&device);
    audioRetention_ = std::make_unique<AudioRetention>(device);
    whatLeaves_ = std::make_unique<WhatLeavesModel>(
        WhatLeavesModel::Sources{sources.assist, sources.status, sources.upcoming, sources.integrations});
    liveAssist_ = std::make_unique<LiveAssistRowsModel>(sources.assist, sources.permissions);
    callDetection_ = std::make_unique<CallDetectionRowsModel>(sources.callDetection);
    emit modelsChanged();
}

void SettingsRowsEnvironment::dropMeetingModels() {
    auto meetingMode = std::move(meetingMode_);
    auto recordAudio = std::move(recordAudio_);
    auto audioRetention = std::move(audioRetention_);
    auto whatLeaves = std::move(whatLeaves_);
    auto liveAssist = std::move(liveAssist_);
    auto callDetection = std::move(callDetection_);
    emit modelsChanged();
}

SettingsRowsEnvironment& SettingsRowsEnvironment::shared() {
    static auto* env = new SettingsRowsEnvironment;
    return *env;
}

QString SettingsRowsEnvironment::webBaseUrl() const {
    return webBaseUrl_.isEmpty() ? QString::fromLatin1(defaultWebBaseUrl) : webBaseUrl_;
}

void SettingsRowsEnvironment::setLoginItem(LoginItem* item) {
    if (item == loginItem_) return;
    loginItem_ = item;
    emit modelsChanged();
}

void SettingsRowsEnvironment::setLanguage(AccountLanguage* language) {
    if (language == language_) return;
    language_ = language;
    emit modelsChanged();
}

void SettingsRowsEnvironment::setUpdater(SettingsUpdater* updater) {
    if (updater == updater_) return;
    updater_ = updater;
    emit modelsChanged();
}

void SettingsRowsEnvironment::setWebBaseUrl(const QString& url) {
    QString base = url;
    while (base.endsWith(u'/')) base.chop(1);
    if (base == webBaseUrl_) return;
    webBaseUrl_ = base;
    emit modelsChanged();
}

void SettingsRowsEnvironment::clear() {
    loginItem_ = nullptr;
    language_ = nullptr;
    updater_ = nullptr;
    webBaseUrl_.clear();
    dropMeetingModels();
}

QString SettingsRowsEnvironment::webPage(const QString& path) const {
    static const QStringList pages{QStringLiteral("/help-center"), QStringLiteral("/privacy-policy"), QStringLiteral("/terms")};
    if (!pages.contains(path)) return {};
    return webBaseUrl() + path;
}

bool SettingsRowsEnvironment::openWebPage(const QString& path) const {
    const QString page = webPage(path);
    return !page.isEmpty() && QDesktopServices::openUrl(QUrl(page));
}

void SettingsRowsEnvironment::checkForUpdates() const {
    if (updater_) updater_->checkForUpdates();
}

}  // namespace velto::settings
