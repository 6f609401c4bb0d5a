import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The team folder's sharing panel: its people, groups, access and join link.
FolderPage {
    width: 1000
    height: 760
    FolderPagesSample { id: sample; folderId: "fld_team"; online: true }
    model: sample.folderPage
    Component.onCompleted: sample.folderPage.openPanel("sharing")
}
