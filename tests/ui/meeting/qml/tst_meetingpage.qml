import QtQuick
import QtTest
import Velto.Kit
import Velto.Meeting
import Velto.Testing
import Velto.Meeting.Previews

Item {
    id: stage
    width: 1000
    height: 900

    // The page and its sample live and go together, as in the previews.
    Component {
        id: pageComponent
        Item {
            property alias kind: sample.kind
            readonly property alias sample: sample
            readonly property alias view: view
            width: 1000
            height: 900
            MeetingPageSample { id: sample }
            MeetingDetailView { id: view; anchors.fill: parent; model: sample.model }
        }
    }

    TestCase {
        name: "MeetingDetailView"
        when: windowShown

        function open(kind) {
            const holder = createTemporaryObject(pageComponent, stage, { kind: kind })
            tryCompare(holder.sample.model, "loaded", true)
            // Its frames were drawn while it loaded: one more is asked for, that shows it loaded.
            Window.window.update()
            waitForRendering(holder.view)
            return { sample: holder.sample, view: holder.view, model: holder.sample.model }
        }

        function test_pages_data() {
            return [
                { tag: "local", kind: "notes", content: "notesTab", badge: "mac.shell.back.meeting", offline: false },
                { tag: "cloud", kind: "cloud", content: "notesTab", badge: "mac.shell.back.meeting", offline: false },
                { tag: "voice note", kind: "voice", content: "transcriptList", badge: "mac.recording.voice_note_title", offline: false },
                { tag: "finishing", kind: "finishing", content: "finishingStatus", badge: "mac.shell.back.meeting", offline: false },
                { tag: "offline", kind: "offline", content: "notesTab", badge: "mac.shell.back.meeting", offline: true },
            ]
        }
        function test_pages(data) {
            const p = open(data.kind)
            tryVerify(() => findChild(p.view, data.content) !== null, 2000, data.content)
            compare(findChild(p.view, "kindBadgeText").text, VeltoStrings.text(data.badge))
            compare(findChild(p.view, "offlineNote").visible, data.offline)
            verify(findChild(p.view, "metaText").text.indexOf(" · ") > 0)
            VeltoTest.verifyAccessible(p.view)
        }

        function test_tabsSwitchTheContent() {
            const p = open("notes")
            tryVerify(() => findChild(p.view, "notesTab") !== null)
            verify(findChild(p.view, "noteBody").visible)
            verify(findChild(p.view, "noteTemplateBar").visible)  // above the note
            p.model.selectedTab = 1
            tryVerify(() => findChild(p.view, "transcriptList") !== null)
            const list = findChild(p.view, "transcriptList")
            tryCompare(list, "count", p.model.entries.count)
            verify(list.count > 1)
            VeltoTest.verifyAccessible(p.view)
        }

        function test_aTranscriptHitLandsMarked() {
            const p = open("transcript")
            compare(p.model.selectedTab, 1)
            tryVerify(() => findChild(p.view, "transcriptList") !== null)
            verify(p.model.landedOn.length > 0)
            const row = findChild(p.view, "entry." + p.model.landedOn)
            verify(row !== null)
            compare(row.marked, true)
        }

        function test_finishingEndsWithTheRecorder() {
            const p = open("finishing")
            tryVerify(() => findChild(p.view, "finishingStatus") !== null)
            compare(findChild(p.view, "meetingTitle").canEdit, false)
            p.sample.finishRecording()
            tryVerify(() => findChild(p.view, "finishingStatus") === null)
            compare(findChild(p.view, "meetingTitle").canEdit, true)
        }
    }
}
