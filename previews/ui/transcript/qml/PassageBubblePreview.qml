import QtQuick
import Velto.Kit
import Velto.Transcript
import Velto.Transcript.Previews

// Passages in bubble mode: an unnamed room speaker hovered with an edited line, the user's own,
// and a listed speaker where corrections are not allowed.
Rectangle {
    color: VeltoTheme.current.background
    implicitWidth: 760
    implicitHeight: 620

    CorrectionSample { id: room; speaker: "room"; edited: true }
    CorrectionSample { id: mine; speaker: "me" }
    CorrectionSample { id: named; speaker: "named"; canCorrect: false }

    Column {
        x: 24; y: 24
        width: parent.width - 48
        spacing: 18
        CorrectableTranscriptPassage {
            width: parent.width
            model: room.passage
            Component.onCompleted: room.passage.isHovering = true
        }
        CorrectableTranscriptPassage { width: parent.width; model: mine.passage }
        CorrectableTranscriptPassage { width: parent.width; model: named.passage }
    }
}
