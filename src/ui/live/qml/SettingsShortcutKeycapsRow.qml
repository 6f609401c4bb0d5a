import QtQuick
import Velto.Kit
import Velto.Live

// One of the live panel's shortcuts as keycaps, named the way this desktop's keyboards are
// ("Ctrl", "Alt", "Shift", "Super"), dimmed while the shortcuts are off. Read out as one element:
// the title, a comma, then the keys.
Item {
    id: root
    objectName: "shortcutKeycapsRow"
    property string title
    // The keys in display order; modifier symbols are written out.
    property var keycaps: []
    property VeltoPalette palette: VeltoTheme.current
    readonly property var keys: LivePanelSettingsModel.keycaps(root.keycaps)
    readonly property bool shortcutsOn: LivePanelSettingsModel.shortcutsEnabled
    width: parent ? parent.width : 400
    implicitHeight: Math.max(30, label.implicitHeight, caps.implicitHeight)
    height: implicitHeight
    opacity: root.shortcutsOn ? 1 : 0.45

    Accessible.role: Accessible.StaticText
    Accessible.name: root.title + ", " + root.keys.join(" ")

    VeltoText {
        id: label
        objectName: "shortcutTitle"
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - caps.width - 16 - 12
        text: root.title
        wrapMode: Text.Wrap
        elide: Text.ElideNone
        color: root.shortcutsOn ? root.palette.ink : root.palette.inkTertiary
        Accessible.ignored: true
    }
    Row {
        id: caps
        objectName: "shortcutKeycaps"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Repeater {
            model: root.keys.length
            delegate: Item {
                id: cap
                required property int index
                objectName: "keycap"
                readonly property string key: root.keys[cap.index]
                implicitWidth: Math.max(24, keyText.implicitWidth) + 10
                implicitHeight: 25
                width: implicitWidth
                height: implicitHeight
                Accessible.ignored: true
                Rectangle {
                    // The shadow: black at 6 %, 1 down, no blur.
                    x: 0
                    y: 1
                    width: parent.width
                    height: 24
                    radius: 6
                    color: Qt.rgba(0, 0, 0, 0.06)
                }
                Rectangle {
                    width: parent.width
                    height: 24
                    radius: 6
                    color: root.palette.surfaceSecondary
                    border.width: 1
                    border.color: root.palette.hairlineStrong
                }
                VeltoText {
                    id: keyText
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: -0.5
                    text: cap.key
                    font: VeltoType.fixed(12, VeltoType.Medium, true)
                    color: root.palette.ink
                    Accessible.ignored: true
                }
            }
        }
    }
}
