import QtQuick
import Velto.Kit
import Velto.Live

// The transcript surface: where transcription runs (when the recorder says), the live transcript
// 225 high, and the last in-person switch (when there was one).
Column {
    id: root
    objectName: "transcriptSurface"
    property var workspace: null   // MeetingWorkspaceModel
    property var ask: null   // AskSurfaceModel
    property VeltoPalette palette: VeltoTheme.current
    readonly property var recorder: root.workspace ? root.workspace.recorder : null
    readonly property var inPersonChange: root.ask ? root.ask.inPersonChange : ({})
    spacing: 12

    TranscriptionNotice {
        objectName: "transcriptSurfaceNotice"
        visible: !!root.recorder && root.recorder.transcriptionNotice !== ""
        width: parent.width
        text: root.recorder ? root.recorder.transcriptionNotice : ""
        palette: root.palette
    }
    // The on-device transcription has fallen behind the talk: its lines come late, none is lost.
    TranscriptionNotice {
        objectName: "transcriptSurfaceBehind"
        visible: !!root.recorder && !!root.recorder.transcriptionBehind
        width: parent.width
        text: VeltoStrings.text("mac.meeting.live.transcription_behind")
        palette: root.palette
    }
    CompanionTranscript {
        objectName: "transcriptSurfaceList"
        width: parent.width
        height: 225
        workspace: root.workspace
        palette: root.palette
    }
    InPersonTransitionRow {
        objectName: "transcriptSurfaceTransition"
        readonly property bool known: root.inPersonChange.enabled !== undefined
        visible: transition.known
        id: transition
        width: parent.width
        change: transition.known ? root.inPersonChange : ({ enabled: true, at: 0 })
        palette: root.palette
    }
}
