import QtQuick
import Velto.Kit
import Velto.Folders

// Whether this occurrence's meeting will be filed in the folder (and who sees it there), or that
// it is skipped, with the button that skips it or takes the skip back. The mark lives on this
// computer only, so the button works offline too.
Row {
    id: root
    required property UpcomingFolderRowModel model
    property VeltoPalette palette: VeltoTheme.current
    // The room the line may take; the text wraps within it.
    property real maxWidth: 360

    objectName: "startFilingLine"
    spacing: 8

    VeltoText {
        objectName: "startFilingText"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, root.maxWidth - root.spacing - skip.width)
        text: root.model.startText
        wrapMode: Text.Wrap
        font: VeltoType.style("caption")
        color: root.palette.inkSecondary
        palette: root.palette
    }
    FolderTextButton {
        id: skip
        objectName: "startFilingSkip"
        anchors.verticalCenter: parent.verticalCenter
        text: root.model.skipTitle
        help: root.model.skipHelp
        palette: root.palette
        onClicked: root.model.toggleSkip()
    }
}
