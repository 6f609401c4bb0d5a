import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting
import Velto.Workspace

// The title row's action menus of a workspace meeting (the share menu and the more menu), beside
// the editable title, 10 apart; they read the page's allowed actions. With them the sheets and the
// dialog they open: the share links (the export module's sheet, by its URL), the filing sheet and
// the delete confirmation.
Row {
    id: root
    property WorkspaceMeetingPageModel model: null
    property VeltoPalette palette: VeltoTheme.current
    // The export module's sheet of a meeting's links, loaded by its URL.
    property string linksSheetUrl: "qrc:/Velto/Export/ShareLinksSheet.qml"
    readonly property alias shareMenu: shareMenu
    readonly property alias moreMenu: moreMenu
    readonly property alias deleteDialog: deleteDialog
    readonly property alias filingSheet: filingSheet
    readonly property alias linksSheet: linksSheet

    objectName: "workspaceActionMenus"
    spacing: 10

    SecondaryMenuButtonStyle {
        id: shareMenu
        objectName: "workspaceShareMenu"
        visible: !!root.model && root.model.showsShareMenu
        title: root.model ? root.model.shareMenuLabel : ""
        systemImage: root.model ? root.model.shareMenuSymbol : "link"
        isEnabled: !!root.model && !root.model.copyingLink
        trigger.isEnabled: shareMenu.isEnabled
        palette: root.palette

        ShareLinkMenuHeading {}
        VeltoDropdownItem {
            objectName: "copyNotesLink"
            visible: !!root.model && !root.model.checkingNotes
            height: visible ? implicitHeight : 0
            text: VeltoStrings.text("mac.share.link.copy_notes")
            // Read with the heading above the rows, which says what they copy.
            Accessible.description: VeltoStrings.text("mac.share.link.copy_heading")
            systemImage: "doc.on.doc"
            onTriggered: root.model.copyShareLink(0)
        }
        VeltoDropdownItem {
            objectName: "copyTranscriptLink"
            text: VeltoStrings.text("mac.share.link.copy_transcript")
            Accessible.description: VeltoStrings.text("mac.share.link.copy_heading")
            systemImage: "text.alignleft"
            onTriggered: root.model.copyShareLink(1)
        }
        VeltoDropdownItem {
            objectName: "copyBothLink"
            visible: !!root.model && !root.model.checkingNotes
            height: visible ? implicitHeight : 0
            text: VeltoStrings.text("mac.share.link.copy_both")
            Accessible.description: VeltoStrings.text("mac.share.link.copy_heading")
            systemImage: "square.on.square"
            onTriggered: root.model.copyShareLink(2)
        }
        Rectangle {
            objectName: "manageDivider"
            visible: !!root.model && root.model.activeLinkCount > 0
            width: parent ? parent.width : 0
            height: visible ? 1 : 0
            color: root.palette.hairline
        }
        VeltoDropdownItem {
            objectName: "manageLinks"
            visible: !!root.model && root.model.activeLinkCount > 0
            height: visible ? implicitHeight : 0
            text: VeltoStrings.text("mac.share.link.manage")
            Accessible.name: text + ", " + VeltoStrings.integer(root.model ? root.model.activeLinkCount : 0)
            onTriggered: root.model.managingLinks = true
            VeltoText {
                objectName: "manageLinksCount"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: VeltoStrings.integer(root.model ? root.model.activeLinkCount : 0)
                color: root.palette.inkSecondary
                palette: root.palette
            }
        }
    }

    SecondaryMenuButtonStyle {
        id: moreMenu
        objectName: "workspaceMoreMenu"
        visible: !!root.model && root.model.showsMoreMenu
        title: VeltoStrings.text("mac.workspace.detail.actions.more")
        systemImage: "ellipsis"
        accessibleName: title
        palette: root.palette

        VeltoDropdownItem {
            objectName: "fileInFolders"
            visible: !!root.model && root.model.showsFolders
            height: visible ? implicitHeight : 0
            text: VeltoStrings.text("mac.workspace.detail.actions.folders")
            systemImage: "folder"
            onTriggered: root.model.filing = true
        }
        Rectangle {
            objectName: "deleteDivider"
            visible: !!root.model && root.model.showsDelete
            width: parent ? parent.width : 0
            height: visible ? 1 : 0
            color: root.palette.hairline
        }
        VeltoDropdownItem {
            objectName: "deleteMeeting"
            visible: !!root.model && root.model.showsDelete
            height: visible ? implicitHeight : 0
            text: VeltoStrings.text("mac.workspace.detail.actions.delete")
            systemImage: "trash"
            destructive: true
            onTriggered: root.model.confirmsDelete = true
        }

        VeltoIconTooltip {
            parent: moreMenu.trigger
            title: moreMenu.title
        }
    }

    WorkspaceAlert {
        id: deleteDialog
        objectName: "workspaceDeleteDialog"
        visible: !!root.model && root.model.confirmsDelete
        title: root.model ? root.model.deleteTitle : ""
        message: VeltoStrings.text("mac.workspace.detail.actions.delete_message")
        confirmText: VeltoStrings.text("mac.workspace.detail.actions.delete_confirm")
        destructive: true
        confirmName: "deleteConfirm"
        cancelName: "deleteCancel"
        palette: root.palette
        onConfirmed: root.model.confirmDelete()
        onClosed: if (root.model) root.model.confirmsDelete = false
    }

    WorkspaceFilingSheet {
        id: filingSheet
        sheet: root.model ? root.model.filingSheet : null
        visible: !!sheet
        palette: root.palette
        onDismissed: if (root.model && root.model.filing) root.model.filing = false
    }

    Popup {
        id: linksSheet
        // On the accessibility bus: named by its first heading.
        VeltoPopupAccessible { popup: linksSheet }
        objectName: "workspaceLinksSheet"
        // The sheet draws its own rounded surface.
        padding: 0
        background: null
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        visible: !!root.model && root.model.managingLinks
        onClosed: if (root.model) root.model.managingLinks = false
        contentItem: Loader {
            active: linksSheet.visible
            source: root.linksSheetUrl
            onLoaded: {
                item.meetingId = root.model ? root.model.meetingId : ""
                item.forceActiveFocus()
                // Its Done button (also Escape) closes it.
                item.dismissed.connect(linksSheet.close)
            }
        }
    }
}
