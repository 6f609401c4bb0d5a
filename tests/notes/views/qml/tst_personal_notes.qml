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
        { id: "n3", text: "مراجعة الميزانية", time: "1:02:05", waitingForUpload: false, uploadError: "" },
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
            compare(findChild(first, "personalNoteText").textFormat, TextEdit.PlainText)
            verify(findChild(first, "personalNoteUpload").visible)
            verify(findChild(findChild(view, "personalNote.n2"), "personalNoteUpload").visible)
            verify(!findChild(findChild(view, "personalNote.n3"), "personalNoteUpload").visible)
            mouseClick(findChild(findChild(view, "personalNote.n2"), "personalNoteTime"))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], "n2")
            verify(!findChild(view, "notebookBlock").visible)
            VeltoTest.verifyAccessible(view)
        }

        // The card: the accent's light ground without a border, the label with its note icon and
        // the time button on one row, the note in italics in the note text style under them.
        function test_theCardIsTheLabelAndTheTimeOverTheNoteInItalics() {
            const view = createTemporaryObject(annotationsComponent, stage, { notes: stage.sampleNotes })
            waitForRendering(view)
            const first = findChild(view, "personalNote.n1")
            const card = findChild(first, "personalNoteCard")
            const accent = VeltoTheme.current.accent
            fuzzyCompare(card.color.a, 0.06, 0.005)
            compare(Qt.rgba(card.color.r, card.color.g, card.color.b, 1), Qt.rgba(accent.r, accent.g, accent.b, 1))
            compare(card.border.width, 0)
            compare(card.radius, 10)
            compare(card.width, view.width)
            const label = findChild(first, "personalNoteLabel")
            compare(label.title, VeltoStrings.text("mac.notes.personal.label"))
            verify(label.title !== "mac.notes.personal.label")
            compare(label.systemImage, "note.text")
            compare(label.color, VeltoTheme.current.inkSecondary)
            compare(label.font.pixelSize, VeltoType.style("caption").pixelSize)
            compare(label.font.weight, Font.Medium)
            compare(label.mapToItem(card, 0, 0).x, 16)
            const time = findChild(first, "personalNoteTime")
            compare(time.kind, VeltoButtons.Link)
            compare(time.text, AppStrings.notesPersonalOpenA11y("1:05"))
            compare(findChild(time, "personalNoteTimeLabel").text, "1:05")
            compare(time.mapToItem(card, time.width, 0).x, card.width - 16)
            const text = findChild(first, "personalNoteText")
            verify(text.font.italic)
            fuzzyCompare(text.font.letterSpacing, 0.15, 0.02)
            compare(text.color, VeltoTheme.current.ink)
            compare(text.mapToItem(card, 0, 0).x, 16)
            compare(text.mapToItem(card, 0, 0).y, 12 + Math.max(label.height, time.height) + 6)
            compare(card.height, text.mapToItem(card, 0, 0).y + text.height + 12)
            // Arabic letters take no letter spacing, and are drawn upright.
            const arabic = findChild(findChild(view, "personalNote.n3"), "personalNoteText")
            compare(arabic.font.letterSpacing, 0)
            verify(!arabic.font.italic)
            // 12 between a card and what follows it.
            const second = findChild(view, "personalNote.n2")
            compare(second.y, first.y + first.height + 12)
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
            compare(text.textFormat, TextEdit.PlainText)
            compare(text.text, "<i>x</i> y")
            // The icon beside the bubble, which alone has the accent's light ground.
            const icon = findChild(row, "noteRowIcon")
            compare(icon.size, 18)
            compare(icon.mapToItem(row, 0, 0).x, 1)
            const bubble = findChild(row, "noteRowBubble")
            compare(bubble.x, 32)
            fuzzyCompare(bubble.color.a, 0.06, 0.005)
            compare(text.mapToItem(bubble, 0, 0).x, 10)
            compare(bubble.height, text.mapToItem(bubble, 0, 0).y + text.height + 10)
            compare(findChild(row, "noteRowHeading").font.weight, Font.DemiBold)
            verify(row.height >= bubble.height)
        }
    }
}
