import QtQuick
import Velto.Kit
import Velto.Live

// A stand-in for the live meeting page's model over a LiveFakeWorkspace: the values the page
// reads, as the model would give them for the workspace's state, and the actions in `calls`.
QtObject {
    id: page
    property var workspace: null
    property var calls: []
    readonly property var recorder: page.workspace ? page.workspace.recorder : null
    property bool shown: false
    readonly property bool busy: !!page.recorder && page.recorder.isBusy
    property bool hasBeenActive: true
    property int selectedTab: 0
    property bool hasSourceTime: false
    property real sourceTime: 0
    property bool notesFocused: false
    readonly property string body: page.busy ? "busy" : (page.hasBeenActive ? "ended" : "starting")
    readonly property bool showsFailure: !!page.recorder && page.recorder.state === 1
    readonly property string failureMessage: page.showsFailure ? page.recorder.failureMessage : ""
    property bool meetingStored: true
    readonly property string headerTitle: page.recorder && page.recorder.title !== "" ? page.recorder.title
                                                                                     : VeltoStrings.text("mac.home.detail.untitled")
    readonly property string currentName: page.recorder ? page.recorder.title : ""
    readonly property bool canEditTitle: !!page.recorder && page.recorder.state === 0
    readonly property string badgeStatus: !page.recorder ? "" : page.recorder.state === 4
        ? VeltoStrings.text("mac.meeting.live.status_saving")
        : VeltoStrings.text(page.recorder.isPaused ? "mac.meeting.live.pause" : "mac.meeting.live.progress_badge")
    property string elapsedText: "12:04"
    readonly property string endedTitle: VeltoStrings.text(page.meetingStored ? "mac.meeting.live.saved_title" : "mac.meeting.live.ended_title")
    readonly property string endedBody: VeltoStrings.text(page.meetingStored ? "mac.meeting.live.saved_body" : "mac.meeting.live.ended_body")
    property string noteSaveFailure

    function appear() { page.shown = true; page.calls.push("appear") }
    function disappear() { page.shown = false; page.calls.push("disappear") }
    function rename(title, editor) { page.calls.push("rename:" + title); editor.finishSave() }
    function togglePause() { page.calls.push("togglePause") }
    function toggleAudioTake() { page.calls.push("toggleAudioTake") }
    function end() { page.calls.push("end") }
    function goBack() { page.calls.push("goBack") }
    function openCitation(kind, meetingId, segmentId, startMs, session) { page.calls.push("cite:" + kind) }
}
