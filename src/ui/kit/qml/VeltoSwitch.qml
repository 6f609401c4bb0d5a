import QtQuick
import QtQuick.Controls
import Velto.Kit

// The settings' switch: a pill in the accent colour while on and the strong hairline while off,
// its knob sliding between the ends (at once under reduced motion); `small` is the size of the
// service cards. Its label is never drawn: give it an accessible name. A flip is a request: the
// switch keeps showing `isOn`, which the model it asks decides.
Switch {
    id: toggle
    property bool isOn: false
    property bool small: false
    property VeltoPalette colors: VeltoTheme.current
    readonly property real trackWidth: toggle.small ? 26 : 32
    readonly property real trackHeight: toggle.small ? 15 : 18
    signal flipped(bool on)

    checked: toggle.isOn
    padding: 0
    implicitWidth: toggle.trackWidth
    implicitHeight: toggle.trackHeight
    indicator: Rectangle {
        implicitWidth: toggle.trackWidth
        implicitHeight: toggle.trackHeight
        radius: height / 2
        color: toggle.checked ? toggle.colors.accent : toggle.colors.hairlineStrong
        opacity: toggle.enabled ? 1 : 0.45
        Rectangle {
            width: toggle.trackHeight - 2
            height: width
            radius: width / 2
            y: 1
            x: toggle.checked ? parent.width - width - 1 : 1
            color: "white"
            Behavior on x { enabled: !AccessibilitySettings.reduceMotion; NumberAnimation { duration: 120 } }
        }
        VeltoFocusRing {
            shown: toggle.visualFocus
            cornerRadius: parent.radius
            palette: toggle.colors
        }
    }
    contentItem: Item {}
    // Qt 6.4's stock switch offers the bus press and toggle actions that do nothing: they flip it here.
    Accessible.onPressAction: if (toggle.enabled) toggle.flipped(!toggle.isOn)
    Accessible.onToggleAction: if (toggle.enabled) toggle.flipped(!toggle.isOn)
    onToggled: {
        const wanted = toggle.checked
        toggle.checked = Qt.binding(() => toggle.isOn)
        toggle.flipped(wanted)
    }
}
