#pragma once
// The settings window's models over the application's: what its sidebar dots and attention items
// read of the permission centre, the model library, the assist settings and the integrations
// catalogue, and the sidebar, page and attention models the settings views find through their
// environment (filled by AppViews).
#include "ui/settings/SettingsEnvironment.h"
#include "ui/settings/SettingsPorts.h"

#include <memory>

namespace velto::permissions {
class PermissionCenter;
}
namespace velto::accounts {
class AssistSettings;
}
namespace velto::transcription::ondevice {
class ModelLibrary;
}
namespace velto::detection::calendar {
class UpcomingMeetings;
}
namespace velto::detection::prompts {
class CaptureCoordinator;
}
namespace velto::ui::shell {
class ShellController;
class SidebarAccounts;
class CaptureRecorder;
}

namespace velto::app::wiring {

class SettingsModels {
public:
    struct Sources {
        permissions::PermissionCenter* permissions = nullptr;
        transcription::ondevice::ModelLibrary* models = nullptr;
        accounts::AssistSettings* assist = nullptr;
        detection::calendar::UpcomingMeetings* upcoming = nullptr;
    };
    SettingsModels(Sources sources, ui::shell::ShellController& shell, ui::shell::SidebarAccounts& accounts,
                   ui::shell::CaptureRecorder* recorder, detection::prompts::CaptureCoordinator& capture);
    ~SettingsModels();
    [[nodiscard]] ui::settings::SettingsSidebarModel* sidebar() const { return sidebar_.get(); }
    [[nodiscard]] ui::settings::SettingsPageModel* page() const { return page_.get(); }
    [[nodiscard]] ui::settings::SettingsAttentionModel* attention() const { return attention_.get(); }

private:
    std::unique_ptr<ui::settings::SettingsStatus> status_;
    std::unique_ptr<ui::settings::SettingsSidebarModel> sidebar_;
    std::unique_ptr<ui::settings::SettingsPageModel> page_;
    std::unique_ptr<ui::settings::SettingsAttentionModel> attention_;
};

}  // namespace velto::app::wiring
