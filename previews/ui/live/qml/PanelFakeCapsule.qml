import QtQuick
import Velto.Kit
import Velto.Live

// A capsule model stand-in for the previews: every control's map from its state.
QtObject {
    id: root
    property bool live: true
    property bool isPaused: false
    property bool isRecordingAudio: false
    property int screenshotFeedback: -1
    property string screenshotThumbnail
    property bool shutterClosed: false
    property double microphoneLevel: 0.4
    readonly property int transcriptIconState: root.live && !root.isPaused ? 1 : 4
    readonly property string transcriptAccessibleValue: ""
    function control(enabled, icon, key) {
        return { enabled: enabled, icon: icon, tooltip: VeltoStrings.text(key), accessibleName: VeltoStrings.text(key) }
    }
    readonly property var ask: control(true, "velto-logo", "mac.panel.capsule.ask")
    readonly property var transcript: control(true, "", "mac.panel.capsule.open_transcript")
    readonly property var note: control(root.live, "pencil.simple.line.bold", "mac.panel.capsule.write_note")
    readonly property var recordAudio: control(root.live && (!root.isPaused || root.isRecordingAudio),
                                               root.isRecordingAudio ? "record.circle.fill" : "record.circle",
                                               root.isRecordingAudio ? "mac.panel.capsule.stop_recording_audio" : "mac.panel.capsule.record_audio")
    readonly property var screenshot: control(root.live, "camera.bold", "mac.panel.capsule.take_screenshot")
    readonly property var pause: control(root.live, root.isPaused ? "play.fill" : "pause.solid",
                                         root.isPaused ? "mac.panel.capsule.start_listening" : "mac.panel.capsule.stop_listening")
    readonly property var finish: control(root.live, "stop.fill", "mac.panel.capsule.finish_meeting")
    function toggleAudioTake() {}
    function togglePause() {}
    function finishMeeting() {}
    function captureScreenshot() {}
}
