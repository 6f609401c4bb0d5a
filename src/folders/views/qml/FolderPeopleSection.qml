import QtQuick
import Velto.Kit
import Velto.Folders

// The sharing section of a folder page: the header with the add button, the people card (owner,
// members, groups), the notes, the user's own standing, then the access block with the join link
// (or, for a subfolder, the note about its parent) and the transfer button. The picker, the link
// sheet and the confirmation of a group's removal open from here. Nothing shows without a model.
Item {
    id: root
    property FolderPeopleModel model
    property VeltoPalette palette: VeltoTheme.current
    implicitWidth: body.implicitWidth
    implicitHeight: body.implicitHeight

    Loader {
        id: body
        width: parent.width
        active: root.model !== null
        sourceComponent: FolderPeopleContent {
            model: root.model
            palette: root.palette
        }
    }
}
