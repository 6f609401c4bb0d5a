#pragma once
// The sidebar's in-memory models around a shell controller, for previews and view tests: the
// accounts, the recorder, the meeting workspace and a capture coordinator of its own that takes
// the settings requests (and refuses captures: it has no recorder).
#include "detection/prompts/CaptureCoordinator.h"
#include "ui/shell/ShellController.h"
#include "ui/shell/SidebarModel.h"
#include "ui/shell/SidebarStandIns.h"

#include <memory>

namespace velto::ui::shell {

struct SidebarStage {
    MemorySidebarAccounts accounts;
    MemoryCaptureRecorder recorder;
    MemoryMeetingWorkspaceModel workspace{recorder};
    detection::prompts::CaptureCoordinator capture;
    std::unique_ptr<SidebarModel> sidebar;

    // Signs Ada Lovelace in to her personal workspace, with that one workspace listed.
    SidebarStage() {
        accounts::model::AccountState state;
        state.user.id = QStringLiteral("user-1");
        state.user.firstName = QStringLiteral("Ada");
        state.user.lastName = QStringLiteral("Lovelace");
        state.user.email = QStringLiteral("ada@example.com");
        state.organization = accounts::model::AccountState::Organization{QStringLiteral("org-1"), QStringLiteral("Ada's workspace"),
                                                                   QStringLiteral("personal")};
        accounts.setState(state);
        accounts.setWorkspaces({{QStringLiteral("org-1"), QStringLiteral("Ada's workspace"), QStringLiteral("personal")},
                                {QStringLiteral("org-2"), QStringLiteral("Analytical Engines"), QStringLiteral("team")}});
        workspace.started = QDateTime::currentDateTimeUtc().addSecs(-754);
    }
    void attach(ShellController* shell) {
        sidebar = std::make_unique<SidebarModel>(SidebarModel::Models{shell, &accounts, &workspace, &capture, nullptr});
        shell->setSidebar(sidebar.get());
    }
    // Grants exactly these capabilities.
    void grant(const QStringList& capabilities) {
        auto state = accounts.state();
        if (!state) return;
        std::map<QString, bool> map;
        for (const QString& c : capabilities) map[c] = true;
        state->capabilities = std::move(map);
        accounts.setState(state);
    }
};

}  // namespace velto::ui::shell
