#pragma once
// The folder sharing views' services over the application's: the folder store, the account, the
// main window's router and the shared connectivity monitor.
namespace velto::ui::shell {
class AppRouter;
}

namespace velto::app {

class VeltoApp;

// Fills FoldersEnvironment; main thread, before the main window loads.
void fillFoldersEnvironment(VeltoApp& graph, ui::shell::AppRouter* router);

}  // namespace velto::app
