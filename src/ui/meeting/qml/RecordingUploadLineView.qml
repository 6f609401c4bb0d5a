import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velto.Kit
import Velto.Meeting

// One line on how the recording's upload stands, with a retry while it waits or has stopped.
Item {
    id: root
    property RecordingUploadLine line: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property color ink: root.line && root.line.warning ? root.palette.warningInk : root.palette.inkSecondary

    visible: root.line !== null && root.line.shown
    implicitHeight: row.implicitHeight
    implicitWidth: row.implicitWidth

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8
        Accessible.role: Accessible.StaticText
        Accessible.name: root.line ? root.line.text : ""

        BusyIndicator {
            objectName: "uploadProgress"
            visible: root.line !== null && root.line.showsProgress
            running: visible
            Layout.preferredWidth: 12
            Layout.preferredHeight: 12
            Accessible.ignored: true
        }
        PhIcon {
            objectName: "uploadIcon"
            visible: root.line !== null && root.line.icon !== ""
            systemName: root.line ? root.line.icon : ""
            size: 12
            color: root.ink
        }
        VeltoText {
            objectName: "uploadText"
            text: root.line ? root.line.text : ""
            color: root.ink
            font: VeltoType.style("caption")
            Accessible.ignored: true
        }
        Item { Layout.fillWidth: true; Layout.minimumWidth: 8 }
        VeltoQuietButton {
            objectName: "uploadRetry"
            visible: root.line !== null && root.line.showsRetry
            text: VeltoStrings.text("mac.recording.upload.retry")
            color: root.palette.accentInk
            minWidth: 0
            size: VeltoButtons.Inline
            isEnabled: root.line !== null && !root.line.retrying
            onClicked: root.line.retry()
        }
    }
}
