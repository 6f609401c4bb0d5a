import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Workspace

// The delete sheet, 460 wide: the workspace's name typed exactly before the delete button turns
// on; while meetings of the workspace wait to upload, a note in place of the field and no delete.
// Escape and Cancel close it, except while the deletion runs.
WorkspaceSheetFrame {
    id: root
    property DeleteWorkspaceModel sheet
    signal dismissed()

    objectName: "deleteWorkspaceSheet"
    width: 460
    inset: 24
    gap: 12
    busy: !!root.sheet && root.sheet.working
    onOpened: if (nameField.visible) nameField.forceActiveFocus()
    onClosed: root.dismissed()

    VeltoText {
        objectName: "deleteSheetTitle"
        width: parent.width
        wrapMode: Text.Wrap
        text: root.sheet ? root.sheet.title : ""
        font: VeltoType.relative(20, VeltoType.Medium, "headline")
        color: root.palette.ink
        palette: root.palette
        Accessible.role: Accessible.Heading
    }
    VeltoText {
        width: parent.width
        wrapMode: Text.Wrap
        text: VeltoStrings.text("mac.settings.ownership.delete_detail")
        font: VeltoType.fixed(14, VeltoType.Regular)
        color: root.palette.inkSecondary
        palette: root.palette
    }
    VeltoText {
        objectName: "deleteSheetLabel"
        visible: !!root.sheet && root.sheet.waiting < 1
        width: parent.width
        wrapMode: Text.Wrap
        text: root.sheet ? root.sheet.label : ""
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.ink
        palette: root.palette
    }
    TextField {
        id: nameField
        objectName: "deleteSheetField"
        visible: !!root.sheet && root.sheet.waiting < 1
        width: parent.width
        font: VeltoType.fixed(14, VeltoType.Regular)
        placeholderText: root.sheet ? root.sheet.workspace : ""
        Accessible.name: root.sheet ? root.sheet.label : ""
        enabled: !!root.sheet && !root.sheet.working
        text: root.sheet ? root.sheet.typed : ""
        onTextEdited: root.sheet.typed = text
    }
    VeltoText {
        objectName: "deleteSheetWaiting"
        visible: !!root.sheet && root.sheet.waiting > 0
        width: parent.width
        wrapMode: Text.Wrap
        text: root.sheet ? root.sheet.waitingText : ""
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.warningInk
        palette: root.palette
    }
    Item {
        width: parent.width
        height: deleteButton.height
        Row {
            anchors.right: parent.right
            spacing: 10
            VeltoSecondaryButton {
                objectName: "deleteSheetCancel"
                text: VeltoStrings.text("common.cancel")
                color: root.palette.ink
                minWidth: 44
                isEnabled: !!root.sheet && !root.sheet.working
                palette: root.palette
                onClicked: root.sheet.cancel()
            }
            VeltoButton {
                id: deleteButton
                objectName: "deleteSheetConfirm"
                text: VeltoStrings.text("mac.settings.ownership.delete_confirm")
                kind: VeltoButtons.Secondary
                size: VeltoButtons.Regular
                minWidth: 88
                destructive: true
                color: root.palette.dangerInk
                isEnabled: !!root.sheet && root.sheet.canDelete
                palette: root.palette
                onClicked: root.sheet.deleteWorkspace()
            }
        }
    }
}
