import QtQuick
import Velto.Settings
import Velto.Settings.Previews

// A settings page with the meeting rows over their own fixture, set to a scenario before the page
// loads: the policy ("unknown", "open", "local", "blocked"), the meeting mode, cloud
// transcription, the calendar and the screen-capture permission.
SettingsPreviewFrame {
    id: frame
    property string policy: "open"
    property string mode: "cloud"
    property bool usesCloud: false
    property string calendar: "working"
    property string screen: "granted"
    property bool screenAskable: true

    SettingsRowsFixture { id: rows }

    Component.onCompleted: {
        rows.install()
        rows.usePolicy(frame.policy)
        rows.setPreferredMode(frame.mode)
        rows.setUsesCloud(frame.usesCloud)
        rows.setCalendar(frame.calendar)
        rows.setScreenRecording(frame.screen, frame.screenAskable)
    }
}
