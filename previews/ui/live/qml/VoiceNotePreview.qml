import QtQuick
import Velto.Kit
import Velto.Live

// A voice note being captured: the card over a dimmed window, with its live text (or none
// yet, `empty`).
Rectangle {
    id: root
    property bool empty: false
    implicitWidth: 900
    implicitHeight: 700
    color: VeltoTheme.current.background

    Column {
        x: 40; y: 40
        spacing: 12
        VeltoText { text: "Home"; font: VeltoType.style("title2", VeltoType.Semibold) }
        Repeater {
            model: 6
            Rectangle { width: 820; height: 64; radius: 12; color: VeltoTheme.current.surface }
        }
    }

    LiveFakeWorkspace {
        id: workspace
        recorder.isVoiceNote: true
        recorder.isRecordingAudio: true
        startedAt: new Date(Date.now() - 74000)
    }
    QtObject {
        id: modal
        readonly property string statusText: VeltoStrings.text("mac.meeting.live.status_transcribing")
        readonly property bool canDiscard: true
        readonly property bool canFinish: true
        readonly property bool canPause: true
        readonly property bool isPaused: false
        readonly property bool keepsAudio: true
        readonly property bool canToggleKeepAudio: true
        readonly property bool showsTimer: true
        readonly property bool listeningLineActive: true
        readonly property bool failed: false
        readonly property string failureMessage: ""
        function setKeepAudio(keep) {}
        function discard() {}
        function finish() {}
        function togglePause() {}
    }
    ListModel {
        id: rows
        ListElement { passageId: "1"; text: "Remember to send the launch notes to the design team before Thursday,"; isFinal: true }
        ListElement { passageId: "2"; text: "and ask Priya whether the vendor contract can wait a week."; isFinal: false }
    }
    ListModel { id: none }

    MeetingWorkspaceLayer {
        workspace: workspace
        modal: modal
        passageRows: root.empty ? none : rows
    }
}
