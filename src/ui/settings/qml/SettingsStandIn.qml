import QtQuick
import Velto.Kit

// What stands where a view of another folder goes until that view exists: its name, plainly.
Rectangle {
    id: root
    property string name
    property VeltoPalette palette: VeltoTheme.current
    objectName: "settingsStandIn." + root.name
    width: parent ? parent.width : 200
    height: 44
    radius: 8
    color: root.palette.surfaceSecondary
    border.width: 1
    border.color: root.palette.hairlineSoft
    VeltoText {
        anchors.centerIn: parent
        width: parent.width - 24
        horizontalAlignment: Text.AlignHCenter
        text: root.name
        font: VeltoType.fixed(12, VeltoType.Medium)
        color: root.palette.inkTertiary
        palette: root.palette
    }
}
