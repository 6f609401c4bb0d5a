import QtQuick
import Velto.Kit
import Velto.Workspace

// The ownership group's rows: hand the workspace to another member, delete it; each only with its
// right, both disabled while a meeting is in progress (with a note saying so), and the failure of
// the last transfer or deletion under them. The picker and the delete sheet show from here.
Column {
    id: root
    property WorkspaceOwnershipModel model: WorkspaceSettingsEnvironment.ownership
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool busy: !!root.model && root.model.busy

    objectName: "workspaceOwnershipRows"
    width: parent ? parent.width : 560
    spacing: 10

    onModelChanged: if (root.model) root.model.appear()
    Component.onCompleted: if (root.model) root.model.appear()

    component OwnershipRow: Item {
        id: row
        property string title
        property string detail
        property alias button: action
        property VeltoPalette tone: VeltoTheme.current
        property bool held: false
        signal activated()
        height: Math.max(texts.height, action.height)
        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - action.width - 16 - 12
            spacing: 5
            VeltoText {
                width: parent.width
                text: row.title
                font: VeltoType.fixed(14, VeltoType.Medium)
                color: row.tone.ink
                palette: row.tone
            }
            VeltoText {
                width: parent.width
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                text: row.detail
                font: VeltoType.fixed(13, VeltoType.Regular)
                color: row.tone.inkSecondary
                palette: row.tone
            }
        }
        VeltoButton {
            id: action
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            size: VeltoButtons.Compact
            minWidth: 44
            isEnabled: !row.held
            palette: row.tone
            onClicked: row.activated()
        }
    }

    OwnershipRow {
        objectName: "transferOwnershipRow"
        width: root.width
        tone: root.palette
        held: root.busy
        visible: !!root.model && root.model.mayTransfer
        title: VeltoStrings.text("mac.settings.workspace.transfer_title")
        detail: VeltoStrings.text("mac.settings.ownership.transfer_detail")
        button.objectName: "transferOwnershipButton"
        button.text: VeltoStrings.text("mac.settings.ownership.transfer_button")
        button.kind: VeltoButtons.Secondary
        onActivated: root.model.openPicker()
    }
    SettingsDivider {
        objectName: "ownershipDivider"
        visible: !!root.model && root.model.mayTransfer && root.model.mayDelete
        palette: root.palette
    }
    OwnershipRow {
        objectName: "deleteWorkspaceRow"
        width: root.width
        tone: root.palette
        held: root.busy
        visible: !!root.model && root.model.mayDelete
        title: VeltoStrings.text("mac.settings.workspace.delete_title")
        detail: VeltoStrings.text("mac.settings.ownership.delete_detail")
        button.objectName: "deleteWorkspaceButton"
        button.text: VeltoStrings.text("mac.settings.ownership.delete_button")
        button.kind: VeltoButtons.DestructiveSecondary
        button.destructive: true
        button.color: root.palette.dangerInk
        onActivated: root.model.openDelete()
    }
    VeltoText {
        objectName: "ownershipFinishMeeting"
        visible: root.busy
        width: root.width
        wrapMode: Text.Wrap
        text: VeltoStrings.text("mac.settings.ownership.finish_meeting")
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.inkSecondary
        palette: root.palette
    }
    VeltoText {
        objectName: "ownershipFailure"
        visible: !!root.model && root.model.failure.length > 0
        width: root.width
        wrapMode: Text.Wrap
        text: root.model ? root.model.failure : ""
        font: VeltoType.fixed(13, VeltoType.Regular)
        color: root.palette.dangerInk
        palette: root.palette
    }

    NewOwnerPickerSheet {
        picker: root.model ? root.model.picker : null
        visible: !!picker
        palette: root.palette
        onDismissed: if (root.model && root.model.picking) root.model.closePicker()
    }
    DeleteWorkspaceSheet {
        sheet: root.model ? root.model.deleteSheet : null
        visible: !!sheet
        palette: root.palette
        onDismissed: if (root.model && root.model.deleting) root.model.closeDelete()
    }
}
