import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting

// The user's own notes beside the generated note: the notebook's sync line, each personal note
// (a click shows it in the transcript) and the older notebook text. The notes' own views take
// this place once they are built.
Column {
    id: root
    property MeetingDetailModel model: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property NotesTabModel tab: root.model ? root.model.notesTab : null

    objectName: "personalAnnotations"
    spacing: 8

    Repeater {
        model: root.tab ? root.tab.personalNotes : []
        delegate: ItemDelegate {
            required property var modelData
            objectName: "personalNote." + modelData.id
            width: root.width
            padding: 6
            Accessible.name: modelData.time + ": " + modelData.text
            onClicked: root.model.jumpToNote(modelData.id)
            background: Rectangle { radius: 8; color: parent.hovered ? root.palette.surfaceSecondary : "transparent" }
            contentItem: TranscriptNoteRow {
                text: modelData.text
                timeLabel: modelData.time
                palette: root.palette
            }
        }
    }
    VeltoText {
        objectName: "olderNotes"
        visible: root.tab !== null && root.tab.olderNotes.length > 0
        width: root.width
        wrapMode: Text.Wrap
        text: root.tab ? root.tab.olderNotes : ""
        color: root.palette.ink
    }
}
