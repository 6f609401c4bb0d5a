import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// No folders yet and nothing to join: the illustration and the create button.
FoldersPage {
    width: 1000
    height: 760
    FolderPagesSample { id: sample; lists: "empty"; online: true }
    model: sample.foldersPage
    Component.onCompleted: {}
}
