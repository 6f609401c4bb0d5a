import QtQuick
import Velto.Kit

// A folder of the folders page as one row button: the accent tile, the qualified name over its
// details line, and a chevron, on a surface card (84 %, radius 12, hairline, a faint shadow).
VeltoRowButton {
    id: root
    required property var folder
    signal opened(string folderId)

    objectName: "folderRow." + root.folder.id
    highlightsOnHover: true
    minWidth: 0
    minHeight: 44
    horizontalPadding: 0
    text: root.folder.openName
    onClicked: root.opened(root.folder.id)

    Item {
        width: root.width
        height: content.implicitHeight + 26

        VeltoShadow {
            anchors.fill: parent
            cornerRadius: 12
            blurRadius: 4
            offsetY: 1
            color: Qt.rgba(0, 0, 0, 0.025)
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Qt.rgba(root.palette.surface.r, root.palette.surface.g, root.palette.surface.b, 0.84)
            border.width: 1
            border.color: root.palette.hairline
        }
        Row {
            id: content
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32
            spacing: 14

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                height: 36
                radius: 10
                color: root.palette.accentSoft
                border.width: 1
                border.color: Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.16)
                PhIcon {
                    anchors.centerIn: parent
                    systemName: "sidebar-folder-open"
                    size: 18
                    color: root.palette.accentInk
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 36 - 14 - 14 - chevron.width
                spacing: 3
                VeltoText {
                    objectName: "folderRowName"
                    width: parent.width
                    text: root.folder.name
                    elide: Text.ElideRight
                    font: VeltoType.relative(16, VeltoType.Semibold, "headline")
                    palette: root.palette
                    Accessible.ignored: true
                }
                VeltoText {
                    objectName: "folderRowDetails"
                    width: parent.width
                    text: root.folder.details
                    wrapMode: Text.Wrap
                    font: VeltoType.style("caption")
                    color: root.palette.inkSecondary
                    palette: root.palette
                    Accessible.ignored: true
                }
            }
            PhIcon {
                id: chevron
                anchors.verticalCenter: parent.verticalCenter
                systemName: "chevron.right"
                size: 12
                color: root.palette.inkSecondary
            }
        }
    }
}
