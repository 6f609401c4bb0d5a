import QtQuick
import Velto.Kit
import Velto.Settings

// Recording audio in every meeting, a device-wide switch, false while never set.
SettingsPreferenceRow {
    objectName: "recordAudioByDefaultRow"
    preferenceKey: "recording.audioInEveryMeeting"
    title: VeltoStrings.text("mac.settings.audio.record_every")
    detail: VeltoStrings.text("mac.settings.audio.record_every_detail")
    titleWeight: VeltoType.Regular
    textSpacing: 6
    switchName: "recordAudioSwitch"
}
