import QtQuick
import Velto.Kit

// The place of a page that a later part of the application brings: its name and a detail line.
Item {
    id: root
    property string name
    property string detail
    property VeltoPalette colors: VeltoTheme.current
    objectName: "standIn." + name
    implicitWidth: 720
    implicitHeight: 560

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 6
        VeltoText {
            objectName: "standInName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.name
            palette: root.colors
            font: VeltoType.style("title2", VeltoType.Semibold)
        }
        VeltoText {
            width: parent.width
            visible: root.detail.length > 0
            horizontalAlignment: Text.AlignHCenter
            text: root.detail
            palette: root.colors
            color: root.colors.inkSecondary
        }
    }
}
