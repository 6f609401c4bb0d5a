import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The filing menu of a meeting filed in the team folder, open: the folders by qualified name with
// the team folder ticked, Leadership refused with its reason under it, then the new-folder item.
Rectangle {
    id: root
    width: 600
    height: 520
    color: VeltoTheme.current.background
    FolderPagesSample { id: sample; withViewerFolder: true }
    FolderFilingMenu {
        id: menu
        x: 24
        y: 24
        model: sample.filingMenu
        folderIds: ["fld_team"]
        filesOnServer: true
        Component.onCompleted: Qt.callLater(() => menu.menu.open())
    }
}
