import QtQuick
import Velto.Kit
import Velto.Notes

// A personal note in the transcript, at the moment it was written: the note symbol in a column 20
// wide, beside a bubble on a light ground of the accent holding the heading with the time and the
// note in italics, drawn as plain text. No upload state here.
Item {
    id: root
    property string text
    property string timeLabel
    property VeltoPalette palette: VeltoTheme.current

    implicitHeight: Math.max(icon.y + icon.height, bubble.height)
    Accessible.role: Accessible.StaticText
    Accessible.name: AppStrings.notesPersonalLabelAt(root.timeLabel) + ": " + root.text

    PhIcon {
        id: icon
        objectName: "noteRowIcon"
        x: 1
        y: 2
        systemName: "note.text"
        size: 18
        color: root.palette.accentInk
        Accessible.ignored: true
    }
    Rectangle {
        id: bubble
        objectName: "noteRowBubble"
        x: 20 + 12
        width: root.width - x
        height: content.implicitHeight + 20
        radius: 10
        color: Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.06)
        Column {
            id: content
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 4
            VeltoText {
                objectName: "noteRowHeading"
                width: parent.width
                text: AppStrings.notesPersonalLabelAt(root.timeLabel)
                font: VeltoType.style("caption", VeltoType.Semibold)
                color: root.palette.inkSecondary
                Accessible.ignored: true
            }
            TextEdit {
                objectName: "noteRowText"
                width: parent.width
                readOnly: true
                selectByMouse: true
                activeFocusOnPress: false
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                text: root.text
                font: {
                    const face = VeltoType.style("body")
                    // Upright in the Arabic script, which has no italics.
                    face.italic = !NoteTextStyle.hasArabicScript(root.text)
                    return face
                }
                color: root.palette.ink
                selectionColor: root.palette.selection
                selectedTextColor: root.palette.ink
                Accessible.ignored: true
            }
        }
    }
}
