import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Shell

// The back button: "arrow-left" at 20 and the destination in the family's medium 14, on the
// row style (36 high, 40 when it fills its row, 12 in on each side). Escape runs the same action
// while `escapeEnabled`, when nothing nearer the focus took it; Return and Space press it.
AbstractButton {
    id: root
    property string destination
    property bool fillsRow: false
    property bool escapeEnabled: true
    property VeltoPalette colors: VeltoTheme.current
    signal triggered()

    objectName: "shellBackButton"
    implicitWidth: fillsRow ? 250 : row.implicitWidth + 24
    implicitHeight: fillsRow ? 40 : 36
    hoverEnabled: true
    Accessible.role: Accessible.Button
    Accessible.name: ShellStrings.format("mac.shell.back.accessibility", [root.destination])
    onClicked: root.triggered()
    // Qt 6.4's stock button offers the bus a press action that does nothing: it clicks here.
    Accessible.onPressAction: if (root.enabled) root.clicked()
    VeltoFocusRing { shown: root.visualFocus; palette: root.colors }

    // An Escape that the focused item and the surfaces holding it (a card over the page, a
    // field, a list) did not take.
    VeltoPageEscape {
        enabled: root.escapeEnabled && root.enabled
        onActivated: root.triggered()
    }

    contentItem: Item {
        Row {
            id: row
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            PhIcon {
                anchors.verticalCenter: parent.verticalCenter
                systemName: "arrow-left"
                size: 20
                color: root.colors.ink
            }
            VeltoText {
                objectName: "shellBackText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.destination
                palette: root.colors
                font: VeltoType.fixed(14, VeltoType.Medium)
                width: root.fillsRow ? Math.max(0, root.width - 24 - 28) : implicitWidth
                Accessible.ignored: true
            }
        }
    }
    background: Rectangle {
        radius: 8
        color: root.colors.ink
        opacity: root.hovered ? (root.pressed ? 0.1 : 0.06) : 0
        Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }
}
