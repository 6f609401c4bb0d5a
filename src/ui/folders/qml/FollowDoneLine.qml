import QtQuick
import QtQuick.Controls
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
    spacing: 10
    visible: root.offer !== null && root.offer.offering

    VeltoText {
        objectName: "followDoneText"
        anchors.verticalCenter: parent.verticalCenter
        text: root.offer ? AppStrings.foldersFollowDone(root.offer.meetingTitle, root.offer.folderName) : ""
        font: VeltoType.style("callout")
        palette: root.palette
    }
    VeltoQuietButton {
        objectName: "followUndoButton"
        anchors.verticalCenter: parent.verticalCenter
        color: root.palette.accentInk
        size: VeltoButtons.Inline
        text: VeltoStrings.text("common.undo")
        isEnabled: root.online
        palette: root.palette
        Accessible.description: root.online ? "" : VeltoStrings.text("mac.offline.read_only")
        ToolTip.visible: hovered && !root.online
        ToolTip.text: VeltoStrings.text("mac.offline.read_only")
        onClicked: FoldersEnvironment.undoFollow()
    }
}
