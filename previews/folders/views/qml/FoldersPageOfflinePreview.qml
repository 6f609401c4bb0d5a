import QtQuick
import Velto.Kit
import Velto.Folders
import Velto.Folders.Previews

// The demo folders while offline: the read-only note; create and join disabled.
FoldersPage {
    width: 1000
    height: 760
    FolderPagesSample { id: sample; lists: "list"; online: false }
    model: sample.foldersPage
    Component.onCompleted: {}
}
