import QtQuick
import QtTest
import Velto.Kit
import Velto.Workspace
import Velto.Testing
import Velto.Workspace.Previews

// The workspace meeting page over the fake service: a colleague's meeting with its notes, a voice
// note, an in-person meeting, an untitled one, the transcript tab, a deleted meeting, and the
// offline page.
Item {
    id: stage
    width: 1000
    height: 900

    Component {
        id: frameComponent
        WorkspaceMeetingPreviewFrame {}
    }

    TestCase {
        name: "WorkspaceMeeting"
        when: windowShown

        function show(scenario) {
            const frame = createTemporaryObject(frameComponent, stage, { scenario: scenario })
            verify(frame)
            tryVerify(() => frame.ready, 10000, scenario + " ready")
            // Its frames were drawn while it loaded: one more is asked for, that shows it loaded.
            Window.window.update()
            waitForRendering(frame)
            return frame
        }
        function shown(frame, name) {
            const item = findChild(frame, name)
            return !!item && item.visible
        }

        function test_aColleaguesMeetingShowsItsHeaderAndNotes() {
            const frame = show("notes")
            compare(findChild(frame, "kindBadgeText").text, VeltoStrings.text("mac.shell.back.meeting"))
            verify(!shown(frame, "inPersonChip"))
            compare(findChild(frame, "detailLine").text, "Recorded by Sam Lee")
            compare(findChild(frame, "topicsLine").text, "Budget \u00B7 Mobile roadmap")
            compare(findChild(frame, "topicsLine").Accessible.name, "Topics: Budget, Mobile roadmap")
            verify(!shown(frame, "offlineLine"))
            verify(shown(frame, "renameButton"))
            verify(shown(frame, "notebookBlock"))
            verify(shown(frame, "summaryBlock"))
            verify(shown(frame, "templateChip"))
            verify(shown(frame, "noteSection"))
            verify(!shown(frame, "writingStatus"))
            verify(findChild(frame, "titleActions") !== null)

            // The transcript tab, by a click on its segment.
            mouseClick(findChild(frame, "segment1"))
            tryCompare(frame.view.model, "selectedTab", 1)
            tryVerify(() => shown(frame, "passageList"), 5000)
            verify(!shown(frame, "workspaceNotesTab"))
        }

        function test_aVoiceNoteIsCoralAndReadsAsAVoiceNote() {
            const frame = show("voice-note")
            const pill = findChild(frame, "kindBadgeText")
            compare(pill.text, VeltoStrings.text("mac.recording.voice_note_title"))
            compare(pill.color, VeltoTheme.current.coral)
            compare(frame.view.model.displayedTitle, VeltoStrings.text("mac.recording.voice_note_title"))
            verify(!shown(frame, "topicsLine"))
            compare(findChild(frame, "detailLine").text, VeltoStrings.text("mac.home.card.recorded_on_another_device"))
        }

        function test_anInPersonMeetingShowsTheChip() {
            const frame = show("in-person")
            verify(shown(frame, "inPersonChip"))
        }

        function test_anUntitledMeetingEditsFromNothing() {
            const frame = show("untitled")
            compare(frame.view.model.displayedTitle, VeltoStrings.text("mac.home.detail.untitled"))
            mouseClick(findChild(frame, "renameButton"))
            const field = findChild(frame, "titleField")
            tryVerify(() => field.visible)
            compare(field.text, "")
            field.text = "Budget review"
            field.textEdited()
            mouseClick(findChild(frame, "saveButton"))
            tryCompare(frame.view.model, "displayedTitle", "Budget review", 5000)
            tryVerify(() => !field.visible)
            compare(frame.fixtureRequests("PATCH", "meetings/wm1"), 1)
        }

        function test_withoutNotesTheTranscriptTabOpens() {
            const frame = show("transcript")
            tryVerify(() => shown(frame, "passageList"), 5000)
            const first = findChild(frame, "passage_0")
            verify(first)
            compare(first.modelData.speaker, "Sam Lee")
            compare(first.modelData.time, "1:05")
            // Back to the notes tab: the no-notes text.
            frame.view.model.selectedTab = 0
            tryVerify(() => shown(frame, "noNotes"))
        }

        function test_aDeletedMeetingOffersARetry() {
            const frame = show("deleted")
            compare(findChild(frame, "problemText").text, VeltoStrings.text("mac.workspace.detail.deleted"))
            const before = frame.fixtureRequests("GET", "meetings/wm1/segments")
            mouseClick(findChild(frame, "retryButton"))
            tryVerify(() => frame.fixtureRequests("GET", "meetings/wm1/segments") > before, 5000)
            tryVerify(() => shown(frame, "workspaceNotesTab"), 5000)
        }

        function test_offlineTheTitleIsReadOnlyAndTheLineShows() {
            const frame = show("offline")
            verify(shown(frame, "offlineLine"))
            verify(!shown(frame, "renameButton"))
            frame.fixtureOnline(true)
            tryVerify(() => !shown(frame, "offlineLine"), 3000)
            verify(shown(frame, "renameButton"))
        }

        function test_whileWritingThePreviewShows() {
            const frame = show("writing")
            tryVerify(() => shown(frame, "notePreview"), 5000)
            verify(shown(frame, "writingStatus"))
            verify(!shown(frame, "noNotes"))
        }
    }
}
