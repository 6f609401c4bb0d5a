import QtQuick
import QtQuick.Layouts
import Velto.Kit

// A personal note in the transcript, at the moment it was written: the note symbol, the time and
// the text.
RowLayout {
    id: root
    property string text
    property string timeLabel
    property VeltoPalette palette: VeltoTheme.current
    spacing: 12
    Accessible.role: Accessible.StaticText
    Accessible.name: root.timeLabel + ": " + root.text

    PhIcon {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 2
        Layout.preferredWidth: 20
        systemName: "note.text"
        size: 18
        color: root.palette.accentInk
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        VeltoText {
            text: root.timeLabel
            font: VeltoType.fixed(12, VeltoType.Medium, true)
            color: root.palette.inkTertiary
        }
        VeltoText {
            objectName: "noteRowText"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: root.text
            color: root.palette.ink
        }
    }
}
