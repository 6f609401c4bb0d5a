import QtQuick
import Velto.Kit
import Velto.Settings

// The meetings page: the transcription settings (a whole page that carries the transcription
// anchor and lights itself), recording audio, and call detection.
Column {
    spacing: 28
    SettingsSlot { width: parent.width; module: "Velto/SpeechModels"; name: "ModelsSettingsView"; settingsAnchor: "transcription" }
    SettingsGroup {
        width: parent.width
        anchor: "audio"
        RecordAudioByDefaultRow { width: parent.width }
        SettingsDivider {}
        AudioRetentionText { width: parent.width }
    }
    SettingsGroup {
        width: parent.width
        anchor: "call-detection"
        CallDetectionSettingsRows { width: parent.width }
    }
}
