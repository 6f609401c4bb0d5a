import QtQuick
import QtTest
import Velto.Kit
import Velto.Ask
import Velto.Live
import Velto.Testing
import Velto.Live.Previews
import Velto.Ask.Previews

// The panel's Ask surface of a cloud meeting the service knows: the Ask section in place of the
// placeholder, its quick actions rearranged as the panel narrows, and the composer writing the
// meeting's draft.
Item {
    id: stage
    width: 900
    height: 700
    visible: true

    Component {
        id: askStage
        LivePanelAskSectionStage { width: 412; height: 420 }
    }
    // The section alone, as wide as the test makes it.
    Component {
        id: bareSection
        Item {
            property alias section: section
            width: 800
            height: 400
            AskSample { installs: true }
            AskLiveSectionSample { id: sample }
            AskVeltoSection {
                id: section
                width: parent.width
                recorder: sample.meeting
                store: sample.store
            }
        }
    }

    // The section as the panel makes it: it takes the keyboard when it appears.
    Component {
        id: focusingSection
        Item {
            property alias section: section
            property alias sample: sample
            width: 376
            height: 400
            AskSample { installs: true }
            AskLiveSectionSample { id: sample }
            AskVeltoSection {
                id: section
                width: parent.width
                recorder: sample.meeting
                store: sample.store
                focusOnAppear: true
            }
        }
    }

    TestCase {
        name: "LivePanelAsk"
        when: windowShown

        function make(props) {
            const s = createTemporaryObject(askStage, stage, props || {})
            verify(s)
            waitForRendering(s)
            const section = findChild(s, "askVeltoSection")
            verify(section, "the section stands in the Ask surface")
            tryVerify(() => section.model.hasSession)
            return s
        }

        function test_aCloudMeetingShowsTheSectionWithItsComposer() {
            const s = make()
            const card = findChild(s, "surfaceCard")
            verify(!findChild(card, "askSectionPlaceholder"))
            const section = findChild(card, "askVeltoSection")
            verify(!findChild(section, "askSectionConversation").visible, "no conversation yet")
            verify(findChild(section, "askComposerTools").visible)
            verify(!findChild(section, "askComposerInset").visible, "no inset field without a conversation")
            verify(!findChild(section, "askSectionStatus").visible)
            verify(findChild(section, "askQuickAction.mac.panel.ask.catch_up").isEnabled)
            VeltoTest.verifyAccessible(section)

            const text = findChild(section, "askComposerText")
            mouseClick(text)
            tryVerify(() => section.editor.focused)
            keyClick("h")
            keyClick("i")
            compare(section.model.session.draft, "hi", "typed into the meeting's session")
        }

        function test_aConversationShowsAboveAnInsetField() {
            const s = make({ conversation: true })
            const section = findChild(s, "askVeltoSection")
            const conversation = findChild(section, "askSectionConversation")
            verify(conversation.visible)
            compare(conversation.height, 280)
            verify(findChild(section, "askComposerInset").visible)
        }

        function test_itTakesTheKeyboardOnAppearingAndNothingWithoutAMeeting() {
            const s = createTemporaryObject(focusingSection, stage)
            const section = s.section
            tryVerify(() => section.model.hasSession)
            tryVerify(() => section.editor.focused, 2000, "the editor takes the keyboard when the section appears")
            keyClick("a")
            compare(section.model.draft, "a")

            // The recorder loses its meeting: no session, no tools, actions off, the editor dead.
            s.sample.meeting.meetingId = ""
            verify(!section.model.hasSession)
            tryVerify(() => !section.editor.focused)
            verify(!findChild(section, "askComposerTools").visible)
            verify(!findChild(section, "askComposerDivider").visible)
            verify(!findChild(section, "askQuickAction.mac.panel.ask.answer_last_question").isEnabled)
            compare(findChild(section, "askComposerText").text, "", "no draft without a session")
            mouseClick(findChild(section, "askComposerText"))
            keyClick("b")
            verify(!section.editor.focused)
            compare(section.model.draft, "")
        }

        function test_quickActionsTakeTheFirstArrangementThatFits() {
            const s = createTemporaryObject(bareSection, stage)
            const section = s.section
            tryVerify(() => section.model.hasSession)
            const answer = findChild(section, "askQuickAction.mac.panel.ask.answer_last_question")
            const follow = findChild(section, "askQuickAction.mac.panel.ask.suggest_follow_up")
            const catchUp = findChild(section, "askQuickAction.mac.panel.ask.catch_up")
            s.width = 800
            tryCompare(section, "arrangement", 0)
            compare(follow.y, answer.y)
            compare(catchUp.y, answer.y)
            verify(follow.x > answer.x && catchUp.x > follow.x)
            s.width = 412
            tryCompare(section, "arrangement", 1)
            compare(follow.y, answer.y)
            verify(catchUp.y > answer.y)
            compare(catchUp.x, answer.x)
            s.width = 220
            tryCompare(section, "arrangement", 2)
            verify(follow.y > answer.y && catchUp.y > follow.y)
            compare(follow.x, answer.x)
        }
    }
}
