import QtQuick
import QtQuick.Layouts
import Velto.Kit

// A personal note in the transcript, at the moment it was written: on a light ground of the
// accent, the note symbol in a column 20 wide, the heading with the time and the note in italics,
// drawn as plain text. No upload state here.
Rectangle {
    id: root
    property string text
    property string timeLabel
    property VeltoPalette palette: VeltoTheme.current

    implicitHeight: content.implicitHeight + 20
    radius: 10
    color: Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.06)
    Accessible.role: Accessible.StaticText
    Accessible.name: AppStrings.notesPersonalLabelAt(root.timeLabel) + ": " + root.text

    RowLayout {
        id: content
        x: 12
        y: 10
        width: root.width - 24
        spacing: 10
        PhIcon {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            Layout.preferredWidth: 20
            systemName: "note.text"
            size: 16
            color: root.palette.accentInk
            Accessible.ignored: true
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            VeltoText {
                objectName: "noteRowHeading"
                Layout.fillWidth: true
                text: AppStrings.notesPersonalLabelAt(root.timeLabel)
                font: VeltoType.fixed(12, VeltoType.Medium)
                color: root.palette.inkSecondary
                Accessible.ignored: true
            }
            VeltoText {
                objectName: "noteRowText"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                text: root.text
                font: {
                    const face = VeltoType.fixed(13, VeltoType.Regular)
                    face.italic = true
                    return face
                }
                color: root.palette.ink
                Accessible.ignored: true
            }
        }
    }
}
