import QtQuick
import Velto.Kit
import Velto.Settings
import Velto.SpeechModels

// The meetings page: the transcription settings (a whole page that carries the transcription
// anchor, lit while the page highlights it), recording audio, and call detection.
Column {
    spacing: 28
    ModelsSettingsView {
        width: parent.width
        lit: SettingsEnvironment.highlighted === "transcription"
    }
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
