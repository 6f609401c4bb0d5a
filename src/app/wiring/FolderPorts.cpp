#include "app/wiring/FolderPorts.h"

#include "accounts/AccountStore.h"
#include "app/wiring/VeltoApp.h"
#include "detection/calendar/UpcomingMeetings.h"
#include "platform/network/Connectivity.h"
#include "ui/folders/FoldersEnvironment.h"
#include "ui/integrations/SendToIntegrationModel.h"

namespace velto::app {

void fillFoldersEnvironment(VeltoApp& graph, ui::shell::AppRouter* router) {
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
    services.nextEvent = [&graph]() -> std::optional<calendar::CalendarEvent> {
        const calendar::UpcomingMeetings* upcoming = graph.upcoming();
        return upcoming ? upcoming->next() : std::nullopt;
    };
    auto& environment = folders::views::FoldersEnvironment::shared();
    // A folder's recap channel picks among the integrations' connections that take messages.
    services.messages = new ui::integrations::IntegrationsMessagePorts(graph.integrations(), &environment);
    environment.setServices(std::move(services));
    QObject::connect(accounts, &accounts::AccountStore::statusChanged, &environment,
                     &folders::views::FoldersEnvironment::notifyAccountChanged);
}

void emptyFoldersEnvironment(VeltoApp& graph) {
    auto& environment = folders::views::FoldersEnvironment::shared();
    QObject::disconnect(&graph.accounts(), &accounts::AccountStore::statusChanged, &environment,
                        &folders::views::FoldersEnvironment::notifyAccountChanged);
    delete environment.services().messages;
    environment.setServices({});
}

}  // namespace velto::app
