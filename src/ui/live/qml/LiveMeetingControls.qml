import QtQuick
import Velto.Kit

// The capture's controls on the live meeting page: recording audio on or off, pausing or
// resuming listening, the in-person option and ending the meeting. One row with End at the
// right edge when the row fits the width (judged by its natural width); otherwise the first
// three in a row and End alone at the right of a second row. Actions go to the page's model.
Item {
    id: root
    property var page: null        // LiveMeetingPageModel
    property var workspace: null   // MeetingWorkspaceModel
    // End was pressed: the page says the saving at once, before the page that replaces it is built.
    signal endPressed()
    property VeltoPalette palette: VeltoTheme.current
    readonly property var recorder: root.workspace ? root.workspace.recorder : null
    readonly property bool recording: !!root.recorder && root.recorder.state === 0
    readonly property bool paused: !!root.recorder && root.recorder.isPaused
    readonly property bool takeRunning: !!root.recorder && root.recorder.isRecordingAudio
    readonly property real rowSpacing: 8
    readonly property real leadingWidth: audio.implicitWidth + listening.implicitWidth + inPerson.width
                                         + (inPerson.width > 0 ? 2 : 1) * root.rowSpacing
    // One row: the three, a spacer of at least 12, End.
    readonly property real wideWidth: root.leadingWidth + 12 + end.implicitWidth
    readonly property bool wraps: root.width < root.wideWidth
    readonly property real firstRowHeight: Math.max(audio.implicitHeight, listening.implicitHeight, inPerson.height)
    readonly property alias audioButton: audio
    readonly property alias listeningButton: listening
    readonly property alias endButton: end

    objectName: "liveControls"
    implicitWidth: root.wideWidth
    implicitHeight: root.wraps ? root.firstRowHeight + 12 + end.implicitHeight
                               : Math.max(root.firstRowHeight, end.implicitHeight)

    VeltoSecondaryButton {
        id: audio
        objectName: "audioTakeButton"
        x: 0
        y: (root.firstRowHeight - height) / 2
        text: VeltoStrings.text(root.takeRunning ? "mac.meeting.live.stop_recording_audio" : "mac.meeting.live.record_audio")
        systemImage: root.takeRunning ? "record.circle.fill" : "record.circle"
        color: root.takeRunning ? root.palette.recording : root.palette.ink
        minWidth: 44
        size: VeltoButtons.Regular
        isEnabled: !!root.workspace && root.workspace.canToggleAudioTake
        palette: root.palette
        onClicked: if (root.page) root.page.toggleAudioTake()
    }
    VeltoSecondaryButton {
        id: listening
        objectName: "listeningButton"
        x: audio.width + root.rowSpacing
        y: (root.firstRowHeight - height) / 2
        text: VeltoStrings.text(root.paused ? "mac.meeting.live.resume" : "mac.meeting.live.pause")
        systemImage: root.paused ? "play" : "pause"
        color: root.palette.ink
        minWidth: 44
        size: VeltoButtons.Regular
        isEnabled: root.recording
        palette: root.palette
        onClicked: if (root.page) root.page.togglePause()
    }
    InPersonOptionRow {
        id: inPerson
        objectName: "liveInPerson"
        x: listening.x + listening.width + root.rowSpacing
        y: (root.firstRowHeight - height) / 2
        presentation: InPersonOptionRow.MeetingPage
        workspace: root.workspace
        palette: root.palette
    }
    VeltoSecondaryButton {
        id: end
        objectName: "endButton"
        x: root.width - width
        y: root.wraps ? root.firstRowHeight + 12 : (root.firstRowHeight - height) / 2
        text: VeltoStrings.text("mac.meeting.live.end")
        systemImage: "stop.fill"
        color: root.palette.dangerInk
        minWidth: 44
        size: VeltoButtons.Regular
        isEnabled: root.recording
        palette: root.palette
        onClicked: {
            if (!root.page) return
            root.endPressed()
            root.page.end()
        }
    }
}
