#include "app/wiring/SettingsPorts.h"

#include "accounts/AssistSettings.h"
#include "detection/calendar/UpcomingMeetings.h"
#include "permissions/PermissionCenter.h"
#include "transcription/ondevice/ModelLibrary.h"
#include "ui/shell/ShellController.h"

#include <QPointer>

namespace velto::app::wiring {

namespace {
using ui::settings::SettingsFacts;

// The settings' reads of the application's models; every change of them is passed on.
class AppSettingsStatus : public ui::settings::SettingsStatus {
public:
    explicit AppSettingsStatus(SettingsModels::Sources s) : s_(s) {
        auto changed = [this] { emit this->changed(); };
        if (s_.permissions) connect(s_.permissions, &permissions::PermissionCenter::essentialsGrantedChanged, this, changed);
        if (s_.permissions) connect(s_.permissions, &permissions::PermissionCenter::reviewRequestedChanged, this, changed);
        if (s_.models) {
            connect(s_.models, &transcription::ondevice::ModelLibrary::statesChanged, this, changed);
            connect(s_.models, &transcription::ondevice::ModelLibrary::selectedChanged, this, changed);
            connect(s_.models, &transcription::ondevice::ModelLibrary::builtInAvailableChanged, this, changed);
            connect(s_.models, &transcription::ondevice::ModelLibrary::prefersCloudChanged, this, changed);
        }
        if (s_.assist) {
            connect(s_.assist, &accounts::AssistSettings::couldNotCheckPolicyChanged, this, changed);
            connect(s_.assist, &accounts::AssistSettings::policyChanged, this, changed);
        }
        if (s_.upcoming) {
            connect(s_.upcoming, &detection::calendar::UpcomingMeetings::failedConnectionIdsChanged, this, changed);
            connect(s_.upcoming, &detection::calendar::UpcomingMeetings::calendarsNoticeChanged, this, changed);
        }
    }

    SettingsFacts facts() const override {
        SettingsFacts f;
        if (s_.permissions) f.essentialsGranted = s_.permissions->essentialsGranted();
        if (s_.models) {
            const transcription::TranscriptionModel selected = s_.models->selected();
            f.selectedModel = selected == transcription::TranscriptionModel::whisperLargeTurbo ? SettingsFacts::Model::enhanced
                                                                                          : SettingsFacts::Model::standard;
            using K = transcription::ondevice::ModelLibrary::DownloadState;
            switch (s_.models->downloadState(selected).kind) {
            case K::notDownloaded: f.selectedDownload = SettingsFacts::Download::notDownloaded; break;
            case K::downloading: f.selectedDownload = SettingsFacts::Download::downloading; break;
            case K::optimizing: f.selectedDownload = SettingsFacts::Download::optimizing; break;
            case K::ready: f.selectedDownload = SettingsFacts::Download::ready; break;
            case K::failed: f.selectedDownload = SettingsFacts::Download::failed; break;
            }
            f.builtInRecogniserAvailable = s_.models->builtInAvailable();
            const bool blocked =
                s_.assist && s_.assist->policy().blocks(accounts::model::PolicyState::Feature::cloudTranscription);
            f.usesCloud = s_.models->prefersCloud() && !blocked;
        }
        if (s_.assist) f.couldNotCheckPolicy = s_.assist->couldNotCheckPolicy();
        if (s_.upcoming) {
            const auto catalog = s_.upcoming->integrations().catalog();
            f.connectionNeedsReconnect = std::any_of(catalog.begin(), catalog.end(), [](const detection::calendar::IntegrationSummary& i) {
                return std::find(i.connectionStatuses.begin(), i.connectionStatuses.end(), QStringLiteral("needs_reconnect")) !=
                       i.connectionStatuses.end();
            });
        }
        return f;
    }
    bool reviewRequested() const override { return s_.permissions && s_.permissions->reviewRequested(); }
    void setReviewRequested(bool value) override {
        if (s_.permissions) s_.permissions->setReviewRequested(value);
    }
    void retryPolicyCheck() override {
        if (!s_.assist) return;
        auto refreshing = retry(QPointer<accounts::AssistSettings>(s_.assist));
    }

private:
    static QCoro::Task<void> retry(QPointer<accounts::AssistSettings> assist) {
        if (!assist) co_return;
        auto refreshing = assist->refreshPolicy();
        co_await refreshing;
    }
    SettingsModels::Sources s_;
};
}  // namespace

SettingsModels::SettingsModels(Sources sources, ui::shell::ShellController& shell, ui::shell::SidebarAccounts& accounts,
                               ui::shell::CaptureRecorder* recorder, detection::prompts::CaptureCoordinator& capture)
    : status_(std::make_unique<AppSettingsStatus>(sources)) {
    sidebar_ = std::make_unique<ui::settings::SettingsSidebarModel>(
        ui::settings::SettingsSidebarModel::Models{&shell, &accounts, recorder, status_.get()});
    page_ = std::make_unique<ui::settings::SettingsPageModel>(shell);
    attention_ = std::make_unique<ui::settings::SettingsAttentionModel>(*status_, &capture);
}

SettingsModels::~SettingsModels() = default;

}  // namespace velto::app::wiring
