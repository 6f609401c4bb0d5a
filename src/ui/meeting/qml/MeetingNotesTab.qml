import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting
import Velto.Notes

// The notes tab: the screenshots, then the generated note (under the checking status while only
// a draft exists, or the banner that the transcript was corrected since), or without a note the
// personal annotations and the prompt to write notes or that notes are off.
Flickable {
    id: root
    property MeetingDetailModel model: null
    property VeltoPalette palette: VeltoTheme.current
    readonly property NotesTabModel tab: root.model ? root.model.notesTab : null

    objectName: "notesTab"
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

        ScreenshotsSection {
            objectName: "notesScreenshots"
            visible: root.tab !== null && root.tab.showsScreenshots
            width: column.width
            screenshots: root.tab.screenshots
            palette: root.palette
            onJump: index => root.tab.jumpToScreenshotAt(index)
        }

        // The note.
        Column {
            objectName: "noteBody"
            visible: root.tab !== null && root.tab.body === "note"
            width: column.width
            spacing: 14
            VeltoProcessingStatus {
                objectName: "noteChecking"
                visible: root.tab !== null && root.tab.header === "checking"
                label: VeltoStrings.text("mac.home.notes.checking")
                iconState: VeltoAssistantIcon.Thinking
                palette: root.palette
            }
            NotesOutdatedBanner {
                visible: root.tab !== null && root.tab.header === "outdated"
                width: column.width
                isWriting: root.tab !== null && root.tab.isWritingThis
                palette: root.palette
                onRewrite: root.tab.writeNotes()
            }
            GeneratedNoteView {
                width: column.width
                model: root.tab ? root.tab.noteView : null
                isWriting: root.tab !== null && root.tab.isWritingThis
                sendsTranscript: root.tab !== null && root.tab.sendsTranscript
                palette: root.palette
                tagsRow: Component {
                    MeetingTagsRow {
                        model: root.tab ? root.tab.tags : null
                        palette: root.palette
                    }
                }
                personalNotes: Component {
                    SummaryPersonalAnnotations {
                        notes: root.tab ? root.tab.personalNotes : []
                        olderNotes: root.tab ? root.tab.olderNotes : ""
                        meetingId: root.model ? root.model.meetingId : ""
                        palette: root.palette
                        onJump: id => root.model.jumpToNote(id)
                    }
                }
                onRewrite: templateId => root.tab.rewriteNotes(templateId)
            }
        }

        // Without a note.
        Column {
            objectName: "noNoteBody"
            visible: root.tab !== null && root.tab.body === "noNote"
            width: column.width
            spacing: 20
            SummaryPersonalAnnotations {
                visible: root.tab !== null && root.tab.showsAnnotations
                width: column.width
                notes: root.tab ? root.tab.personalNotes : []
                olderNotes: root.tab ? root.tab.olderNotes : ""
                meetingId: root.model ? root.model.meetingId : ""
                palette: root.palette
                onJump: id => root.model.jumpToNote(id)
            }
            WriteNotePrompt {
                visible: root.tab !== null && root.tab.prompt === "write"
                width: column.width
                isWriting: root.tab !== null && root.tab.isWritingThis
                canWrite: root.tab !== null && root.tab.promptCanWrite
                failure: root.tab ? root.tab.noteFailure : ""
                palette: root.palette
                onWrite: root.tab.writeNotes()
            }
            NotesOffPrompt {
                visible: root.tab !== null && root.tab.prompt === "off"
                width: column.width
                canWrite: root.tab !== null && root.tab.promptCanWrite
                sendsTranscript: root.tab !== null && root.tab.sendsTranscript
                failure: root.tab ? root.tab.noteFailure : ""
                palette: root.palette
                onWrite: root.tab.writeNotes()
                onOpenSettings: root.tab.openNotesSettings()
            }
        }
    }
}
