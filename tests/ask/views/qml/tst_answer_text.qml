import QtQuick
import QtTest
import Velto.Kit
import Velto.Ask
import Velto.Testing
import Velto.Ask.Previews

Item {
    id: stage
    width: 640
    height: 700
    visible: true

    Component { id: textComponent; AskAnswerText { width: 300 } }
    Component { id: sampleComponent; AskConversationSample {} }
    Component { id: viewComponent; AskConversationView { width: 500; height: 400 } }

    TestCase {
        name: "AskAnswerText"
        when: windowShown

        function test_selectionStaysWhileItStillFits() {
            const edit = createTemporaryObject(textComponent, stage, {answer: "First words **of** an answer"})
            compare(edit.text, "First words of an answer")
            edit.select(6, 11)
            const builds = edit.answerDocument.builds
            edit.answer = "First words **of** an answer that grows"
            compare(edit.answerDocument.builds, builds + 1)
            compare(edit.selectionStart, 6)
            compare(edit.selectionEnd, 11)
            // The same text again is not rebuilt.
            edit.citations = [{number: 9}]
            compare(edit.answerDocument.builds, builds + 1)
            edit.answer = "First"
            verify(edit.selectionEnd <= 5)
        }

        function test_heightForAWidth() {
            const edit = createTemporaryObject(textComponent, stage, {answer: "A sentence long enough to wrap over several lines at a narrow width."})
            const narrow = edit.answerDocument.heightForWidth(120)
            const wide = edit.answerDocument.heightForWidth(600)
            verify(narrow > wide)
            compare(narrow, Math.ceil(narrow))
            for (const width of [0, -10, Infinity, NaN, undefined])
                compare(edit.answerDocument.heightForWidth(width), -1)
        }

        function test_streamedMarkersStayAsTypedAndLinksDoNothing() {
            const edit = createTemporaryObject(textComponent, stage,
                                               {answer: "So far [1] and [a link](https://127.0.0.1/x)", linksCitations: false,
                                                citations: [{number: 1}]})
            compare(edit.text, "So far [1] and a link")
            let clicked = 0
            edit.linkClicked.connect(() => ++clicked)
            const rect = edit.positionToRectangle(17)
            mouseClick(edit, rect.x + 2, rect.y + rect.height / 2)
            compare(clicked, 1)
        }

        function test_scrollingUpStopsFollowingAndBackResumes() {
            const sample = createTemporaryObject(sampleComponent, stage)
            const view = createTemporaryObject(viewComponent, stage, {session: sample.session})
            const list = view.list
            tryVerify(() => list.contentHeight > list.height + 200)
            tryCompare(list, "contentY", list.contentHeight - list.height)
            verify(view.controller.followsLatest)
            const before = list.contentY
            mouseWheel(list, 100, 100, 0, 120)
            compare(list.contentY, before - 48, "one wheel step scrolls once")
            mouseWheel(list, 100, 100, 0, 120)
            verify(!view.controller.followsLatest)
            tryVerify(() => !view.controller.userIsScrolling)
            verify(!view.controller.followsLatest)
            mouseWheel(list, 100, 100, 0, -240)
            tryVerify(() => view.controller.followsLatest)
        }
    }
}
