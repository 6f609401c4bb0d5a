import QtQuick
import Velto.Live

// The capsule of a recording meeting with an audio take and the saved screenshot's toast.
PanelCapsuleStage {
    Component.onCompleted: {
        capsule.isRecordingAudio = true
        capsule.screenshotFeedback = 0
    }
}
