import QtQuick
import QtQuick.Controls
import Velto.Kit

// The notice while a connect waits for the browser, with its Cancel.
Rectangle {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    signal cancel()

    objectName: "waitingForBrowser"
    height: Math.max(message.implicitHeight, cancelButton.height) + 20
    radius: 10
    color: root.palette.accentSoft
    border.width: 1
    border.color: Qt.rgba(root.palette.selection.r, root.palette.selection.g, root.palette.selection.b, 0.22)

    Row {
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - 28
        spacing: 10
        BusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            running: root.visible
            width: 18
            height: 18
            palette.dark: root.palette.ink
        }
        VeltoText {
            id: message
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 16 - cancelButton.width - 20 - 8
            text: VeltoStrings.text("mac.settings.integrations.waiting_browser")
            wrapMode: Text.Wrap
            font: VeltoType.fixed(13, VeltoType.Medium)
            color: root.palette.ink
            palette: root.palette
        }
    }
    VeltoSecondaryButton {
        id: cancelButton
        objectName: "waitingCancel"
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        text: VeltoStrings.text("common.cancel")
        size: VeltoButtons.Compact
        minWidth: 44
        palette: root.palette
        onClicked: root.cancel()
    }
}
