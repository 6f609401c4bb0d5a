import QtQuick
import Velto.Kit
import Velto.Transcript

// A read-only transcript line: the bubble with the speaker's name in the callout style, semibold,
// and the line as a transcript text; no actions.
TranscriptBubble {
    id: root
    speaker: Component {
        VeltoText {
            objectName: "lineSpeaker"
            text: root.speakerName
            color: root.palette.inkSecondary
            font: VeltoType.style("callout", VeltoType.Semibold)
        }
    }
    content: Component {
        TranscriptText {
            objectName: "lineText"
            text: root.text
            palette: root.palette
        }
    }
    actions: null
    Accessible.role: Accessible.StaticText
    Accessible.name: root.speakerName + ", " + root.time + ": " + root.text
}
