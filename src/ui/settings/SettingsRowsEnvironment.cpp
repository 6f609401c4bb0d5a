#include "ui/settings/SettingsRowsEnvironment.h"

#include "accounts/AccountStore.h"
#include "accounts/MeetingSettingsRows.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QUrl>

namespace velto::ui::settings {

SettingsRowsEnvironment* SettingsRowsEnvironment::create(QQmlEngine*, QJSEngine*) {
    SettingsRowsEnvironment* env = &shared();
    QQmlEngine::setObjectOwnership(env, QQmlEngine::CppOwnership);
    return env;
}

struct SettingsRowsEnvironment::MeetingModels {
    std::unique_ptr<accounts::MeetingModeSettingsModel> meetingMode;
    core::Preferences* device = nullptr;
    std::unique_ptr<AudioRetention> audioRetention;
    std::unique_ptr<WhatLeavesModel> whatLeaves;
    std::unique_ptr<LiveAssistRowsModel> liveAssist;
    std::unique_ptr<CallDetectionRowsModel> callDetection;
};

SettingsRowsEnvironment::SettingsRowsEnvironment(QObject* parent) : QObject(parent) {}

SettingsRowsEnvironment::~SettingsRowsEnvironment() = default;

accounts::MeetingModeSettingsModel* SettingsRowsEnvironment::meetingMode() const {
    return meeting_ ? meeting_->meetingMode.get() : nullptr;
}
core::Preferences* SettingsRowsEnvironment::devicePreferences() const { return meeting_ ? meeting_->device : nullptr; }
AudioRetention* SettingsRowsEnvironment::audioRetention() const { return meeting_ ? meeting_->audioRetention.get() : nullptr; }
WhatLeavesModel* SettingsRowsEnvironment::whatLeaves() const { return meeting_ ? meeting_->whatLeaves.get() : nullptr; }
LiveAssistRowsModel* SettingsRowsEnvironment::liveAssist() const { return meeting_ ? meeting_->liveAssist.get() : nullptr; }
CallDetectionRowsModel* SettingsRowsEnvironment::callDetection() const {
    return meeting_ ? meeting_->callDetection.get() : nullptr;
}
QObject* SettingsRowsEnvironment::meetingModeObject() const { return meetingMode(); }

void SettingsRowsEnvironment::replaceMeetingModels(std::unique_ptr<MeetingModels> models) {
    const std::unique_ptr<MeetingModels> old = std::move(meeting_);
    meeting_ = std::move(models);
    emit modelsChanged();
}

void SettingsRowsEnvironment::setMeetingSources(const MeetingSources& sources) {
    auto models = std::make_unique<MeetingModels>();
    core::Preferences& device = sources.device ? *sources.device : core::Preferences::shared();
    if (sources.assist) {
        std::function<bool(const QString&)> can = sources.can;
        if (!can && sources.accounts) {
            QPointer<accounts::AccountStore> store(sources.accounts);
            can = [store](const QString& capability) {
                return store ? store->can(capability) : accounts::model::grantedWithoutMap(capability);
            };
        }
        models->meetingMode = std::make_unique<accounts::MeetingModeSettingsModel>(*sources.assist, std::move(can));
        if (sources.accounts)
            connect(sources.accounts, &accounts::AccountStore::statusChanged, models->meetingMode.get(),
                    &accounts::MeetingModeSettingsModel::accountChanged);
    }
    models->device = &device;
    models->audioRetention = std::make_unique<AudioRetention>(device);
    models->whatLeaves = std::make_unique<WhatLeavesModel>(
        WhatLeavesModel::Sources{sources.assist, sources.status, sources.upcoming, sources.integrations});
    models->liveAssist = std::make_unique<LiveAssistRowsModel>(sources.assist, sources.permissions);
    models->callDetection = std::make_unique<CallDetectionRowsModel>(sources.callDetection);
    replaceMeetingModels(std::move(models));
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
    replaceMeetingModels(nullptr);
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

}  // namespace velto::ui::settings
