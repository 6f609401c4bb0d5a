import QtQuick
import QtQuick.Window
import Velto.Kit
import Velto.Live

// The confirmation before a local meeting moves to the service: a small dialog window of its own
// (the panel's window takes clicks only where it draws), with the title, the message and the
// two answers, "turn on" the default and "not now" the cancelling one.
Window {
    id: root
    property var model: null   // AskSurfaceModel
    property VeltoPalette palette: VeltoTheme.current
    visible: !!root.model && root.model.confirming
    title: VeltoStrings.text("mac.panel.assist.confirm_title")
    flags: Qt.Dialog | Qt.WindowStaysOnTopHint
    modality: Qt.ApplicationModal
    width: 380
    height: body.implicitHeight + 40
    minimumWidth: 380
    maximumWidth: 380
    color: root.palette.surface
    onClosing: if (root.model) root.model.cancelTurnOn()

    Column {
        id: body
        x: 20
        y: 20
        width: parent.width - 40
        spacing: 10
        focus: true
        Keys.onEscapePressed: root.model.cancelTurnOn()
        Keys.onReturnPressed: root.model.confirmTurnOn()
        VeltoText {
            width: parent.width
            text: root.title
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.style("headline")
            color: root.palette.ink
        }
        VeltoText {
            objectName: "assistConfirmMessage"
            width: parent.width
            text: VeltoStrings.text("mac.panel.assist.confirm_message")
            wrapMode: Text.Wrap
            elide: Text.ElideNone
            font: VeltoType.style("callout")
            color: root.palette.inkSecondary
        }
        Item { width: 1; height: 6 }
        Row {
            anchors.right: parent.right
            spacing: 8
            VeltoSecondaryButton {
                objectName: "assistNotNow"
                text: VeltoStrings.text("mac.panel.assist.not_now")
                palette: root.palette
                onClicked: root.model.cancelTurnOn()
            }
            VeltoButton {
                objectName: "assistConfirm"
                text: VeltoStrings.text("mac.panel.assist.turn_on")
                palette: root.palette
                onClicked: root.model.confirmTurnOn()
            }
        }
    }
}
