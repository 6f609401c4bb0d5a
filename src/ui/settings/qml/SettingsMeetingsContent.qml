import QtQuick
import Velto.Settings

// The meetings page: the transcription settings (a whole page that carries the transcription
// anchor and lights itself), recording audio, and call detection.
Column {
    spacing: 28
    SettingsSlot { width: parent.width; module: "Velto/SpeechModels"; name: "ModelsSettingsView"; settingsAnchor: "transcription" }
    SettingsGroup {
        width: parent.width
        anchor: "audio"
        SettingsSlot { width: parent.width; module: "Velto/Settings"; name: "RecordAudioByDefaultRow" }
        SettingsDivider {}
        SettingsSlot { width: parent.width; module: "Velto/Settings"; name: "AudioRetentionText" }
    }
    SettingsGroup {
        width: parent.width
        anchor: "call-detection"
        SettingsSlot { width: parent.width; module: "Velto/Settings"; name: "CallDetectionSettingsRows" }
    }
}
