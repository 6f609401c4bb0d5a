#pragma once
// The main window shell's models over the application's: the account store, the meeting library,
// the recorder and its one workspace model, the folder store and the workspace's meetings, and the
// sidebar over them, and the Ask dock over the process's Ask dock store. The search overlay reads
// the library's full-text hits, the service's workspace search, the policy and the workspace's
// meetings.
#include "ui/shell/ShellController.h"
#include "ui/shell/ShellPorts.h"
#include "ui/shell/SidebarModel.h"

#include <memory>

namespace velto::accounts {
class AccountStore;
class AssistSettings;
}
namespace velto::api {
class VeltoClient;
}
namespace velto::folders {
class FolderStore;
class WorkspaceMeetings;
}
namespace velto::ui::live {
class MeetingWorkspaceModel;
}
namespace velto::store {
class MeetingLibrary;
}
namespace velto::recorder {
class MeetingRecorder;
}
namespace velto::detection::prompts {
class CaptureCoordinator;
}
namespace velto::ask {
class AskDockStore;
}

namespace velto::app::wiring {

class ShellModels {
public:
    struct Sources {
        accounts::AccountStore& accounts;
        store::MeetingLibrary& library;
        recorder::MeetingRecorder& recorder;
        ui::live::MeetingWorkspaceModel& workspace;
        detection::prompts::CaptureCoordinator& capture;
        folders::FolderStore& folders;
        folders::WorkspaceMeetings& workspaceMeetings;
        // The search's service parts; without them it searches the library and the settings only.
        api::VeltoClient* client = nullptr;
        accounts::AssistSettings* assist = nullptr;
        // The process's Ask conversations; without them the shell keeps a store of its own.
        ask::AskDockStore* asks = nullptr;
    };
    explicit ShellModels(Sources sources);
    ~ShellModels();
    [[nodiscard]] ui::shell::ShellController& controller() const { return *controller_; }
    // The sidebar's accounts and recorder, which the settings sidebar's footer reads too.
    [[nodiscard]] ui::shell::SidebarAccounts& sidebarAccounts() const { return *sidebarAccounts_; }
    [[nodiscard]] ui::shell::CaptureRecorder* captureRecorder() const { return captureRecorder_.get(); }
    // The meeting workspace as the sidebar's capture area and switcher drive it.
    [[nodiscard]] ui::shell::MeetingWorkspaceModel& sidebarWorkspace() const { return *liveWorkspace_; }

private:
    std::unique_ptr<ui::shell::ShellAccount> account_;
    std::unique_ptr<ui::shell::ShellLibrary> library_;
    std::unique_ptr<ui::shell::MeetingWorkspace> meetingWorkspace_;
    std::unique_ptr<ask::AskDockStore> ownAsks_;
    std::unique_ptr<ui::shell::AskDock> asks_;
    std::unique_ptr<ui::shell::FolderStore> folders_;
    std::unique_ptr<ui::shell::WorkspaceMeetings> workspaceMeetings_;
    std::unique_ptr<ui::shell::ShellController> controller_;
    std::unique_ptr<ui::shell::SidebarAccounts> sidebarAccounts_;
    std::unique_ptr<ui::shell::CaptureRecorder> captureRecorder_;
    std::unique_ptr<ui::shell::MeetingWorkspaceModel> liveWorkspace_;
    std::unique_ptr<ui::shell::SidebarModel> sidebar_;
};

}  // namespace velto::app::wiring
