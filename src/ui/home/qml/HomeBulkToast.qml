import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting
import Velto.Home

// The result of a filing at the bottom of the home page: its line, the refused meetings in the
// warning ink, and undo while the filing can still be taken back (not offline, not while another
// runs). A failed filing shows its error here until something replaces it.
Rectangle {
    id: root
    required property BulkFilingModel bulk
    property VeltoPalette palette: VeltoTheme.current
    objectName: "bulkToast"
    visible: root.bulk.hasToast
    implicitWidth: line.implicitWidth + 28
    implicitHeight: Math.max(line.implicitHeight, 28) + 16
    radius: height / 2
    color: root.palette.surface
    border.color: root.palette.hairline
    border.width: 1
    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.bulk.toastMessage

    Row {
        id: line
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        VeltoText {
            objectName: "toastMessage"
            anchors.verticalCenter: parent.verticalCenter
            text: root.bulk.toastMessage
            font: VeltoType.style("caption")
            color: root.palette.inkSecondary
            palette: root.palette
        }
        VeltoText {
            objectName: "toastRefusal"
            anchors.verticalCenter: parent.verticalCenter
            visible: text.length > 0
            text: root.bulk.toastRefusal
            font: VeltoType.style("caption")
            color: root.palette.warningInk
            palette: root.palette
        }
        TextButtonHitTarget {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.bulk.toastHasUndo
            minHeight: 28
            Accessible.role: Accessible.Button
            Accessible.name: VeltoStrings.text("common.undo")
            VeltoQuietButton {
                objectName: "toastUndo"
                text: VeltoStrings.text("common.undo")
                color: root.palette.accentInk
                isEnabled: root.bulk.undoEnabled
                palette: root.palette
                ToolTip.visible: hovered && !root.bulk.online
                ToolTip.text: VeltoStrings.text("mac.offline.read_only")
                onClicked: root.bulk.undo()
            }
        }
    }
}
