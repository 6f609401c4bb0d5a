import QtQuick
import Velto.Kit

// The hover tint of a button that keeps its own look: ink at 8 % behind the content while the
// pointer is over it and it is enabled. Put it in the button, under its content; it takes no clicks.
Item {
    id: root
    property real cornerRadius: 8
    property bool isEnabled: true
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool hovered: hover.hovered
    anchors.fill: parent
    z: -1
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        radius: root.cornerRadius
        color: root.palette.ink
        opacity: root.isEnabled && hover.hovered ? 0.08 : 0
        Behavior on opacity { enabled: !AccessibilitySettings.reduceMotion; NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
    }
    HoverHandler { id: hover }
}
