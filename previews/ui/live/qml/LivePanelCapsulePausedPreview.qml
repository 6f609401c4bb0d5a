import QtQuick
import Velto.Live

// The capsule while listening is paused, with the listening-off pill and a failed screenshot.
PanelCapsuleStage {
    Component.onCompleted: {
        recorder.isPaused = true
        capsule.screenshotFeedback = 1
    }
}
