import QtQuick
import QtQuick.Controls
import Velto.Kit

// Where a shared file was written, when nothing on the desktop could show it: the path, which can
// be selected, a button that copies it and "common.ok". Shown while `presented`; however it
// closes, `dismissed` tells the owner.
VeltoDialog {
    id: root
    property bool presented: false
    property string path
    property VeltoPalette palette: VeltoTheme.current
    // Copies the path; true when the clipboard took it.
    property var copyPath: function() { return false }
    property bool copied: false
    signal dismissed()

    modal: true
    focus: true
    width: 440
    anchors.centerIn: parent
    closePolicy: Popup.CloseOnEscape
    visible: root.presented
    onOpened: root.copied = false
    onClosed: if (root.presented) root.dismissed()

    Column {
        width: parent ? parent.width : 400
        spacing: 10
        Label {
            objectName: "writtenFileMessage"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: VeltoStrings.text("mac.share.file.written_message")
            color: root.palette.ink
        }
        TextField {
            objectName: "writtenFilePath"
            width: parent.width
            readOnly: true
            selectByMouse: true
            text: root.path
            Accessible.name: root.path
        }
    }
    footer: VeltoDialogButtons {
        VeltoDialogButton {
            objectName: "copyWrittenPath"
            text: VeltoStrings.text(root.copied ? "mac.share.file.path_copied" : "mac.share.file.copy_path")
            Accessible.name: text
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            onClicked: root.copied = root.copyPath()
        }
        AlertOKButton {}
    }
}
