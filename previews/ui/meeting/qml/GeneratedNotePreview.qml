import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting
import Velto.Notes
import Velto.Notes.Previews
import Velto.Meeting.Previews

// The generated note of the development service's demo meeting as its page shows it.
Rectangle {
    implicitWidth: 900
    implicitHeight: 1080
    color: VeltoTheme.current.background
    readonly property bool ready: sample.model !== null && sample.model.loaded
    MeetingPageSample { id: sample; kind: "notes" }
    MeetingTagsSample { id: tags; tagNames: ["Budget", "Mobile roadmap", "Q3 planning"] }
    Component.onCompleted: sample.model.appear()
    GeneratedNoteView {
        id: view
        x: 28
        y: 22
        width: parent.width - 56
        model: sample.model ? sample.model.notesTab.noteView : null
        tagsRow: Component {
            MeetingTagsRow { model: tags.model }
        }
        personalNotes: Component {
            SummaryPersonalAnnotations {
                notes: sample.model ? sample.model.notesTab.personalNotes : []
                olderNotes: sample.model ? sample.model.notesTab.olderNotes : ""
            }
        }
    }
}
