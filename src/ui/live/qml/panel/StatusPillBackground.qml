import QtQuick
import Velto.Kit

// The backing of the panel's status items: a translucent surface in a capsule of radius 18 with a
// hairline border and a soft shadow (black at 12 %, radius 8, 3 down). No blur: the desktop below
// is not sampled.
Item {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    anchors.fill: parent
    Accessible.ignored: true
    // Black at 12 %, 5.4 soft (a Gaussian of deviation 2.7), 3 down.
    VeltoShadow {
        anchors.fill: parent
        cornerRadius: 18
        blurRadius: 5.4
        offsetY: 3
        color: Qt.rgba(0, 0, 0, 0.12)
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        color: Qt.rgba(root.palette.surface.r, root.palette.surface.g, root.palette.surface.b, 0.92)
    }
    Rectangle {
        anchors.fill: parent
        radius: 18
        color: "transparent"
        border.width: 1
        border.color: root.palette.hairline
    }
}
