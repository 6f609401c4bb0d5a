import QtQuick
import QtQuick.Controls
import Velto.Kit

// The alert of a failed operation: its failed-title, the failure as plain text and alertOKButton.
// Shown while `presented`; however it closes, `dismissed` tells the owner to clear the failure.
VeltoDialog {
    id: root
    property bool presented: false
    property string message
    property VeltoPalette palette: VeltoTheme.current
    signal dismissed()

    alert: true
    accessibleDescription: root.message
    modal: true
    focus: true
    width: 380
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape
    visible: root.presented
    onClosed: if (root.presented) root.dismissed()

    Label {
        objectName: "failureMessage"
        width: parent ? parent.width : 340
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: root.message
        color: root.palette.ink
    }
    footer: VeltoDialogButtons {
        AlertOKButton {}
    }
}
