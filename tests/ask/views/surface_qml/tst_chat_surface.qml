import QtQuick
import QtQuick.Controls
import QtTest
import Velto.Kit
import Velto.Ask
import Velto.Shell
import Velto.Fixtures
import Velto.Testing
import Velto.Ask.Previews

Item {
    id: stage
    width: 1100
    height: 720
    visible: true

    Component { id: sampleComponent; AskChatSurfaceSample {} }
    Component { id: viewComponent; AskVeltoView { anchors.fill: parent } }
    Component {
        id: shellComponent
        AppShellView {
            width: 1100
            height: 720
            property AskShellStage fixture: AskShellStage {}
            controller: fixture.controller
        }
    }

    TestCase {
        name: "AskVeltoView"
        when: windowShown

        function find(item, name) {
            if (item.objectName === name && item.visible) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = find(item.children[i], name)
                if (found) return found
            }
            return null
        }
        function alone(presentation, conversation) {
            const sample = createTemporaryObject(sampleComponent, stage,
                                                 {presentation: presentation, conversation: conversation === true})
            const view = createTemporaryObject(viewComponent, stage, {store: sample.store})
            waitForRendering(view)
            return {sample: sample, view: view}
        }
        function inShell() {
            const shell = createTemporaryObject(shellComponent, stage)
            const fixture = shell.fixture
            waitForRendering(shell)
            const view = find(shell, "askVeltoView")
            verify(view, "the shell loads the real view")
            verify(!find(shell, "askDock"), "and no stand-in")
            return {fixture: fixture, shell: shell, view: view}
        }
        function settle(view) {
            // The surface animation ends.
            wait(320)
            waitForRendering(view)
        }

        function test_collapsedIsAPillThatOpensOnAnyClick_data() {
            return [{tag: "left edge", x: 0.03}, {tag: "middle", x: 0.5}, {tag: "right edge", x: 0.97}, {tag: "bus", x: 0.5}]
        }
        function test_collapsedIsAPillThatOpensOnAnyClick(data) {
            const made = alone("collapsed")
            const view = made.view
            compare(view.model.presentation, "collapsed")
            const header = findChild(view, "askHeader")
            compare(header.height, 0)
            compare(findChild(view, "askConversationArea").height, 0)
            verify(!findChild(view, "askCardContent").enabled)
            verify(find(view, "askActivityMark"))
            const pill = find(view, "askPill")
            verify(pill)
            compare(pill.Accessible.name, VeltoStrings.text("mac.chat.placeholder"))
            if (data.tag === "bus") pill.Accessible.pressAction()  // a screen reader's activate
            else mouseClick(pill, pill.width * data.x, pill.height / 2)
            compare(view.model.presentation, "floating")
            compare(view.model.focusRequests, 1)
            settle(view)
            // The header grows with the surface's animation, which a slow machine draws in fewer,
            // later frames than settle() waits for.
            tryCompare(findChild(view, "askHeader"), "height", 48)
            verify(!find(view, "askPill"))
            verify(find(view, "askEmptyTitle"))
            VeltoTest.verifyAccessible(view)
        }

        function test_floatingShowsTheSuggestionsAndThePageTheIntroduction() {
            const floating = alone("floating")
            verify(find(floating.view, "askSuggest.mac.chat.suggest.catch_up"))
            verify(find(floating.view, "askSuggest.mac.chat.suggest.follow_ups"))
            verify(!find(floating.view, "askChatEmptyImage"))
            verify(find(floating.view, "askCollapse"))
            VeltoTest.verifyAccessible(floating.view)

            const page = alone("page")
            page.sample.fill(page.view.model)
            waitForRendering(page.view)
            verify(find(page.view, "askChatEmptyImage"))
            compare(find(page.view, "askIntroText").text, VeltoStrings.text("chat.intro.meetings"))
            verify(!find(page.view, "askCollapse"), "no collapse in the page")
            mouseClick(find(page.view, "askIntro.chat.intro.recap"))
            compare(page.view.model.draft, VeltoStrings.text("chat.intro.recap_prompt"))
            compare(page.view.model.pinned.stateKind, 0, "nothing was asked")
            VeltoTest.verifyAccessible(page.view)
        }

        function test_aConversationHasItsHeightOutsideThePage() {
            const made = alone("floating", true)
            settle(made.view)
            const area = findChild(made.view, "askConversationArea")
            compare(area.height, 350, "the window is taller than 550")
            verify(find(made.view, "askConversationView"))
            compare(made.view.model.placeholder, VeltoStrings.text("mac.chat.placeholder"))
        }

        function test_theHistoryPopoverListsRowsAndClosesOnAChoice() {
            const made = alone("floating")
            made.sample.fill(made.view.model)
            mouseClick(find(made.view, "askHistoryButton"))
            verify(made.view.model.showsHistory)
            tryCompare(made.view.historyPopup, "opened", true)
            const list = findChild(made.view.historyPopup.contentItem, "askHistoryTitle")
            verify(list)
            tryVerify(() => findChild(made.view.historyPopup.contentItem, "askHistoryRow.chat-1") !== null)
            VeltoTest.verifyAccessible(made.view.historyPopup.contentItem)
            // Down and Up move from row to row, and no further than the last.
            const first = findChild(made.view.historyPopup.contentItem, "askHistoryRow.chat-1")
            const second = findChild(made.view.historyPopup.contentItem, "askHistoryRow.chat-2")
            verify(second)
            first.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Down)
            verify(second.activeFocus, "Down did not reach the next row")
            keyClick(Qt.Key_Up)
            verify(first.activeFocus, "Up did not come back")
            for (let i = 0; i < 12; ++i) keyClick(Qt.Key_Down)
            verify(made.view.historyPopup.opened)
            verify(made.view.historyPopup.contentItem.activeFocus || (() => {
                for (let item = made.view.Window.activeFocusItem; item; item = item.parent)
                    if (item === made.view.historyPopup.contentItem) return true
                return false
            })(), "Down went out of the popover")
            // Escape closes the popover first, then collapses the card.
            keyClick(Qt.Key_Escape)
            tryCompare(made.view.historyPopup, "opened", false)
            verify(!made.view.model.showsHistory)
            made.view.editor.textArea.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(made.view.model.presentation, "collapsed")
        }

        function test_expandAndReturnReachTheShell() {
            const made = inShell()
            const controller = made.fixture.controller
            compare(controller.selection, "Home")
            mouseClick(find(made.view, "askPill"))
            compare(controller.askPresentation, "floating")
            settle(made.view)
            mouseClick(find(made.view, "askExpandOrReturn"))
            compare(controller.selection, "Chat")
            compare(controller.askPresentation, "page")
            compare(made.view.presentation, "page")
            settle(made.view)
            verify(find(made.view, "askChatEmptyImage"))
            const button = find(made.view, "askExpandOrReturn")
            compare(button.accessibleName, VeltoStrings.text("mac.chat.return_floating"))
            mouseClick(button)
            compare(controller.selection, "Home")
            compare(controller.askPresentation, "floating")
        }

        function test_escapeInThePageReturnsToTheSectionAndCollapses() {
            const made = inShell()
            const controller = made.fixture.controller
            controller.expandAsk()
            compare(controller.selection, "Chat")
            settle(made.view)
            made.view.editor.textArea.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(controller.selection, "Home")
            compare(controller.askPresentation, "collapsed")
            compare(made.view.model.focused, false)
        }

        function test_aClickOutsideTheFloatingCardCollapsesIt() {
            const made = inShell()
            mouseClick(find(made.view, "askPill"))
            settle(made.view)
            compare(made.view.model.presentation, "floating")
            // Inside the card nothing happens.
            const card = made.view.card
            mouseClick(card, card.width / 2, 20)
            compare(made.view.model.presentation, "floating")
            // Outside it, over the page, the card collapses.
            mouseClick(made.shell, made.shell.width - 40, 120)
            compare(made.view.model.presentation, "collapsed")
            compare(made.fixture.controller.askPresentation, "collapsed")
        }
    }
}
