import QtQuick
import Velto.Kit
import Velto.Settings

// Recording audio in every meeting, a device-wide switch ("recording.audioInEveryMeeting"),
// written at once when flipped.
SettingsSwitchRow {
    id: root
    property QtObject setting: SettingsRowsEnvironment.recordAudio

    objectName: "recordAudioByDefaultRow"
    title: VeltoStrings.text("mac.settings.audio.record_every")
    detail: VeltoStrings.text("mac.settings.audio.record_every_detail")
    titleWeight: VeltoType.Regular
    textSpacing: 6
    switchName: "recordAudioSwitch"
    isOn: !!root.setting && root.setting.isOn
    onFlipped: on => { if (root.setting) root.setting.isOn = on }
}
