import QtQuick
import QtQuick.Controls
import Velto.Kit

// Three pills (all, meetings, voice notes) on a tinted track; the selected pill's white background
// glides to the chosen pill (it jumps under reduce motion, and when the selection is changed from
// outside). `selection` is a VeltoConversationFilter value owned by the caller: the control writes
// it when a pill is pressed. The pills are the group's radio buttons, the selected one checked.
Rectangle {
    id: root
    property int selection: VeltoConversationFilter.All
    property VeltoPalette palette: VeltoTheme.current
    property bool reduceMotion: AccessibilitySettings.reduceMotion
    property bool animateNext: false
    readonly property Item selectedPill: pills.itemAt(root.selection)
    readonly property alias indicator: indicator

    implicitWidth: row.implicitWidth + 7
    implicitHeight: row.implicitHeight + 7
    width: implicitWidth
    radius: 11
    color: root.palette.surfaceSecondary
    border.color: root.palette.hairline
    border.width: 1

    Accessible.role: Accessible.Grouping
    Accessible.name: VeltoConversationFilter.accessibilityLabel

    function choose(filter) {
        root.animateNext = !root.reduceMotion
        root.selection = filter
        root.animateNext = false
    }

    // The selected pill's background, behind the row.
    Item {
        id: indicator
        objectName: "filterIndicator"
        visible: root.selectedPill !== null
        x: root.selectedPill ? row.x + root.selectedPill.x : 0
        y: row.y + (row.height - height) / 2
        width: root.selectedPill ? root.selectedPill.width : 0
        height: root.selectedPill ? root.selectedPill.height : 0
        // The segmented control's spring (response 0.24 s, damping 0.82) in SpringAnimation's units
        // (one step per 16 ms): spring = (2π / 0.24)² × 0.016, damping = 2 × 0.82 × (2π / 0.24) × 0.016.
        Behavior on x {
            enabled: root.animateNext
            SpringAnimation { spring: 10.97; damping: 0.687; epsilon: 0.05 }
        }
        Behavior on width {
            enabled: root.animateNext
            SpringAnimation { spring: 10.97; damping: 0.687; epsilon: 0.05 }
        }
        Rectangle {
            width: parent.width
            height: parent.height
            y: 1
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.06)
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: root.palette.surface
            border.color: root.palette.hairline
            border.width: 1
        }
    }

    Row {
        id: row
        x: 3.5
        y: 3.5
        spacing: 3
        Repeater {
            id: pills
            model: VeltoConversationFilter.allCases
            delegate: AbstractButton {
                id: pill
                required property int modelData
                readonly property bool selected: root.selection === pill.modelData
                objectName: "filterPill_" + VeltoConversationFilter.rawValue(pill.modelData)
                text: VeltoConversationFilter.title(pill.modelData)
                hoverEnabled: true
                implicitWidth: Math.max(44, label.implicitWidth + 24)
                implicitHeight: Math.max(28, label.implicitHeight)
                // (A control's own role comes back over Accessible.role once the bus is on.)
                VeltoAccessible.role: Accessible.RadioButton
                Accessible.name: pill.text
                VeltoAccessible.checked: pill.selected
                Accessible.onToggleAction: root.choose(pill.modelData)
                onClicked: root.choose(pill.modelData)

                background: Rectangle {
                    radius: 8
                    color: root.palette.ink
                    opacity: pill.selected ? 0 : (pill.pressed ? 0.09 : (pill.hovered ? 0.045 : 0))
                }
                contentItem: VeltoText {
                    id: label
                    text: pill.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    palette: root.palette
                    color: pill.selected ? root.palette.ink : root.palette.inkSecondary
                    font: VeltoType.fixed(12, pill.selected ? VeltoType.Semibold : VeltoType.Medium)
                    Accessible.ignored: true
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                VeltoFocusRing { shown: pill.visualFocus; palette: root.palette }
            }
        }
    }
}
