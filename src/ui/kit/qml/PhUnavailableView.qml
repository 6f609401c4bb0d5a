import QtQuick
import Velto.Kit

// A centred empty-state block: a large icon, a title and a message, each line centred. It fills
// what its container offers.
Item {
    id: root
    property string title
    property string message
    property string icon
    property VeltoPalette palette: VeltoTheme.current

    implicitWidth: 320
    implicitHeight: column.implicitHeight

    Column {
        id: column
        anchors.centerIn: parent
        width: root.width
        spacing: 12

        PhIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            systemName: root.icon
            size: 34
            color: root.palette.inkSecondary
        }
        VeltoText {
            objectName: "unavailableTitle"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.title
            palette: root.palette
            color: root.palette.ink
            font: VeltoType.relative(20, VeltoType.Medium, "headline")
        }
        VeltoText {
            objectName: "unavailableMessage"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.message
            palette: root.palette
            color: root.palette.inkSecondary
        }
    }
}
