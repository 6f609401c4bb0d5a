import QtQuick
import QtTest
import Velto.Kit
import Velto.Ask
import Velto.Live
import Velto.Testing
import Velto.Fixtures

// The live meeting's Ask pane over the fake service: Summarize streams an answer into the pane,
// Return while asking stops it, and a cited source goes to the caller with the pane's session.
Item {
    id: stage
    width: 460
    height: 700
    visible: true

    property var citations: []
    Component {
        id: paneComponent
        MeetingAskPane {
            width: 420
            height: 660
            cited: (kind, meetingId, segmentId, startMs, session) => {
                stage.citations.push({ kind: kind, meetingId: meetingId, segmentId: segmentId, startMs: startMs, session: session })
            }
        }
    }

    TestCase {
        name: "MeetingAskPane"
        when: windowShown

        function makePane(delayMs) {
            MeetingAskPaneFixture.install(delayMs)
            stage.citations = []
            const pane = createTemporaryObject(paneComponent, stage, { x: 20, y: 20 })
            tryVerify(() => pane.model.hasSession, 5000)
            // Its frames were drawn while it loaded: one more is asked for, that shows it loaded.
            Window.window.update()
            waitForRendering(pane)
            return pane
        }

        function test_summarizeStreamsAnAnswerIntoThePane() {
            const pane = makePane(0)
            const summarize = findChild(pane, "meetingAskSummarize")
            verify(summarize.visible)
            compare(findChild(pane, "meetingAskConversation").visible, false)
            verify(VeltoTest.verifyAccessible(pane))
            const before = MeetingAskPaneFixture.turnCount
            mouseClick(summarize)
            tryVerify(() => MeetingAskPaneFixture.turnCount === before + 1, 5000)
            compare(MeetingAskPaneFixture.lastQuestion, VeltoStrings.text("mac.meeting.live.summarize"))
            compare(MeetingAskPaneFixture.lastActiveMeeting, "remote-42")
            tryVerify(() => !pane.model.isAsking && !pane.session.isEmpty, 5000)
            verify(findChild(pane, "meetingAskConversation").visible)
            compare(summarize.visible, false)
            verify(VeltoTest.verifyAccessible(pane))
        }

        function test_returnWhileAskingStops() {
            const pane = makePane(400)
            const editor = findChild(pane, "meetingAskEditor")
            mouseClick(editor)
            tryVerify(() => editor.focused)
            for (const key of "Budget?") keyClick(key)
            compare(pane.model.draft, "Budget?")
            keyClick(Qt.Key_Return)
            tryVerify(() => pane.model.isAsking, 3000)
            keyClick(Qt.Key_Return)
            tryVerify(() => !pane.model.isAsking, 3000)
            compare(pane.session.stateKind, 2)  // stopped
        }

        function test_aCitedSourceGoesWithThePanesSession() {
            const pane = makePane(0)
            pane.model.summarize()
            tryVerify(() => !pane.model.isAsking && !pane.session.isEmpty, 5000)
            const conversation = findChild(pane, "meetingAskConversation")
            conversation.openRequested({ kind: "transcript", meetingId: "remote-42", segmentId: "seg-1", startMs: 65000 })
            compare(stage.citations.length, 1)
            compare(stage.citations[0].kind, "transcript")
            compare(stage.citations[0].meetingId, "remote-42")
            compare(stage.citations[0].segmentId, "seg-1")
            compare(stage.citations[0].startMs, 65000)
            compare(stage.citations[0].session, pane.session.id)
        }
    }
}
