import QtQuick
import Velto.Kit
import Velto.Folders

// The line that confirms a series just followed, laid by the shell over its bottom edge: which
// meeting is filed in which folder, and Undo (offline disabled, with the read-only help).
Row {
    id: root
    property QtObject offer: FoldersEnvironment.followUndo
    property VeltoPalette palette: VeltoTheme.current
    property bool online: FoldersEnvironment.online

    objectName: "followDoneContent"
    spacing: 8
    visible: root.offer !== null && root.offer.offering

    VeltoText {
        objectName: "followDoneText"
        anchors.verticalCenter: parent.verticalCenter
        text: root.offer ? AppStrings.foldersFollowDone(root.offer.meetingTitle, root.offer.folderName) : ""
        font: VeltoType.style("caption")
        color: root.palette.inkSecondary
        palette: root.palette
    }
    FolderTextButton {
        objectName: "followUndoButton"
        anchors.verticalCenter: parent.verticalCenter
        text: VeltoStrings.text("common.undo")
        isEnabled: root.online
        help: root.online ? "" : VeltoStrings.text("mac.offline.read_only")
        palette: root.palette
        onClicked: FoldersEnvironment.undoFollow()
    }
}
