import QtQuick
import Velto.Kit

// The ring around a control that holds the keyboard focus: the accent's colour, 2 wide (3 with
// increased contrast), 2 outside the control's edge and following its corners. Put it in the
// control and bind `shown` to its activeFocus.
Rectangle {
    id: ring
    property bool shown: false
    property real cornerRadius: 8
    property VeltoPalette palette: VeltoTheme.current
    property bool increasedContrast: AccessibilitySettings.increasedContrast
    readonly property real stroke: ring.increasedContrast ? 3 : 2

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -(ring.stroke + 1)
    radius: ring.cornerRadius + ring.stroke + 1
    color: "transparent"
    border.width: ring.stroke
    border.color: ring.increasedContrast ? ring.palette.ink : ring.palette.accent
    visible: ring.shown
    z: 100
    Accessible.ignored: true
}
