#pragma once
// The models the application's views show, over the application's models (VeltoApp), and every
// environment singleton through which the views find them. Each model is a member built once, in
// the order below; each environment is filled by a hold right after the models it is given, and
// emptied when that hold goes. Members go in reverse order, so an environment forgets its models
// before they are destroyed, and every view model goes before the application's models. The
// main window must be gone before this is destroyed. Main thread only.
#include "app/wiring/MeetingPagePorts.h"
#include "app/wiring/SettingsPorts.h"
#include "app/wiring/ShellPorts.h"
#include "app/wiring/WorkspacePorts.h"
#include "platform/loginitem/LoginItemService.h"
#include "ui/speechmodels/ModelsEnvironment.h"
#include "ui/settings/AccountSettingsModel.h"
#include "ui/settings/AccountSettingsPorts.h"
#include "ui/settings/LanguageSettings.h"
#include "ui/settings/LoginItem.h"
#include "ui/settings/SettingsHelp.h"
#include "ui/workspace/WorkspaceOwnershipModel.h"
#include "ui/workspace/WorkspaceSettingsModel.h"

#include <functional>
#include <memory>

namespace velto::ui::home {
class HomeModel;
}
namespace velto::integrations::views {
class IntegrationsMessagePorts;
class IntegrationsPageModel;
}
namespace velto::ui::signin {
class VerificationReminderHost;
}
namespace velto::ui::live {
class LiveMeetingPageModel;
}

namespace velto::app::wiring {

class VeltoApp;

// A hold on what an environment (or another long-lived owner of references) was given: filled
// when made, emptied when destroyed.
class Hold {
public:
    Hold(const std::function<void()>& fill, std::function<void()> empty) : empty_(std::move(empty)) { fill(); }
    ~Hold() {
        if (empty_) empty_();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    std::function<void()> empty_;
};

class AppViews {
public:
    explicit AppViews(VeltoApp& graph);
    ~AppViews();
    AppViews(const AppViews&) = delete;
    AppViews& operator=(const AppViews&) = delete;

    [[nodiscard]] ShellModels& shell() { return shell_; }
    [[nodiscard]] AppMeetingPage& meetingPage() { return meetingPage_; }
    // The general page's launch-at-login row; its first-run default applies when the window shows.
    [[nodiscard]] ui::settings::LoginItem& loginItem() { return loginItem_; }
    // The help page's updater row over the desktop's updater, once that is made; the row shows
    // when `shown` (there is an update feed). The desktop side refreshes it when the updater's
    // ability changes.
    ui::settings::SettingsUpdater& offerUpdates(ui::settings::SettingsUpdater::Hooks hooks, bool shown);

private:
    VeltoApp& graph_;
    ShellModels shell_;
    std::unique_ptr<ui::home::HomeModel> home_;
    Hold homeHeld_;
    std::unique_ptr<integrations::views::IntegrationsMessagePorts> folderMessages_;
    Hold foldersHeld_;
    Hold askHeld_;
    std::unique_ptr<ui::live::LiveMeetingPageModel> livePage_;
    Hold liveHeld_;
    Hold livePanelHeld_;
    std::unique_ptr<ui::signin::VerificationReminderHost> verificationHost_;
    Hold verificationHeld_;
    SettingsModels settings_;
    std::unique_ptr<integrations::views::IntegrationsPageModel> integrationsPage_;
    Hold integrationsHeld_;
    Hold permissionsHeld_;
    ui::settings::StoreAccountSettings accountPort_;
    ui::settings::AccountSettingsModel account_;
    Hold accountHeld_;
    ui::workspace::WorkspaceSettingsModel workspaceSettings_;
    Hold workspaceSettingsHeld_;
    LibraryWaitingUploads waitingUploads_;
    ui::workspace::WorkspaceOwnershipModel ownership_;
    Hold ownershipHeld_;
    Hold settingsHeld_;
    platform::loginitem::XdgAutostartService autostart_;
    ui::settings::LoginItem loginItem_;
    ui::settings::AccountStoreLanguage language_;
    std::unique_ptr<ui::settings::SettingsUpdater> updater_;
    Hold settingsRowsHeld_;
    ui::speechmodels::ModelsViews modelsViews_;
    Hold modelsHeld_;
    Hold notesHeld_;
    AppMeetingPage meetingPage_;
    Hold meetingPageHeld_;
    Hold workspacePageHeld_;
    Hold exportHeld_;
};

}  // namespace velto::app::wiring
