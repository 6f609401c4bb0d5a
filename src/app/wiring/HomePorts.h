#pragma once
// The home page's model over the application's: the library, the workspace's meetings, the router
// of the main window, the account, the organisation's policy and the upcoming events.
#include <memory>

namespace velto::ui::shell {
class AppRouter;
}
namespace velto::ui::home {
class HomeModel;
}

namespace velto::app::wiring {

class VeltoApp;

// Follows the account store; main thread. Release it before the graph.
std::unique_ptr<ui::home::HomeModel> makeHomeModel(VeltoApp& graph, ui::shell::AppRouter* router);

}  // namespace velto::app::wiring
