import QtQuick
import Velto.Kit

// The transcript surface with its notice and an in-person switch, before any line.
PanelCapsuleStage {
    implicitHeight: 420
    surface: 1
    ask: PanelFakeAsk { inPersonChange: ({ enabled: true, at: 754 }) }
    Component.onCompleted: recorder.transcriptionNotice = "Transcribed on this computer"
}
