import QtQuick
import QtTest
import Velto.Kit
import Velto.Notes
import Velto.Testing

Item {
    id: stage
    width: 700
    height: 600
    visible: true

    readonly property var sampleNotes: [
        { id: "n1", text: "<b>Ask</b> about the budget", time: "1:05", waitingForUpload: true, uploadError: "" },
        { id: "n2", text: "Send the deck", time: "12:40", waitingForUpload: false, uploadError: "The service refused it." },
        { id: "n3", text: "Done", time: "1:02:05", waitingForUpload: false, uploadError: "" },
    ]

    Component { id: annotationsComponent; SummaryPersonalAnnotations { width: 600 } }
    Component { id: rowComponent; TranscriptNoteRow { width: 600 } }
    Component { id: signalSpyComponent; SignalSpy { } }

    TestCase {
        name: "PersonalNotes"
        when: windowShown

        function test_eachCardIsFollowedByItsUploadStateAndItsTimeButtonJumpsOncePerPress() {
            const view = createTemporaryObject(annotationsComponent, stage, { notes: stage.sampleNotes })
            const spy = createTemporaryObject(signalSpyComponent, stage, { target: view, signalName: "jump" })
            const first = findChild(view, "personalNote.n1")
            compare(findChild(first, "personalNoteText").text, "<b>Ask</b> about the budget")
            compare(findChild(first, "personalNoteText").textFormat, Text.PlainText)
            verify(findChild(first, "personalNoteUpload").visible)
            verify(findChild(findChild(view, "personalNote.n2"), "personalNoteUpload").visible)
            verify(!findChild(findChild(view, "personalNote.n3"), "personalNoteUpload").visible)
            mouseClick(findChild(findChild(view, "personalNote.n2"), "personalNoteTime"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "n2")
            verify(!findChild(view, "notebookBlock").visible)
            VeltoTest.verifyAccessible(view)
        }

        function test_theNotebookBlockFollowsOnlyWithText() {
            const view = createTemporaryObject(annotationsComponent, stage, { notes: [], olderNotes: "Older thoughts" })
            verify(findChild(view, "notebookBlock").visible)
            compare(findChild(view, "olderNotes").text, "Older thoughts")
            view.olderNotes = ""
            verify(!findChild(view, "notebookBlock").visible)
        }

        function test_theTranscriptRowHeadsTheNoteWithItsTimeInItalicPlainText() {
            const row = createTemporaryObject(rowComponent, stage, { text: "<i>x</i> y", timeLabel: "1:05" })
            compare(findChild(row, "noteRowHeading").text, AppStrings.notesPersonalLabelAt("1:05"))
            const text = findChild(row, "noteRowText")
            verify(text.font.italic)
            compare(text.textFormat, Text.PlainText)
            verify(row.height > text.height)
        }
    }
}
