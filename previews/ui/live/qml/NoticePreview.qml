import QtQuick
import Velto.Kit
import Velto.Live

// Where transcription runs: both notices, the long one wrapping in a narrow panel, and the
// listening label in its plain form and as a menu.
Rectangle {
    color: VeltoTheme.current.background
    implicitWidth: 420
    implicitHeight: 220
    Column {
        x: 20; y: 16
        width: 260
        spacing: 12
        TranscriptionNotice { width: parent.width; text: VeltoStrings.text("mac.recording.transcription_on_this_mac") }
        TranscriptionNotice { width: parent.width; text: VeltoStrings.text("mac.recording.transcription_stopped_no_model") }
        ListeningLanguageLabel { }
        ListeningLanguageLabel { label: "English / German"; canChoose: true; forced: "de" }
    }
}
