import QtQuick
import QtQuick.Controls
import Velto.Kit

// A toolbar icon button: the symbol at 16 on a hover tint, with a delayed tooltip and the kit's
// focus ring; disabled, it says so on the accessibility bus.
ToolButton {
    id: root
    property string systemName
    property string help
    property VeltoPalette colors: VeltoTheme.current

    implicitWidth: 32
    implicitHeight: 28
    hoverEnabled: true
    Accessible.role: Accessible.Button
    // Qt 6.4's stock button offers the bus a press action that does nothing: it clicks here.
    Accessible.onPressAction: if (root.enabled) root.clicked()
    VeltoAccessible.disabled: !root.enabled
    ToolTip.visible: hovered && help.length > 0
    ToolTip.delay: 600
    ToolTip.text: help

    contentItem: Item {
        PhIcon {
            anchors.centerIn: parent
            systemName: root.systemName
            size: 16
            color: root.enabled ? root.colors.ink : root.colors.inkTertiary
        }
    }
    background: Rectangle {
        radius: 8
        color: root.colors.ink
        opacity: root.enabled && root.hovered ? (root.pressed ? 0.12 : 0.07) : 0
        Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }
    VeltoFocusRing {
        shown: root.visualFocus
        palette: root.colors
    }
}
