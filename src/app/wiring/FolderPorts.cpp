#include "app/wiring/FolderPorts.h"

#include "accounts/AccountStore.h"
#include "app/wiring/VeltoApp.h"
#include "detection/calendar/UpcomingMeetings.h"
#include "platform/network/Connectivity.h"

namespace velto::app::wiring {

folders::views::FolderViewServices folderViewServices(VeltoApp& graph, ui::shell::AppRouter* router,
                                                      integrations::views::MessagePorts* messages) {
    accounts::AccountStore* accounts = &graph.accounts();
    folders::views::FolderViewServices services;
    services.store = &graph.folderStore();
    services.can = [accounts](const QString& permission) { return accounts->can(permission); };
    services.userId = [accounts]() -> std::optional<QString> {
        const auto state = accounts->state();
        return state ? std::optional(state->user.id) : std::nullopt;
    };
    services.userName = [accounts]() -> std::optional<QString> {
        const auto state = accounts->state();
        if (!state) return std::nullopt;
        const QString name = state->user.displayName();
        return name.isEmpty() ? std::nullopt : std::optional(name);
    };
    services.router = router;
    services.connectivity = &platform::network::Connectivity::shared();
    services.library = &graph.library();
    services.workspaceMeetings = &graph.workspaceMeetings();
    services.canCreateFolder = [accounts] { return accounts->canCreateFolder(); };
    services.nextEvent = [&graph]() -> std::optional<detection::calendar::CalendarEvent> {
        const detection::calendar::UpcomingMeetings* upcoming = graph.upcoming();
        return upcoming ? upcoming->next() : std::nullopt;
    };
    services.messages = messages;
    return services;
}

}  // namespace velto::app::wiring
