import QtQuick
import QtTest
import Velto.Kit
import Velto.Meeting
import Velto.Testing

Item {
    id: stage
    width: 700
    height: 300

    property int windowEscapes: 0
    Item {
        anchors.fill: parent
        focus: true
        Keys.onEscapePressed: stage.windowEscapes++
    }

    Component {
        id: titleComponent
        EditableMeetingTitle {
            width: 600
            title: "Weekly sync"
            currentName: "Weekly sync"
            fontSize: 24
            property var requests: []
            onSaveRequested: title => requests.push(title)
        }
    }
    Component {
        id: generatedComponent
        GeneratedMeetingTitle { width: 400; title: "Meeting" }
    }

    TestCase {
        name: "MeetingTitle"
        when: windowShown

        function init() { stage.windowEscapes = 0 }

        function test_blankDraftCannotBeSaved_data() {
            return [
                { tag: "spaces", draft: "   ", saves: false },
                { tag: "spaces and newlines", draft: " \n ", saves: false },
                { tag: "padded name", draft: "  Planning  ", saves: true },
            ]
        }
        function test_blankDraftCannotBeSaved(data) {
            const view = createTemporaryObject(titleComponent, stage)
            mouseClick(findChild(view, "renameButton"))
            verify(view.editor.editing)
            const field = findChild(view, "titleField")
            tryVerify(() => field.activeFocus)
            field.selectAll()
            keyClick(Qt.Key_Delete)
            for (const ch of data.draft) keyClick(ch === "\n" ? Qt.Key_Space : ch)
            const save = findChild(view, "saveButton")
            compare(save.isEnabled, data.saves)
            compare(save.kind, data.saves ? VeltoButtons.Primary : VeltoButtons.Secondary)
            keyClick(Qt.Key_Return)
            compare(view.requests.length, data.saves ? 1 : 0)
            verify(view.editor.editing)
            if (data.saves) {
                compare(view.requests[0], "Planning")
                view.editor.finishSave()
                verify(!view.editor.editing)
                compare(findChild(view, "meetingTitle").title, "Planning")
            }
            VeltoTest.verifyAccessible(view)
        }

        function test_escapeIsConsumed() {
            const view = createTemporaryObject(titleComponent, stage)
            mouseClick(findChild(view, "renameButton"))
            const field = findChild(view, "titleField")
            tryVerify(() => field.activeFocus)
            keyClick(Qt.Key_Return)  // the stored name is a valid draft: saving starts
            verify(view.editor.saving)
            keyClick(Qt.Key_Escape)
            verify(view.editor.editing)
            view.editor.failSave("Disk full")
            compare(findChild(view, "titleFailure").text, "Disk full")
            verify(findChild(view, "titleFailure").visible)
            tryVerify(() => field.activeFocus)
            keyClick(Qt.Key_Escape)
            verify(!view.editor.editing)
            compare(stage.windowEscapes, 0)
        }

        function test_noPencilWithoutRights() {
            const view = createTemporaryObject(titleComponent, stage, { canEdit: false })
            verify(!findChild(view, "renameButton").visible)
        }

        function test_generatedTitleReadsWhole() {
            const view = createTemporaryObject(generatedComponent, stage)
            view.changeTitle = "Roadmap review"
            view.changeCreatedAt = new Date()
            view.title = "Roadmap review"
            verify(view.running)
            compare(view.shownText, "Meeting")
            compare(view.Accessible.name, "Roadmap review")
            tryVerify(() => !view.running, 3000)
            compare(view.shownText, "Roadmap review")
        }
    }
}
