import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting

// The confirmation before a stored meeting is deleted for good, and the alert of a failed
// deletion. The page sets meetingId, title and isPresented; onDeleted follows a successful deletion.
Item {
    id: root
    property DeleteMeetingModel model: DeleteMeetingModel {}
    property bool isPresented: false
    property VeltoPalette palette: VeltoTheme.current
    signal deleted()

    Connections {
        target: root.model
        function onDeleted() { root.deleted() }
    }

    VeltoDialog {
        id: confirmation
        objectName: "deleteConfirmation"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 420
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        visible: root.isPresented
        title: root.model.dialogTitle
        property string message
        onAboutToShow: confirmation.message = root.model.message()
        onClosed: root.isPresented = false

        Label {
            objectName: "deleteMessage"
            width: parent ? parent.width : 380
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: confirmation.message
            color: root.palette.ink
        }
        footer: VeltoDialogButtons {
            VeltoDialogButton {
                objectName: "deleteButton"
                text: VeltoStrings.text("common.delete")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
                onClicked: {
                    confirmation.close()
                    root.model.confirmDelete()
                }
            }
            VeltoDialogButton {
                objectName: "cancelDeleteButton"
                text: VeltoStrings.text("common.cancel")
                Accessible.name: text
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }

    FailureAlert {
        objectName: "deleteFailureAlert"
        parent: Overlay.overlay
        title: VeltoStrings.text("mac.meeting.delete.failed_title")
        presented: root.model.hasFailure
        message: root.model.failure
        palette: root.palette
        onDismissed: root.model.dismissFailure()
    }
}
