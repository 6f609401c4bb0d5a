#pragma once
// The folder views' services over the application's: the folder store, the account, the main
// window's router, the shared connectivity monitor, the meeting library, the workspace's meetings
// and the calendar's next event.
#include "folders/views/FolderViewServices.h"

namespace velto::ui::shell {
class AppRouter;
}

namespace velto::app::wiring {

class VeltoApp;

// The services FoldersEnvironment is given (AppViews fills it); `messages` are the connections
// that take messages, for a folder's recap channel.
folders::views::FolderViewServices folderViewServices(VeltoApp& graph, ui::shell::AppRouter* router,
                                                      integrations::views::MessagePorts* messages);

}  // namespace velto::app::wiring
