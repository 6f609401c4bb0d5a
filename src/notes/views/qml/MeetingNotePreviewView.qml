import QtQuick
import Velto.Kit
import Velto.Notes

// The note while the service still writes it: the overview, then each line after a bullet, with
// the section's heading where the section changes. `preview` is {overview, lines: [{text,
// heading}]} (heading "" where none shows). The text can be selected.
Column {
    id: root
    property var preview: ({overview: "", lines: []})
    property VeltoPalette palette: VeltoTheme.current

    objectName: "meetingNotePreview"
    spacing: 10

    NoteText {
        objectName: "previewOverview"
        visible: root.preview.overview.length > 0
        width: root.width
        text: root.preview.overview
        palette: root.palette
    }
    Repeater {
        model: root.preview.lines
        delegate: Column {
            id: line
            required property var modelData
            required property int index
            width: root.width
            spacing: 10
            VeltoText {
                objectName: "previewHeading." + line.index
                visible: line.modelData.heading.length > 0
                width: line.width
                text: line.modelData.heading
                font: VeltoType.style("headline")
                color: root.palette.ink
                Accessible.role: Accessible.Heading
            }
            NoteText {
                objectName: "previewLine." + line.index
                width: line.width
                text: "\u2022 " + line.modelData.text
                palette: root.palette
            }
        }
    }
}
