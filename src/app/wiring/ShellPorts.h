#pragma once
// The main window shell's models over the application's: the account store, the meeting library
// and the recorder, and the sidebar over them; the Ask dock, the folder store and the workspace's
// meetings are the shell's in-memory stand-ins until those models are built. The search overlay
// reads the library's full-text hits, the service's workspace search, the policy and the
// workspace's meetings.
#include "ui/shell/ShellController.h"
#include "ui/shell/ShellStandIns.h"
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
class WorkspaceMeetings;
}
namespace velto::store {
class MeetingLibrary;
}
namespace velto::recorder {
class MeetingRecorder;
}
namespace velto::prompts {
class CaptureCoordinator;
}

namespace velto::app {

class ShellModels {
public:
    // The search's parts (client, assist, workspace meetings) are optional.
    ShellModels(accounts::AccountStore& accounts, store::MeetingLibrary& library, recorder::MeetingRecorder& recorder,
                prompts::CaptureCoordinator& capture, api::VeltoClient* client = nullptr,
                accounts::AssistSettings* assist = nullptr, folders::WorkspaceMeetings* workspaceMeetings = nullptr);
    ~ShellModels();
    [[nodiscard]] ui::shell::ShellController& controller() const { return *controller_; }
    // The sidebar's accounts and recorder, which the settings sidebar's footer reads too.
    [[nodiscard]] ui::shell::SidebarAccounts& sidebarAccounts() const { return *sidebarAccounts_; }
    [[nodiscard]] ui::shell::CaptureRecorder* captureRecorder() const { return captureRecorder_.get(); }

private:
    std::unique_ptr<ui::shell::ShellAccount> account_;
    std::unique_ptr<ui::shell::ShellLibrary> library_;
    std::unique_ptr<ui::shell::MeetingWorkspace> meetingWorkspace_;
    ui::shell::MemoryAskDock asks_;
    ui::shell::MemoryFolderStore folders_;
    ui::shell::MemoryWorkspaceMeetings workspaceMeetings_;
    std::unique_ptr<ui::shell::ShellController> controller_;
    std::unique_ptr<ui::shell::SidebarAccounts> sidebarAccounts_;
    std::unique_ptr<ui::shell::CaptureRecorder> captureRecorder_;
    std::unique_ptr<ui::shell::MeetingWorkspaceModel> liveWorkspace_;
    std::unique_ptr<ui::shell::SidebarModel> sidebar_;
};

}  // namespace velto::app
