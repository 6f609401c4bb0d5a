import QtQuick
import QtQuick.Window
import QtTest
import Velto.Kit
import Velto.Ask
import Velto.Fixtures
import Velto.Testing

Item {
    id: stage
    width: 700
    height: 500
    visible: true

    // The owner's draft and what the editor told it.
    QtObject {
        id: owner
        property string draft: ""
        property var submits: 0
        property var dismisses: 0
        property var activations: 0
        property var files: []
        property var images: []
    }

    // A chat surface's card: a button behind the region, the region as the card's background, the
    // editor on the card.
    Component {
        id: cardComponent
        Item {
            id: card
            x: 40
            y: 40
            width: 460
            height: 220
            property alias editor: editor
            property alias region: region
            property alias behind: behind
            property int behindClicks: 0
            MouseArea {
                id: behind
                objectName: "behind"
                anchors.fill: parent
                onClicked: card.behindClicks += 1
            }
            ChatSurfaceRegion {
                id: region
                objectName: "region"
                anchors.fill: parent
            }
            AskComposerEditor {
                id: editor
                x: 20
                y: 120
                width: 300
                text: owner.draft
                placeholder: "Ask anything"
                surfaceView: region
                maximumHeight: 100
                onTextEdited: (text) => owner.draft = text
                onSubmit: owner.submits += 1
                onDismiss: owner.dismisses += 1
                onActivate: owner.activations += 1
                onAttachFiles: (urls) => owner.files = owner.files.concat([urls])
                onAttachImage: (png) => owner.images = owner.images.concat([png])
            }
        }
    }
    Component {
        id: otherWindow
        Window {
            width: 200
            height: 120
            visible: true
            Rectangle { objectName: "otherContent"; anchors.fill: parent; color: "white" }
        }
    }
    FontMetrics { id: metrics14; font: VeltoType.fixed(14, VeltoType.Regular) }

    TestCase {
        name: "AskComposerEditor"
        when: windowShown

        function init() {
            owner.draft = ""
            owner.submits = 0
            owner.dismisses = 0
            owner.activations = 0
            owner.files = []
            owner.images = []
        }
        function focused(editor) {
            editor.focusRequest += 1
            tryVerify(() => editor.focused)
            return findChild(editor, "askComposerText")
        }

        function test_returnSendsShiftReturnBreaksAndACompositionKeepsIt() {
            const card = createTemporaryObject(cardComponent, stage)
            const area = focused(card.editor)
            keyClick("a")
            compare(owner.draft, "a")
            keyClick(Qt.Key_Return)
            compare(owner.submits, 1)
            compare(owner.draft, "a", "Return typed nothing")
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            compare(owner.submits, 1)
            compare(owner.draft, "a\n")
            keyClick(Qt.Key_Return, Qt.AltModifier)
            compare(owner.submits, 2, "only Shift keeps Return from sending")
            keyClick(Qt.Key_Enter, Qt.KeypadModifier)
            compare(owner.submits, 2, "the keypad's Enter is an ordinary key")
            compare(owner.draft, "a\n\n")

            ComposerEditorKit.compose(area, "ni")
            verify(area.inputMethodComposing)
            keyClick(Qt.Key_Return)
            compare(owner.submits, 2, "Return during a composition belongs to the input method")
            ComposerEditorKit.commit(area, "你")
            verify(!area.inputMethodComposing)
            keyClick(Qt.Key_Return)
            compare(owner.submits, 3)
            compare(owner.activations, 1)
        }

        function test_theHeightFollowsTheTextBetweenItsBounds() {
            const card = createTemporaryObject(cardComponent, stage)
            const editor = card.editor
            compare(editor.implicitHeight, Math.max(24, Math.ceil(metrics14.height) + 6), "one line of a space, + 6")
            verify(findChild(editor, "askComposerPlaceholder").visible)
            compare(findChild(editor, "askComposerPlaceholder").y, 3)
            editor.fontSize = 6
            compare(editor.implicitHeight, 24, "never below 24")
            editor.fontSize = 14
            owner.draft = "one\ntwo"
            verify(editor.implicitHeight > Math.ceil(metrics14.height) + 6)
            verify(!findChild(editor, "askComposerPlaceholder").visible)
            owner.draft = Array(40).fill("a line").join("\n")
            compare(editor.implicitHeight, 100, "stops at the maximum")
            VeltoTest.verifyAccessible(editor)
            compare(editor.controller.heightFor("", 10, metrics14.font, 100),
                    editor.controller.heightFor("", 40, metrics14.font, 100), "measured at least 40 wide")
        }

        function test_theOwnersTextPlacesTheCaretByItsRule() {
            owner.draft = "kept from before"
            const card = createTemporaryObject(cardComponent, stage)
            const editor = card.editor
            const area = focused(editor)
            compare(area.cursorPosition, 16, "shown with a text: the caret at its end")
            owner.draft = "kept from before, and dictated"
            compare(area.cursorPosition, 30, "appended at the end: still at the end")
            owner.draft = ""
            compare(area.cursorPosition, 0, "cleared after a send")
            keyClick("x")
            keyClick("y")
            compare(area.cursorPosition, 2, "typing leaves the caret where it is")
            area.cursorPosition = 1
            compare(editor.selectionLocation, 1)
            owner.draft = "a much longer text"
            compare(area.cursorPosition, 1, "in the middle: the bound selection's place")
            area.cursorPosition = 3
            editor.selectionLocation = 40
            owner.draft = "short"
            compare(area.cursorPosition, 5, "cut to the new length")
        }

        function test_pastesAttachFilesAndPicturesWhereAllowed() {
            const card = createTemporaryObject(cardComponent, stage)
            const editor = card.editor
            focused(editor)
            ComposerEditorKit.copyFiles(["/tmp/report.pdf", "/tmp/budget.csv"])
            keySequence(StandardKey.Paste)
            compare(owner.draft, "report.pdf\nbudget.csv", "without attaching, the names are pasted")
            owner.draft = ""
            editor.attachesFiles = true
            editor.attachesImages = true
            keySequence(StandardKey.Paste)
            compare(owner.files.length, 1)
            compare(owner.files[0].length, 2)
            compare(owner.files[0][0].toString(), "file:///tmp/report.pdf")
            compare(owner.draft, "", "no text inserted")

            ComposerEditorKit.copyPng()
            keySequence(StandardKey.Paste)
            compare(owner.images.length, 1)
            verify(ComposerEditorKit.isCopiedPicture(owner.images[0]))
            ComposerEditorKit.copyBitmap()
            keySequence(StandardKey.Paste)
            compare(owner.images.length, 2)
            verify(ComposerEditorKit.isCopiedPicture(owner.images[1]), "another format arrives as PNG")

            ComposerEditorKit.copyTextWithImage("Quarterly numbers")
            keySequence(StandardKey.Paste)
            compare(owner.images.length, 2)
            compare(owner.draft, "Quarterly numbers", "text beside a picture is pasted as text")
            compare(owner.files.length, 1)
        }

        function test_dropsAttachFilesWhereAllowedAndInsertTextAsUsual() {
            const card = createTemporaryObject(cardComponent, stage)
            const editor = card.editor
            ComposerEditorKit.dropText(editor, 20, 10, "dragged words")
            compare(owner.draft, "dragged words", "dragged text goes in")
            compare(owner.files.length, 0)

            owner.draft = ""
            ComposerEditorKit.dropFiles(editor, 20, 10, ["/tmp/plan.pdf"])
            compare(owner.files.length, 0, "files attach only where the owner allows it")
            compare(owner.draft, "file:///tmp/plan.pdf", "without attaching, the drop is text")

            owner.draft = ""
            editor.attachesFiles = true
            ComposerEditorKit.dropFiles(editor, 20, 10, ["/tmp/plan.pdf", "/tmp/budget.csv"])
            compare(owner.files.length, 1)
            compare(owner.files[0].length, 2)
            compare(owner.files[0][1].toString(), "file:///tmp/budget.csv")
            compare(owner.draft, "", "no text inserted")
            ComposerEditorKit.dropText(editor, 20, 10, "more words")
            compare(owner.draft, "more words", "text still goes in with files attached")
            compare(owner.files.length, 1)
        }

        function test_clicksOutsideEndEditingAndOutsideTheSurfaceDismiss() {
            const card = createTemporaryObject(cardComponent, stage)
            const editor = card.editor
            focused(editor)
            mouseClick(card, 400, 40)
            verify(!editor.focused, "a click in the surface outside the text ends editing")
            compare(owner.dismisses, 0)
            compare(card.behindClicks, 1, "the region lets the click through")

            focused(editor)
            mouseClick(stage, 600, 400, Qt.RightButton)
            compare(owner.dismisses, 1, "outside the surface, a right click too")
            verify(!editor.focused)

            const other = createTemporaryObject(otherWindow, stage)
            tryVerify(() => other.visible)
            mouseClick(findChild(other.contentItem, "otherContent"))
            compare(owner.dismisses, 1, "another window changes nothing")

            // Out of the window and back: one watch, not two.
            const parent = editor.parent
            editor.parent = null
            compare(editor.controller.watchedWindow, null)
            editor.parent = parent
            verify(editor.controller.watchedWindow !== null)
            mouseClick(stage, 600, 400)
            compare(owner.dismisses, 2)

            // Moved into another window: that window is watched, and the region, left in the
            // first, is skipped.
            editor.parent = other.contentItem
            compare(editor.controller.watchedWindow, other)
            mouseClick(stage, 600, 400)
            mouseClick(findChild(other.contentItem, "otherContent"), 5, 5)
            compare(owner.dismisses, 2)
            editor.parent = parent
            compare(editor.controller.watchedWindow, stage.Window.window)

            // The region gone: no dismiss.
            editor.surfaceView = null
            mouseClick(stage, 600, 400)
            compare(owner.dismisses, 2)
        }

        function test_notInteractiveTakesNoKeysAndGivesUpTheFocus() {
            const card = createTemporaryObject(cardComponent, stage)
            const editor = card.editor
            const area = focused(editor)
            editor.interactive = false
            verify(editor.focused, "given up on the next turn")
            tryVerify(() => !editor.focused)
            editor.focusRequest += 1
            wait(20)
            verify(!editor.focused, "no focus while not interactive")
            area.forceActiveFocus()
            tryVerify(() => !editor.focused)
            mouseClick(area)
            verify(!editor.focused)
            compare(owner.activations, 1)

            editor.interactive = true
            const request = editor.focusRequest
            editor.focusRequest = request   // unchanged: nothing
            wait(20)
            verify(!editor.focused)
            editor.focusRequest = request + 1
            tryVerify(() => editor.focused)
            compare(owner.activations, 2)
            keyClick("z")
            compare(owner.draft, "z")
        }
    }
}
