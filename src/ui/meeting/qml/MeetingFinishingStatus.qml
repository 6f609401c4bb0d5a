import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting
import Velto.Notes

// In place of both tabs while the meeting is finished or its notes are written: the assistant's
// status, then, while notes are written on the notes tab, the personal annotations and the
// streamed preview of the note.
Flickable {
    id: root
    property MeetingDetailModel model: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property NotesTabModel tab: root.model ? root.model.notesTab : null

    objectName: "finishingStatus"
    clip: true
    contentHeight: column.implicitHeight + 22 + 112
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AsNeeded
        Accessible.name: root.model ? root.model.displayedTitle : ""
    }

    Column {
        id: column
        x: 28
        y: 22
        width: root.width - 56
        spacing: 20
        VeltoProcessingStatus {
            objectName: "finishingProcessing"
            label: root.model ? root.model.finishingText : ""
            iconState: root.tab && root.tab.finishingState === "writing" ? VeltoAssistantIcon.Writing : VeltoAssistantIcon.Thinking
            palette: root.palette
        }
        SummaryPersonalAnnotations {
            visible: root.tab !== null && root.tab.showsFinishingExtras && root.tab.showsAnnotations
            width: column.width
            notes: root.tab ? root.tab.personalNotes : []
            olderNotes: root.tab ? root.tab.olderNotes : ""
            meetingId: root.model ? root.model.meetingId : ""
            palette: root.palette
            onJump: id => root.model.jumpToNote(id)
        }
        MeetingNotePreviewView {
            objectName: "notePreview"
            visible: root.tab !== null && root.tab.showsFinishingExtras && root.tab.hasPreview
            width: column.width
            preview: root.tab ? root.tab.preview : ({overview: "", lines: []})
            palette: root.palette
        }
    }
}
