#pragma once
// The folder views' services over the application's: the folder store, the account, the main
// window's router, the shared connectivity monitor, the meeting library, the workspace's meetings
// and the calendar's next event.
namespace velto::ui::shell {
class AppRouter;
}

namespace velto::app {

class VeltoApp;

// Fills FoldersEnvironment; main thread, before the main window loads.
void fillFoldersEnvironment(VeltoApp& graph, ui::shell::AppRouter* router);
// Empties it again (the recap channel's ports go, the account is no longer followed), once the
// main window is gone and before the graph goes.
void emptyFoldersEnvironment(VeltoApp& graph);

}  // namespace velto::app
