import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The demo folders, one shared folder to join and the archived group opened.
FoldersPage {
    width: 1000
    height: 760
    FolderPagesSample { id: sample; lists: "list"; online: true }
    model: sample.foldersPage
    Component.onCompleted: sample.foldersPage.showsArchived = true
}
