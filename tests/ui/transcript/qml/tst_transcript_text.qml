import QtQuick
import QtTest
import Velto.Kit
import Velto.Transcript
import Velto.Testing

Item {
    id: stage
    width: 600
    height: 400
    visible: true

    Component { id: textComponent; TranscriptText { width: 400 } }
    Component { id: lineComponent; TranscriptLine { width: 500; speakerName: "Priya"; time: "0:04"; text: "Shall we start?" } }

    TestCase {
        name: "TranscriptText"
        when: windowShown

        function test_arabicAndHebrewRunAtTheTrailingEdge_data() {
            return [
                { tag: "arabic", text: "مرحبا بكم في الاجتماع", right: true },
                { tag: "hebrew", text: "שלום לכולם בפגישה", right: true },
                { tag: "cyrillic", text: "Добрый день, коллеги", right: false },
                { tag: "latin with a hebrew word", text: "We met שלום today", right: false },
            ]
        }
        function test_arabicAndHebrewRunAtTheTrailingEdge(data) {
            const text = createTemporaryObject(textComponent, stage, { text: data.text })
            compare(text.rightToLeft, data.right)
            compare(text.horizontalAlignment, data.right ? TextEdit.AlignRight : TextEdit.AlignLeft)
        }

        function test_aLongLineWrapsAndIsNeverCut() {
            const text = createTemporaryObject(textComponent, stage, { text: "word ".repeat(80) })
            verify(text.lineCount > 1)
            verify(text.height >= text.contentHeight)
        }

        function test_theLineNamesItsSpeakerInTheCalloutStyleAndHasNoActions() {
            const line = createTemporaryObject(lineComponent, stage)
            const speaker = findChild(line, "lineSpeaker")
            compare(speaker.text, "Priya")
            compare(speaker.font.weight, VeltoType.style("callout", VeltoType.Semibold).weight)
            compare(speaker.font.pixelSize, VeltoType.style("callout", VeltoType.Semibold).pixelSize)
            compare(findChild(line, "lineText").text, "Shall we start?")
            compare(findChild(line, "bubbleActions").item, null)
            VeltoTest.verifyAccessible(line)
        }
    }
}
