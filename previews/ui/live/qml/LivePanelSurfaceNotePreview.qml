import QtQuick
import Velto.Live

// The note surface with an empty draft (the placeholder) and a failed save.
PanelCapsuleStage {
    implicitHeight: 300
    surface: 2
    workspace: QtObject {
        property string noteDraft
        property var recorder: stageRecorder
    }
    readonly property var stageRecorder: recorder
    Component.onCompleted: recorder.noteSaveProblem = "The disk is full"
}
