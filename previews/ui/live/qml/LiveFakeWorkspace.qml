import QtQuick
import Velto.Live

// A stand-in for the workspace model and its recorder, for previews and view tests: every value
// the live views read, settable, and the actions recorded in `calls`. States as the recorder
// numbers them: 0 recording, 1 failed, 2 idle, 3 preparing, 4 finishing.
QtObject {
    id: workspace
    property var calls: []
    property bool wantsPresented: true
    readonly property bool isPresented: workspace.wantsPresented && workspace.recorder.state !== 2
    property bool opensOnTranscript: false
    property string noteDraft
    property date startedAt: new Date()
    readonly property bool canToggleAudioTake: workspace.recorder.state === 0
                                               && (!workspace.recorder.isPaused || workspace.recorder.isRecordingAudio)
    property LiveFakeRecorder recorder: LiveFakeRecorder {}
    function setInPerson(enabled) { workspace.calls.push("inPerson:" + enabled) }
    function setLanguage(code) { workspace.calls.push("language:" + code) }
    function nameSpeaker(voiceId, name) { workspace.calls.push("name:" + voiceId + ":" + name) }
}
