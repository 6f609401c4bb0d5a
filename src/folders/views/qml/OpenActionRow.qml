import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Folders

// One action still open: its check button, which marks it done or not at once, then its text
// (struck through once done), its meeting with the date and the due date, and the reason when the
// action cannot be edited.
Row {
    id: root
    required property var item
    required property FromLastTimeModel model
    property VeltoPalette palette: VeltoTheme.current

    objectName: "openAction." + root.item.id
    spacing: 8

    // The check sits on the text's first line.
    FontMetrics { id: bodyMetrics; font: VeltoType.style("body") }

    VeltoQuietButton {
        id: check
        objectName: "openActionCheck"
        y: Math.round((bodyMetrics.height - check.height) / 2)
        systemImage: root.item.done ? "checkmark.circle.fill" : "circle"
        color: root.item.done ? root.palette.successInk : root.palette.accentInk
        minWidth: 44
        isEnabled: root.item.enabled
        palette: root.palette
        Accessible.name: root.item.accessibleName
        onClicked: root.model.toggle(root.item.id)
        VeltoIconTooltip { title: root.item.help; active: title.length > 0 }
    }
    Column {
        width: root.width - 52
        spacing: 2
        TextEdit {
            objectName: "openActionText"
            width: parent.width
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.PlainText
            text: root.item.text
            font: {
                const body = VeltoType.style("body")
                body.strikeout = root.item.done
                return body
            }
            color: root.item.done ? root.palette.inkSecondary : root.palette.ink
            selectionColor: root.palette.accentSoft
            Accessible.role: Accessible.StaticText
            Accessible.name: root.item.text
        }
        Row {
            spacing: 6
            VeltoText {
                objectName: "openActionMeeting"
                text: root.item.meetingLine
                font: VeltoType.style("caption")
                color: root.palette.inkSecondary
                palette: root.palette
            }
            VeltoText {
                objectName: "openActionDue"
                visible: root.item.due.length > 0
                text: root.item.due
                font: VeltoType.style("caption")
                color: root.palette.accentInk
                palette: root.palette
            }
        }
        VeltoText {
            objectName: "openActionMessage"
            width: parent.width
            visible: root.item.message.length > 0
            text: root.item.message
            wrapMode: Text.Wrap
            font: VeltoType.style("caption")
            color: root.palette.inkSecondary
            palette: root.palette
        }
    }
}
