import QtQuick
import Velto.Kit
import Velto.Live

// Listening paused, with the resize button beside it in both positions.
Rectangle {
    color: VeltoTheme.current.surface
    implicitWidth: 480
    implicitHeight: 160
    Row {
        x: 20; y: 20
        spacing: 12
        ListeningOffMessage { width: 300 }
        Column {
            spacing: 8
            TranscriptResizeButton { expanded: false }
            TranscriptResizeButton { expanded: true }
        }
    }
}
