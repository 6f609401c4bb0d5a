import QtQuick
import Velto.Kit
import Velto.Ask

// "Stopped", and a retry of the question when there is one.
Row {
    id: root
    property string question
    property VeltoPalette palette: VeltoTheme.current
    signal retry(string question)
    spacing: 12
    VeltoText {
        anchors.verticalCenter: parent.verticalCenter
        text: VeltoStrings.text("mac.chat.stopped")
        font: VeltoType.style("caption")
        color: root.palette.inkTertiary
        palette: root.palette
    }
    VeltoButton {
        objectName: "askStoppedRetry"
        anchors.verticalCenter: parent.verticalCenter
        visible: root.question !== ""
        text: VeltoStrings.text("mac.chat.retry")
        kind: VeltoButtons.Link
        size: VeltoButtons.Compact
        minWidth: 44
        isEnabled: root.enabled
        palette: root.palette
        onClicked: root.retry(root.question)
    }
}
