import QtQuick
import Velto.Kit

// The sidebar's account cell: the avatar with the name's initial and, unless collapsed, the name,
// the workspace and a chevron. Its action opens the account and workspace switcher.
VeltoRowButton {
    id: root
    property string name
    property string initial
    property string workspace
    property bool collapsed: false
    property bool showsChevron: true
    readonly property real innerH: root.collapsed ? 0 : 10
    readonly property real innerV: root.collapsed ? 0 : 7

    highlightsOnHover: true
    minWidth: 0
    minHeight: 44
    horizontalPadding: 6

    Item {
        width: parent.width
        height: content.height + 2 * root.innerV

        Row {
            id: content
            x: root.collapsed ? (parent.width - width) / 2 : root.innerH
            width: root.collapsed ? avatar.width : parent.width - 2 * root.innerH
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Rectangle {
                id: avatar
                objectName: "accountAvatar"
                width: 30
                height: 30
                radius: 15
                anchors.verticalCenter: parent.verticalCenter
                color: root.palette.accentSoft
                border.width: 1
                border.color: Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.22)
                VeltoText {
                    objectName: "accountInitial"
                    anchors.centerIn: parent
                    text: root.initial
                    palette: root.palette
                    color: root.palette.selection
                    font: VeltoType.style("caption", VeltoType.Semibold)
                    Accessible.ignored: true
                }
            }
            Column {
                id: names
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.collapsed
                width: content.width - avatar.width - content.spacing - (chevron.visible ? chevron.width + content.spacing : 0)
                spacing: 1
                VeltoText {
                    objectName: "accountName"
                    width: parent.width
                    text: root.name
                    palette: root.palette
                    font: VeltoType.fixed(12.5, VeltoType.Semibold)
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
                VeltoText {
                    objectName: "accountWorkspace"
                    width: parent.width
                    text: root.workspace
                    palette: root.palette
                    color: root.palette.inkSecondary
                    font: VeltoType.fixed(11, VeltoType.Regular)
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
            }
            PhIcon {
                id: chevron
                anchors.verticalCenter: parent.verticalCenter
                visible: root.showsChevron && !root.collapsed
                systemName: "caret-down"
                size: 12
                palette: root.palette
                color: root.palette.inkTertiary
            }
        }
    }
}
