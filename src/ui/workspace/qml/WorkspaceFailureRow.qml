import QtQuick
import Velto.Kit

// A failure message in the danger ink with a "Try again" button, disabled while busy.
Item {
    id: root
    property string message
    property bool busy: false
    property VeltoPalette palette: VeltoTheme.current
    signal retry()

    width: parent ? parent.width : 480
    height: visible ? Math.max(messageText.height, retryButton.height) : 0
    VeltoText {
        id: messageText
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - retryButton.width - 12
        wrapMode: Text.Wrap
        text: root.message
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.dangerInk
        palette: root.palette
    }
    VeltoButton {
        id: retryButton
        objectName: "retryButton"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: VeltoStrings.text("common.try_again")
        kind: VeltoButtons.Secondary
        size: VeltoButtons.Compact
        minWidth: 44
        isEnabled: !root.busy
        palette: root.palette
        onClicked: root.retry()
    }
}
