import QtQuick
import QtQuick.Controls
import Velto.Kit

// The kit's dialog, drawn as the kit's sheets are: a rounded card of the background colour with a
// hairline edge and a soft shadow, over the window dimmed by 18 % black; its title in the
// headline face, its body inset 24, and a row of VeltoDialogButtons (VeltoDialogButtons) at its
// foot. Fields and labels in it take the appearance's colours. On the accessibility bus it is a
// dialog named by its title (an alert with `alert`, described by `accessibleDescription`, the
// alert's message). Every question the application asks in a dialog (a confirmation, a name) is
// one of these.
Dialog {
    id: dialog
    property bool alert: false
    property string accessibleDescription: ""
    property VeltoPalette sheetPalette: VeltoTheme.current
    // The title's name in the item tree, for tests that look for it.
    property string titleObjectName: "dialogTitle"

    // The body's labels and fields in the kit's face.
    font: VeltoType.fixed(13, VeltoType.Regular)
    padding: 24
    topPadding: 14
    bottomPadding: 22
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.18) }
    background: Item {
        VeltoShadow {
            anchors.fill: parent
            cornerRadius: 12
            blurRadius: 24
            offsetY: 8
            color: Qt.rgba(0, 0, 0, 0.16)
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: dialog.sheetPalette.background
            border.width: 1
            border.color: dialog.sheetPalette.hairline
        }
    }
    // A Label, so that the theme paints it as it paints the dialog's other controls; plain text
    // always (a title may name what someone typed).
    header: Label {
        objectName: dialog.titleObjectName
        visible: dialog.title.length > 0
        text: dialog.title
        textFormat: Text.PlainText
        leftPadding: 24
        rightPadding: 24
        topPadding: 22
        wrapMode: Text.Wrap
        font: VeltoType.relative(17, VeltoType.Semibold, "headline")
        color: dialog.sheetPalette.ink
    }

    Component.onCompleted: VeltoTheme.paintControls(dialog)
    Connections {
        target: VeltoTheme
        function onCurrentChanged() { VeltoTheme.paintControls(dialog) }
    }
    VeltoPopupAccessible {
        popup: dialog
        name: dialog.title
        description: dialog.accessibleDescription
        role: dialog.alert ? Accessible.AlertMessage : 0
    }
}
