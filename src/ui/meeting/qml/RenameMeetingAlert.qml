import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting

// The rename alert of a stored meeting: one field, filled with the title each time it opens;
// "mac.meeting.rename.confirm" renames, "common.cancel" changes nothing; a failed rename shows in
// its own alert.
Item {
    id: root
    property RenameMeetingModel model: RenameMeetingModel {}
    property VeltoPalette palette: VeltoTheme.current

    VeltoDialog {
        id: alert
        objectName: "renameAlert"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 380
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        visible: root.model.isPresented
        title: VeltoStrings.text("mac.meeting.rename.title")
        onOpened: field.forceActiveFocus()
        onClosed: root.model.cancel()

        TextField {
            id: field
            objectName: "renameField"
            width: parent ? parent.width : 340
            text: root.model.newTitle
            placeholderText: VeltoStrings.text("mac.meeting.rename.field")
            Accessible.name: VeltoStrings.text("mac.meeting.rename.field")
            onTextEdited: root.model.newTitle = text
            onAccepted: root.model.confirm()
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "renameConfirm"
                text: VeltoStrings.text("mac.meeting.rename.confirm")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
                onClicked: root.model.confirm()
            }
            VeltoDialogButton {
                objectName: "renameCancel"
                text: VeltoStrings.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }

    FailureAlert {
        objectName: "renameFailureAlert"
        parent: Overlay.overlay
        title: VeltoStrings.text("mac.meeting.rename.failed_title")
        presented: root.model.hasFailure
        message: root.model.failure
        palette: root.palette
        onDismissed: root.model.dismissFailure()
    }
}
