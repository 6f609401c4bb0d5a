import QtQuick
import QtQuick.Controls
import Velto.Kit

// A shared folder the user may join: the open button (a sunken tile, the name, the description
// and the details line) and the join control; the control sits beside the button while both fit,
// else under it at the trailing edge.
Item {
    id: root
    required property var folder
    property VeltoPalette palette: VeltoTheme.current
    signal opened(string folderId)
    signal joined(string folderId)

    readonly property real joinWidth: joinControl.implicitWidth
    // The wide layout needs the open button's text at its ideal width beside the control.
    readonly property bool wide: openLabel.idealWidth + 16 + root.joinWidth + 28 <= root.width

    objectName: "sharedFolderRow." + root.folder.id
    implicitHeight: layout.height + 16

    VeltoShadow {
        anchors.fill: parent
        cornerRadius: 12
        blurRadius: 3
        offsetY: 1
        color: Qt.rgba(0, 0, 0, 0.02)
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Qt.rgba(root.palette.surface.r, root.palette.surface.g, root.palette.surface.b, 0.84)
        border.width: 1
        border.color: root.palette.hairline
    }

    Item {
        id: layout
        x: 14
        y: 8
        width: root.width - 28
        height: root.wide ? Math.max(openButton.height, joinControl.height)
                          : openButton.height + 4 + joinControl.height + 12

        VeltoRowButton {
            id: openButton
            objectName: "sharedFolderOpen"
            width: root.wide ? layout.width - 16 - joinControl.width : layout.width
            y: root.wide ? (layout.height - height) / 2 : 0
            minWidth: 0
            minHeight: 44
            highlightsOnHover: true
            text: root.folder.openName
            Accessible.description: root.folder.details
            palette: root.palette
            onClicked: root.opened(root.folder.id)

            Item {
                id: openLabel
                width: openButton.width
                height: labelRow.implicitHeight + 12
                readonly property real idealWidth: 8 + 34 + 14 + Math.max(nameText.implicitWidth, detailsText.implicitWidth) + 12 + 12
                Row {
                    id: labelRow
                    x: 4
                    y: 6
                    width: parent.width - 8
                    spacing: 14
                    Rectangle {
                        width: 34
                        height: 34
                        radius: 9
                        color: root.palette.surfaceSunken
                        border.width: 1
                        border.color: root.palette.hairline
                        PhIcon {
                            anchors.centerIn: parent
                            systemName: "sidebar-folder-open"
                            size: 18
                            color: root.palette.inkSecondary
                        }
                    }
                    Column {
                        width: parent.width - 34 - 14 - 14 - 12
                        spacing: 5
                        VeltoText {
                            id: nameText
                            width: parent.width
                            text: root.folder.name
                            wrapMode: Text.Wrap
                            font: VeltoType.relative(16, VeltoType.Semibold, "headline")
                            palette: root.palette
                            Accessible.ignored: true
                        }
                        VeltoText {
                            width: parent.width
                            visible: root.folder.description.length > 0
                            text: root.folder.description
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            font: VeltoType.style("callout")
                            color: root.palette.inkSecondary
                            palette: root.palette
                            Accessible.ignored: true
                        }
                        VeltoText {
                            id: detailsText
                            width: parent.width
                            text: root.folder.details
                            wrapMode: Text.Wrap
                            font: VeltoType.style("caption")
                            color: root.palette.inkTertiary
                            palette: root.palette
                            Accessible.ignored: true
                        }
                    }
                    PhIcon {
                        y: 7
                        systemName: "chevron.right"
                        size: 12
                        color: root.palette.inkSecondary
                    }
                }
            }
        }

        Item {
            id: joinControl
            objectName: "sharedFolderJoinControl"
            x: layout.width - width
            y: root.wide ? (layout.height - height) / 2 : openButton.height + 4
            implicitWidth: root.folder.canJoin ? joinButton.implicitWidth : (refusal.visible ? refusal.width : 0)
            implicitHeight: root.folder.canJoin ? joinButton.implicitHeight : (refusal.visible ? refusal.implicitHeight : 0)
            width: implicitWidth
            height: implicitHeight

            VeltoSecondaryButton {
                id: joinButton
                objectName: "sharedFolderJoin"
                visible: root.folder.canJoin
                color: root.palette.ink
                minWidth: 44
                text: VeltoStrings.text("mac.folders.join.button")
                isEnabled: root.folder.joinEnabled
                palette: root.palette
                Accessible.name: root.folder.joinName
                Accessible.description: root.folder.joinHelp
                ToolTip.visible: hovered && root.folder.joinHelp.length > 0
                ToolTip.text: root.folder.joinHelp
                ToolTip.delay: 500
                label: Component {
                    Row {
                        spacing: 8
                        BusyIndicator {
                            objectName: "joiningSpinner"
                            visible: root.folder.joining
                            running: visible
                            width: 14
                            height: 14
                            anchors.verticalCenter: parent.verticalCenter
                            Accessible.ignored: true
                        }
                        VeltoText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: VeltoStrings.text("mac.folders.join.button")
                            color: joinButton.look.text
                            font: VeltoType.fixed(13, joinButton.look.weight)
                            Accessible.ignored: true
                        }
                    }
                }
                onClicked: root.joined(root.folder.id)
            }
            VeltoText {
                id: refusal
                objectName: "sharedFolderRefusal"
                visible: !root.folder.canJoin && root.folder.joinMessage.length > 0
                width: Math.min(160, implicitWidth)
                text: root.folder.joinMessage
                wrapMode: Text.Wrap
                font: VeltoType.style("caption")
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
    }
}
