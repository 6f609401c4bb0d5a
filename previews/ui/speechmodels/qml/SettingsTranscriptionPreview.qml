import QtQuick
import Velto.Settings
import Velto.SpeechModels
import Velto.SpeechModels.Previews
import Velto.Settings.Previews

// The settings' meetings page with the transcription settings in place: on this computer, with
// the Whisper model downloading, and the transcription anchor lit.
Item {
    width: 1180
    height: 900
    ModelsFixture { id: fixture }
    Component.onCompleted: {
        fixture.show("downloading")
        frame.active = true
    }
    Loader {
        id: frame
        active: false
        anchors.fill: parent
        sourceComponent: SettingsPreviewFrame { category: "meetings"; height: 900; focusAnchor: "transcription" }
    }
}
