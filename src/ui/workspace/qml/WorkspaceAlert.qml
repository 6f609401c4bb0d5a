import QtQuick
import QtQuick.Controls
import Velto.Kit

// An alert of the workspace meeting page, drawn in the kit's colours (light and dark): a title, a
// message, and two buttons: `cancelText` (also Escape) and `confirmText`, destructive when asked.
// The confirm button reports `confirmed` before the alert closes; closing by any means reports
// `closed`.
VeltoDialog {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    property string message
    property string confirmText
    property string cancelText: VeltoStrings.text("common.cancel")
    property bool destructive: false
    property string confirmName: "alertConfirm"
    property string cancelName: "alertCancel"
    signal confirmed()

    alert: true
    accessibleDescription: root.message
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 420
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 20
    topPadding: 8

    background: Rectangle {
        color: root.palette.surface
        radius: 12
        border.width: 1
        border.color: root.palette.hairline
    }
    header: Item {
        implicitHeight: heading.implicitHeight + 20
        VeltoText {
            id: heading
            objectName: "alertTitle"
            x: 20
            y: 20
            width: parent.width - 40
            wrapMode: Text.Wrap
            text: root.title
            font: VeltoType.fixed(15, VeltoType.Semibold)
            color: root.palette.ink
            palette: root.palette
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
    contentItem: VeltoText {
        objectName: "alertMessage"
        wrapMode: Text.Wrap
        text: root.message
        color: root.palette.inkSecondary
        palette: root.palette
    }
    footer: Item {
        implicitHeight: buttons.implicitHeight + 20
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.rightMargin: 20
            spacing: 10
            VeltoButton {
                objectName: root.cancelName
                text: root.cancelText
                kind: VeltoButtons.Secondary
                size: VeltoButtons.Compact
                minWidth: 72
                palette: root.palette
                onClicked: root.reject()
            }
            VeltoButton {
                objectName: root.confirmName
                text: root.confirmText
                kind: root.destructive ? VeltoButtons.Destructive : VeltoButtons.Primary
                size: VeltoButtons.Compact
                minWidth: 72
                palette: root.palette
                onClicked: {
                    root.confirmed()
                    root.accept()
                }
            }
        }
    }
}
