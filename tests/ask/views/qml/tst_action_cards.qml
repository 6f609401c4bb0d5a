import QtQuick
import QtTest
import Velto.Kit
import Velto.Ask
import Velto.Testing
import Velto.Ask.Previews

Item {
    id: stage
    width: 600
    height: 900
    visible: true

    ActionCardsSample { id: actions }
    Component { id: sampleComponent; ActionCardsSample {} }
    Component { id: cardComponent; AssistActionCardView { x: 20; y: 20; width: 540 } }

    TestCase {
        name: "ActionCards"
        when: windowShown

        function card(action, withIntegrations) {
            const sample = createTemporaryObject(sampleComponent, stage)
            const view = createTemporaryObject(cardComponent, stage,
                                               { action: action, ports: withIntegrations ? sample.ports : null })
            return { sample: sample, view: view }
        }
        function shown(item, name) {
            const found = findChild(item, name)
            return found !== null && found.visible
        }

        function test_onlyTheExactKindsShowACard_data() {
            return [
                { tag: "capitalised", kind: "Email" },
                { tag: "hyphen", kind: "slack-message" },
                { tag: "other", kind: "calendar_event" },
                { tag: "empty", kind: "" },
            ]
        }
        function test_onlyTheExactKindsShowACard(data) {
            const made = card({ kind: data.kind, body: "Hello" }, true)
            compare(made.view.kind, "")
            compare(made.view.card, null)
            compare(made.view.implicitHeight, 0)
        }

        function test_eachKindShowsItsCardWithAndWithoutIntegrations() {
            const kinds = [
                { action: actions.email(), name: "draftCard" },
                { action: actions.message(), name: "draftCard" },
                { action: actions.document("wiki"), name: "documentCard" },
                { action: actions.meetingNotes("notes"), name: "meetingNotesCard" },
            ]
            for (const kind of kinds) {
                for (const withIntegrations of [true, false]) {
                    const made = card(kind.action, withIntegrations)
                    verify(made.view.card !== null, kind.name)
                    compare(made.view.card.objectName, kind.name)
                    // Meeting notes need the integrations model; the others show without it.
                    compare(made.view.card.visible, withIntegrations || kind.name !== "meetingNotesCard", kind.name)
                    VeltoTest.verifyAccessible(made.view)
                }
            }
        }

        function test_emailCardFieldsButtonsAndConfirmation() {
            const made = card(actions.email(), true)
            const view = made.view.card
            verify(shown(view, "draftTo"))
            verify(shown(view, "draftSubject"))
            verify(shown(view, "draftSaveToDrafts"))
            verify(shown(view, "draftSend"))
            verify(shown(view, "draftOpenIn"))
            verify(!shown(view, "draftSendTo"))
            verify(!shown(view, "draftStatus"))

            mouseClick(findChild(view, "draftSend"))
            const dialog = findChild(view, "draftSendConfirmation")
            tryVerify(() => dialog.opened)
            compare(dialog.title, VeltoStrings.text("mac.assist.draft.send_confirm_title").replace("%1", "ada@example.org"))
            dialog.accept()
            tryCompare(made.sample, "emails", 1)
            tryVerify(() => shown(view, "draftStatus"))
            compare(findChild(view, "draftStatus").text, VeltoStrings.text("mac.assist.draft.sent"))

            mouseClick(findChild(view, "draftCopy"))
            compare(findChild(view, "draftCopy").text, VeltoStrings.text("mac.assist.draft.copied"))
        }

        function test_messageCardHasNoEmailControls() {
            const made = card(actions.message(), true)
            const view = made.view.card
            for (const name of ["draftTo", "draftSubject", "draftSaveToDrafts", "draftSend", "draftOpenIn", "draftStatus"])
                verify(!shown(view, name), name)
            verify(shown(view, "draftSendTo"))
            const bare = card(actions.message(), false)
            verify(!shown(bare.view.card, "draftSendTo"))
        }

        function test_documentCardSavesThroughTheLoneTarget() {
            const made = card(actions.document("wiki"), true)
            const view = made.view.card
            tryVerify(() => made.sample.fetches === 1)
            verify(shown(view, "documentSaveButton"))
            verify(!shown(view, "documentSaveStatus"))
            mouseClick(findChild(view, "choicePick"))
            tryCompare(made.sample, "saves", 1)
            tryVerify(() => shown(view, "documentSaveStatus"))
            verify(shown(view, "documentSaveOpen"))

            // A title of spaces disables saving.
            findChild(view, "documentTitle").text = ""
            view.card.title = "   "
            verify(!view.host.targets.singleEnabled)

            const bare = card(actions.document("wiki"), false)
            verify(!shown(bare.view.card, "documentSaveButton"))
            verify(shown(bare.view.card, "documentCopy"))
        }

        function test_emptyDestinationShowsItsReasonAndStep() {
            const made = card(actions.document("none"), true)
            const view = made.view.card
            verify(!shown(view, "documentSaveButton"))
            verify(shown(view, "choiceMenuEmpty"))
            verify(shown(view, "choiceMenuEmptyAct"))
        }

        function test_meetingNotesWithSeveralTargetsShowsAMenu() {
            const made = card(actions.meetingNotes("notes"), true)
            const view = made.view.card
            tryVerify(() => made.sample.fetches === 1)
            verify(shown(view, "choiceDropdown"))
            const bare = card(actions.meetingNotes("notes"), false)
            compare(bare.sample.fetches, 0)
        }
    }
}
