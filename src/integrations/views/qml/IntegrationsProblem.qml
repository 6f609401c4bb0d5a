import QtQuick
import Velto.Kit

// The integrations model's last failure, shown as it holds it; nothing (and no space) otherwise.
Rectangle {
    id: root
    property string message
    property VeltoPalette palette: VeltoTheme.current

    objectName: "integrationsProblem"
    visible: root.message.length > 0
    height: visible ? Math.max(text.implicitHeight, 16) + 20 : 0
    radius: 10
    color: root.palette.warningSoft
    border.width: 1
    border.color: Qt.rgba(root.palette.warningInk.r, root.palette.warningInk.g, root.palette.warningInk.b, 0.24)

    Row {
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - 28
        spacing: 10
        PhIcon {
            anchors.verticalCenter: parent.verticalCenter
            systemName: "exclamationmark.triangle"
            size: 16
            color: root.palette.warningInk
            palette: root.palette
        }
        VeltoText {
            id: text
            objectName: "integrationsProblemText"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 26
            text: root.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: VeltoType.fixed(13, VeltoType.Regular)
            color: root.palette.warningInk
            palette: root.palette
        }
    }
}
