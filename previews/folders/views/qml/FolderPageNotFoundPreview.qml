import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// A folder the store does not hold: the unavailable view.
FolderPage {
    width: 560
    height: 360
    FolderPagesSample { id: sample; folderId: "fld_gone"; online: true }
    model: sample.folderPage
    Component.onCompleted: {}
}
