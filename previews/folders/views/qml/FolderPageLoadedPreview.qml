import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The demo team folder with its meetings, as its manager sees it.
FolderPage {
    width: 1000
    height: 760
    FolderPagesSample { id: sample; folderId: "fld_team"; online: true }
    model: sample.folderPage
    Component.onCompleted: {}
}
