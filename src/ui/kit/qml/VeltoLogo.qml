import QtQuick
import Velto.Kit

// The product mark, single-colour, in a size × size square tinted with ink (or `color`).
Item {
    id: root
    property real size: 28
    property VeltoPalette palette: VeltoTheme.current
    property color color: root.palette.ink
    implicitWidth: root.size
    implicitHeight: root.size
    Accessible.role: Accessible.Graphic
    Accessible.name: VeltoStrings.text("Velto")
    PhIcon {
        anchors.fill: parent
        size: root.size
        systemName: "velto-logo"
        color: root.color
    }
}
