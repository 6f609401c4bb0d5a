import QtQuick
import Velto.Kit
import Velto.Transcript
import Velto.Transcript.Previews

// A passage whose speaker change the service did not take: the failure under the text.
Rectangle {
    color: VeltoTheme.current.background
    implicitWidth: 760
    implicitHeight: 260

    CorrectionSample { id: sample; speaker: "named"; synced: true }

    CorrectableTranscriptPassage {
        x: 24; y: 24
        width: parent.width - 48
        model: sample.passage
        Component.onCompleted: {
            sample.failSpeakerChange()
            sample.passage.isHovering = true
        }
    }
}
