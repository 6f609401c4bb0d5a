import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Workspace

// The rename sheet, 420 wide: the name field, the failure under it, Cancel (Escape) and Save
// (Return). While the rename is sent nothing closes it and its controls are disabled.
WorkspaceSheetFrame {
    id: root
    property WorkspaceRenameModel sheet
    signal dismissed()

    objectName: "workspaceRenameSheet"
    width: 420
    gap: 20
    busy: !!root.sheet && root.sheet.saving
    onOpened: nameField.forceActiveFocus()
    onClosed: root.dismissed()

    VeltoText {
        objectName: "renameSheetTitle"
        width: parent.width
        text: VeltoStrings.text("mac.settings.workspace.rename")
        font: VeltoType.relative(24, VeltoType.Medium, "title2")
        color: root.palette.ink
        palette: root.palette
        Accessible.role: Accessible.Heading
    }
    Column {
        width: parent.width
        spacing: 7
        VeltoText {
            text: VeltoStrings.text("mac.settings.workspace.name")
            font: VeltoType.fixed(14, VeltoType.Medium)
            color: root.palette.ink
            palette: root.palette
        }
        TextField {
            id: nameField
            objectName: "workspaceNameField"
            width: parent.width
            font: VeltoType.fixed(14, VeltoType.Regular)
            placeholderText: VeltoStrings.text("mac.settings.workspace.name")
            Accessible.name: VeltoStrings.text("mac.settings.workspace.name")
            enabled: !!root.sheet && !root.sheet.saving
            text: root.sheet ? root.sheet.name : ""
            onTextEdited: root.sheet.name = text
            onAccepted: if (root.sheet && root.sheet.canSave) root.sheet.save()
        }
    }
    VeltoText {
        objectName: "renameFailure"
        visible: !!root.sheet && root.sheet.failure.length > 0
        width: parent.width
        wrapMode: Text.Wrap
        text: root.sheet ? root.sheet.failure : ""
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.dangerInk
        palette: root.palette
    }
    Item {
        width: parent.width
        height: saveButton.height
        Row {
            anchors.right: parent.right
            spacing: 10
            VeltoButton {
                objectName: "renameCancel"
                text: VeltoStrings.text("common.cancel")
                kind: VeltoButtons.Secondary
                size: VeltoButtons.Compact
                minWidth: 44
                isEnabled: !!root.sheet && !root.sheet.saving
                palette: root.palette
                onClicked: root.sheet.cancel()
            }
            VeltoButton {
                id: saveButton
                objectName: "renameSave"
                text: root.sheet ? root.sheet.saveText : ""
                kind: VeltoButtons.Primary
                size: VeltoButtons.Compact
                minWidth: 44
                isEnabled: !!root.sheet && root.sheet.canSave
                palette: root.palette
                onClicked: root.sheet.save()
            }
        }
    }
}
