import QtQuick
import QtTest
import Velto.Kit
import Velto.Ask
import Velto.Testing
import Velto.Ask.Previews

Item {
    id: stage
    width: 640
    height: 1000
    visible: true

    Component { id: sampleComponent; AskConversationSample {} }
    Component { id: viewComponent; AskConversationView { anchors.fill: parent } }
    // In the window's lower right corner: a card at a citation there would cross both edges.
    Component { id: cornerComponent; AskConversationView { x: 300; y: 800; width: 340; height: 200 } }

    TestCase {
        name: "AskConversationView"
        when: windowShown

        function find(item, name) {
            if (item.objectName === name && item.visible) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i], name)
                if (found) return found
            }
            return null
        }
        function make(answer) {
            const sample = createTemporaryObject(sampleComponent, stage)
            if (answer !== undefined) sample.showAnswer(answer)
            const view = createTemporaryObject(viewComponent, stage, {session: sample.session})
            waitForRendering(view)
            return {sample: sample, view: view}
        }
        function answerText(view) { return find(view, "askAnswerText") }
        function clickCharacter(edit, index) {
            const rect = edit.positionToRectangle(index)
            const next = edit.positionToRectangle(index + 1)
            mouseClick(edit, (rect.x + next.x) / 2, rect.y + rect.height / 2)
        }
        function popover(view) { return view.controller.showsEvidence ? findChild(view, "askEvidencePopover") : null }

        function test_citationOpensItsCardAtTheNumber() {
            const made = make()
            const edit = answerText(made.view)
            const index = edit.text.indexOf("12 1") + 3
            clickCharacter(edit, index)
            tryVerify(() => made.view.showsEvidence)
            compare(made.view.controller.evidenceAnchor, "turn-1")
            const card = made.view.controller.preview
            compare(card.number, 1)
            compare(card.position, "12:34")
            compare(card.kindLabel, VeltoStrings.text("mac.chat.source.transcript"))
            compare(card.openLabel, VeltoStrings.text("mac.chat.open_transcript"))
            // The card is placed at the clicked number.
            const popup = findChild(made.view, "askEvidencePopover")
            tryVerify(() => popup.opened)
            const glyph = edit.positionToRectangle(index)
            verify(Math.abs(popup.x - glyph.x) < 12)
            verify(popup.y >= glyph.y + glyph.height)
            const shown = find(popup.contentItem, "askSourcePosition")
            compare(shown.text, "12:34")
            compare(find(popup.contentItem, "askSourceKind").text, VeltoStrings.text("mac.chat.source.transcript"))
            compare(find(popup.contentItem, "askSourceOpen").text, VeltoStrings.text("mac.chat.open_transcript"))

            // Its open button gives the owner the citation and closes it.
            const opened = []
            made.view.openRequested.connect((citation) => opened.push(citation))
            find(popup.contentItem, "askSourceOpen").clicked()
            compare(opened.length, 1)
            compare(opened[0].kind, "transcript")
            compare(opened[0].startMs, 754000)
            compare(opened[0].segmentId, "segment-1")
            verify(!made.view.showsEvidence)
        }

        function test_theCardStaysInsideTheWindow() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const view = createTemporaryObject(cornerComponent, stage, {session: sample.session})
            waitForRendering(view)
            const edit = answerText(view)
            const index = edit.text.indexOf("12 1") + 3
            // The number scrolled to 150 below the view's top, 50 above the window's foot.
            const list = findChild(view, "askConversationList")
            list.contentY = Math.max(0, edit.mapToItem(list.contentItem, 0, edit.positionToRectangle(index).y).y - 150)
            waitForRendering(view)
            clickCharacter(edit, index)
            tryVerify(() => view.showsEvidence)
            const popup = findChild(view, "askEvidencePopover")
            tryVerify(() => popup.opened)
            const card = popup.contentItem.mapToItem(stage, 0, 0, popup.contentItem.width, popup.contentItem.height)
            verify(card.x >= 0 && card.x + card.width <= stage.width, "across the right edge: " + card)
            verify(card.y >= 0 && card.y + card.height <= stage.height, "across the foot: " + card)
            // Over its number, which sits too near the foot for the card to go under it.
            const glyph = edit.mapToItem(stage, edit.positionToRectangle(index))
            verify(card.y + card.height <= glyph.y, "the card covers its number")
            const open = find(popup.contentItem, "askSourceOpen")
            const button = open.mapToItem(stage, 0, 0, open.width, open.height)
            verify(button.x + button.width <= stage.width && button.y + button.height <= stage.height, "the open button: " + button)
        }

        function test_aWebLinkOpensNothing() {
            const made = make("Read [the doc](https://127.0.0.1/doc) now")
            const edit = answerText(made.view)
            compare(edit.text, "Read the doc now")
            clickCharacter(edit, 6)
            wait(50)
            verify(!made.view.showsEvidence)
        }

        function test_sourcesAndPreviewCloseEachOther() {
            const made = make()
            const edit = answerText(made.view)
            clickCharacter(edit, edit.text.indexOf("12 1") + 3)
            tryVerify(() => made.view.showsEvidence)
            find(made.view, "askSourcesButton").clicked()
            verify(made.view.controller.sourcesOpen)
            compare(Object.keys(made.view.controller.preview).length, 0)
            const popup = findChild(made.view, "askEvidencePopover")
            tryVerify(() => popup.opened)
            compare(find(popup.contentItem, "askSourcesHeader").text, VeltoStrings.text("mac.chat.sources").replace("%1", "2"))
            find(popup.contentItem, "askSourceRow.1").clicked()
            compare(made.view.controller.source.number, 2)
            compare(find(popup.contentItem, "askSourceKind").text, VeltoStrings.text("mac.chat.source.notes"))
            verify(find(popup.contentItem, "askSourcePosition") === null)
            // And back: a citation click closes the sources list.
            clickCharacter(edit, edit.text.indexOf("12 1") + 3)
            tryVerify(() => !made.view.controller.sourcesOpen && made.view.showsEvidence)
            compare(made.view.controller.evidenceAnchor, "turn-1")
            // The owner may close it.
            made.view.showsEvidence = false
            tryVerify(() => !popup.visible)
        }

        function test_copyPutsTheRawAnswer() {
            const made = make()
            find(made.view, "askCopyAnswer").clicked()
            compare(made.sample.clipboardText(), made.sample.firstAnswer)
            verify(made.sample.firstAnswer.indexOf("[1, 2]") >= 0)
        }

        function test_markupShowsAsTyped() {
            const answer = "<img src=\"http://127.0.0.1:9/x.png\"> <b>bold</b> [1]"
            const made = make(answer)
            const edit = answerText(made.view)
            compare(edit.text, "<img src=\"http://127.0.0.1:9/x.png\"> <b>bold</b> 1")
            compare(edit.textFormat, TextEdit.PlainText)
        }

        function test_thinkingUntilTextArrives() {
            const made = make()
            made.sample.phase = "thinking"
            made.view.session = made.sample.session
            tryVerify(() => made.view.controller.showsPending)
            const status = find(made.view, "askThinking")
            verify(status !== null)
            compare(status.label, VeltoStrings.text("mac.ask.no_answer_yet"))
            verify(find(made.view, "askPartialAnswer") === null)
        }

        function test_escapeAndTheCloseButtonClose() {
            const made = make()
            const popup = findChild(made.view, "askEvidencePopover")
            find(made.view, "askSourcesButton").clicked()
            tryVerify(() => popup.opened)
            keyClick(Qt.Key_Escape)
            tryVerify(() => !made.view.showsEvidence && !popup.visible)

            find(made.view, "askSourcesButton").clicked()
            tryVerify(() => popup.opened)
            find(popup.contentItem, "askSourceRow.0").clicked()
            find(popup.contentItem, "askSourceClose").clicked()
            tryVerify(() => !popup.visible)
            find(made.view, "askSourcesButton").clicked()
            tryVerify(() => popup.opened)
            verify(find(popup.contentItem, "askSourcesList") !== null, "reopened on the list")
        }

        function test_retryAndAccessibility() {
            const made = make()
            made.sample.phase = "failed"
            made.view.session = made.sample.session
            tryVerify(() => find(made.view, "askFailureRetry") !== null)
            const asked = []
            made.view.retryRequested.connect((question) => asked.push(question))
            find(made.view, "askFailureRetry").clicked()
            compare(asked, ["When are the design files due?"])
            verify(VeltoTest.verifyAccessible(made.view))
        }
    }
}
