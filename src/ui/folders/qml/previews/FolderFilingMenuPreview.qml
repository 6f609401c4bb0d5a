import QtQuick
import Velto.Kit
import Velto.Folders

// The filing menu of a meeting filed in the team folder, open: the folders by qualified name,
// the team folder ticked, and the new-folder item.
Rectangle {
    width: 600
    height: 520
    color: VeltoTheme.current.background
    FolderPagesSample { id: sample }
    FolderFilingMenu {
        id: menu
        x: 24
        y: 24
        model: sample.filingMenu
        folderIds: ["fld_team"]
        filesOnServer: true
    }
    Timer { interval: 50; running: true; onTriggered: menu.menu.isPresented = true }
}
