import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The team folder's filing panel: the series it follows and its stop button.
FolderPage {
    width: 1000
    height: 760
    FolderPagesSample { id: sample; folderId: "fld_team"; online: true }
    model: sample.folderPage
    Component.onCompleted: sample.folderPage.openPanel("filing")
}
