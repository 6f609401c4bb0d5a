import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Folders

// The folder page's header: the title row (tile, name and the add, share and more actions, side
// by side while they fit, else the actions under the name), the description, the facts row of
// chips, the archived note and the join row. It sets the page's state and starts the archive,
// join and leave through the page's model.
Column {
    id: root
    required property FolderPageModel model
    property VeltoPalette palette: VeltoTheme.current
    signal renameAsked()
    signal deleteAsked()
    signal leaveAsked()
    signal addAsked()

    readonly property real actionsWidth: actions.implicitWidth
    readonly property bool wide: 42 + 14 + nameText.implicitWidth + 16 + root.actionsWidth <= root.width
    readonly property bool chipsInRow: chipRow.implicitWidth <= root.width

    spacing: 14

    // 1. The title row.
    Item {
        id: titleRow
        width: root.width
        height: root.wide ? Math.max(tile.height, nameText.height, actions.height)
                          : Math.max(tile.height, nameText.height) + 16 + actions.height
        Rectangle {
            id: tile
            y: root.wide ? (titleRow.height - height) / 2 : Math.max(0, (nameText.height - height) / 2)
            width: 42
            height: 42
            radius: 12
            color: root.palette.accentSoft
            border.width: 1
            border.color: Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.18)
            PhIcon {
                anchors.centerIn: parent
                systemName: "sidebar-folder-open"
                size: 22
                color: root.palette.accentInk
            }
        }
        VeltoText {
            id: nameText
            objectName: "folderName"
            x: tile.width + (root.wide ? 14 : 12)
            y: root.wide ? (titleRow.height - height) / 2 : 0
            width: Math.min(implicitWidth, titleRow.width - x - (root.wide ? 16 + root.actionsWidth : 0))
            text: root.model.name
            wrapMode: Text.Wrap
            font: VeltoType.relative(29, VeltoType.Semibold, "title2")
            palette: root.palette
            Accessible.role: Accessible.Heading
        }
        Row {
            id: actions
            objectName: "folderActions"
            x: root.wide ? titleRow.width - width : 0
            y: root.wide ? (titleRow.height - height) / 2 : Math.max(tile.height, nameText.height) + 16
            spacing: 8
            VeltoProminentButton {
                objectName: "addMeetingsButton"
                visible: root.model.showsAdd
                minWidth: 44
                text: VeltoStrings.text("mac.folders.add_meetings")
                systemImage: "plus"
                isEnabled: root.model.online
                palette: root.palette
                onClicked: root.addAsked()
            }
            VeltoSecondaryButton {
                objectName: "shareButton"
                color: root.palette.ink
                minWidth: 44
                text: VeltoStrings.text("mac.folders.detail.share")
                systemImage: "person.2"
                palette: root.palette
                onClicked: root.model.openPanel("sharing")
            }
            VeltoDropdownMenu {
                id: more
                objectName: "folderMoreMenu"
                systemImage: "ellipsis"
                kind: VeltoButtons.Secondary
                size: VeltoButtons.Regular
                color: root.palette.ink
                minWidth: 44
                accessibleName: VeltoStrings.text("mac.folders.detail.more_accessibility")
                palette: root.palette

                VeltoDropdownItem {
                    objectName: "renameItem"
                    visible: root.model.canManage
                    text: VeltoStrings.text("mac.folders.detail.rename")
                    systemImage: "pencil"
                    isEnabled: root.model.online
                    onTriggered: root.renameAsked()
                }
                VeltoDropdownItem {
                    objectName: "filingItem"
                    text: VeltoStrings.text("mac.folders.detail.filing")
                    systemImage: "folder"
                    onTriggered: root.model.openPanel("filing")
                }
                Rectangle {
                    visible: root.model.canManage
                    width: parent ? parent.width : 0
                    height: 1
                    color: root.palette.hairline
                }
                VeltoDropdownItem {
                    objectName: "archiveItem"
                    visible: root.model.canManage
                    text: VeltoStrings.text(root.model.archived ? "mac.folders.detail.restore" : "mac.folders.detail.archive")
                    systemImage: root.model.archived ? "arrow.uturn.backward" : "archivebox"
                    isEnabled: root.model.online
                    onTriggered: root.model.toggleArchived()
                }
                VeltoDropdownItem {
                    objectName: "deleteItem"
                    visible: root.model.canManage
                    text: VeltoStrings.text("mac.folders.detail.delete")
                    systemImage: "trash"
                    destructive: true
                    isEnabled: root.model.online
                    onTriggered: root.deleteAsked()
                }
                Rectangle {
                    visible: root.model.showsLeave
                    width: parent ? parent.width : 0
                    height: 1
                    color: root.palette.hairline
                }
                VeltoDropdownItem {
                    objectName: "leaveItem"
                    visible: root.model.showsLeave
                    text: VeltoStrings.text("mac.folders.leave.button")
                    systemImage: "rectangle.portrait.and.arrow.right"
                    destructive: true
                    isEnabled: root.model.online
                    onTriggered: root.leaveAsked()
                }
            }
        }
    }
    // 2. The description.
    VeltoText {
        objectName: "folderDescription"
        width: root.width
        visible: root.model.description.length > 0
        text: root.model.description
        wrapMode: Text.Wrap
        font: VeltoType.style("callout")
        color: root.palette.inkSecondary
        palette: root.palette
    }
    // 3. The facts row: in one row while it fits, else stacked.
    Flow {
        id: chips
        objectName: "folderChips"
        width: root.width
        flow: root.chipsInRow ? Flow.LeftToRight : Flow.TopToBottom
        spacing: 8
        FolderChip {
            objectName: "accessChip"
            text: root.model.accessLabel
            systemImage: root.model.accessIcon
            palette: root.palette
            onClicked: root.model.openPanel("sharing")
        }
        FolderChip {
            objectName: "meetingsChip"
            acts: false
            sunken: true
            text: root.model.meetingsChip
            palette: root.palette
            height: root.chipsInRow ? 44 : implicitHeight
        }
        FolderChip {
            objectName: "autoAddChip"
            visible: root.model.showsAutoAdd
            text: VeltoStrings.text("mac.folders.detail.auto_add")
            systemImage: "calendar.badge.clock"
            palette: root.palette
            onClicked: root.model.openPanel("filing")
        }
    }
    // The row's ideal width, measured apart from the Flow.
    Row {
        id: chipRow
        visible: false
        spacing: 8
        FolderChip { text: root.model.accessLabel; systemImage: root.model.accessIcon }
        FolderChip { acts: false; text: root.model.meetingsChip }
        FolderChip { visible: root.model.showsAutoAdd; text: VeltoStrings.text("mac.folders.detail.auto_add"); systemImage: "calendar.badge.clock" }
    }
    // 4. The archived note.
    VeltoText {
        objectName: "archivedNote"
        width: root.width
        visible: root.model.archived
        text: VeltoStrings.text("mac.folders.detail.archived_note")
        wrapMode: Text.Wrap
        font: VeltoType.style("callout")
        color: root.palette.inkSecondary
        palette: root.palette
    }
    // 5. The join row.
    Row {
        objectName: "joinRow"
        visible: root.model.showsJoin
        spacing: 12
        enabled: root.model.online
        VeltoProminentButton {
            objectName: "joinButton"
            anchors.verticalCenter: parent.verticalCenter
            minWidth: 44
            text: root.model.joinTitle
            isEnabled: root.model.online
            palette: root.palette
            Accessible.name: root.model.joinAccessibleName
            onClicked: root.model.join()
        }
        VeltoText {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.model.joinMessage.length > 0
            text: root.model.joinMessage
            font: VeltoType.style("callout")
            color: root.palette.inkSecondary
            palette: root.palette
        }
    }
}
