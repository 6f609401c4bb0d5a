import QtQuick
import Velto.Kit

// A benefit chip: medium 12 in the secondary ink on a capsule, never compressed.
Rectangle {
    id: root
    property string text
    property VeltoPalette palette: VeltoTheme.current
    implicitWidth: label.implicitWidth + 22
    implicitHeight: label.implicitHeight + 10
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: root.palette.surfaceSecondary
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text
    VeltoText {
        id: label
        anchors.centerIn: parent
        text: root.text
        elide: Text.ElideNone
        font: VeltoType.fixed(12, VeltoType.Medium)
        color: root.palette.inkSecondary
        palette: root.palette
        Accessible.ignored: true
    }
}
