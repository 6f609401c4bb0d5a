import QtQuick
import Velto.Kit

// A row of a sidebar: the icon in a 22-pt frame and, unless collapsed, the title (SemiBold when
// selected) with an optional attention dot. The settings window's sidebar lists its categories
// with it too. The title is its tooltip and accessible name, collapsed or not; the row is one of
// its sidebar's choices, the selected one checked.
VeltoRowButton {
    id: root
    property string title
    property string icon
    property bool collapsed: false
    property real labelSize: 13
    property bool showsAttentionDot: false
    readonly property color foreground: root.isSelected ? root.palette.ink : root.palette.inkSecondary

    text: root.title
    highlightsOnHover: true
    horizontalPadding: 0
    implicitHeight: 40
    isChoice: true

    Item {
        width: parent.width
        height: root.height

        Row {
            id: label
            x: root.collapsed ? (parent.width - width) / 2 : 12
            width: root.collapsed ? iconFrame.width : parent.width - 24
            anchors.verticalCenter: parent.verticalCenter
            spacing: 11

            Item {
                id: iconFrame
                width: 22
                height: 22
                anchors.verticalCenter: parent.verticalCenter
                PhIcon {
                    anchors.centerIn: parent
                    systemName: root.icon
                    size: 18
                    palette: root.palette
                    color: root.foreground
                }
            }
            VeltoText {
                objectName: "rowTitle"
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.collapsed
                width: label.width - iconFrame.width - label.spacing - (dot.visible ? dot.width + label.spacing : 0)
                text: root.title
                palette: root.palette
                color: root.foreground
                font: VeltoType.fixed(root.labelSize, root.isSelected ? VeltoType.Semibold : VeltoType.Medium)
                Accessible.ignored: true
            }
            Rectangle {
                id: dot
                objectName: "attentionDot"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.showsAttentionDot && !root.collapsed
                width: 6
                height: 6
                radius: 3
                color: root.palette.warningInk
                Accessible.ignored: true
            }
        }
    }

    VeltoIconTooltip {
        title: root.title
    }
}
