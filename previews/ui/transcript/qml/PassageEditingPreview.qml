import QtQuick
import Velto.Kit
import Velto.Transcript
import Velto.Transcript.Previews

// A passage in editing mode: its lines one by one, the first hovered, the second edited and open
// in its editor, the third playing.
Rectangle {
    color: VeltoTheme.current.background
    implicitWidth: 760
    implicitHeight: 520

    CorrectionSample { id: sample; speaker: "room"; edited: true }

    CorrectableTranscriptPassage {
        x: 24; y: 24
        width: parent.width - 48
        model: sample.passage
        Component.onCompleted: {
            sample.passage.beginEditing()
            sample.passage.heardId = sample.passage.lines[2].lineId
            sample.passage.lines[0].isHovering = true
            sample.passage.lines[1].beginEditing()
        }
    }
}
