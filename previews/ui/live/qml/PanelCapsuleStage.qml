import QtQuick
import Velto.Kit
import Velto.Live

// The panel's root view with the capsule's controls, the toast and the pill over a stand-in
// desktop, on fixture models.
Rectangle {
    id: stage
    property alias capsule: capsule
    property alias recorder: fakeRecorder
    property int surface: -1
    property var ask: null
    property var workspace: null
    // The Ask surface's section (AskVeltoSection); the placeholder when none.
    property Component askSection: null
    implicitWidth: 412
    implicitHeight: 200
    color: VeltoTheme.current.canvas

    PanelFakeCapsule { id: capsule; isPaused: fakeRecorder.isPaused }
    PanelFakeRecorder { id: fakeRecorder }

    MeetingCompanionView {
        id: companion
        anchors.fill: parent
        layout: QtObject {
            property int activeSurface: stage.surface
            property bool compactTooltipBelow: true
        }
        recorder: fakeRecorder
        reduceMotion: true
        screenshotFeedback: capsule.screenshotFeedback
        capsuleControls: Component { CapsuleControls { view: companion; model: capsule } }
        listeningOffPill: Component { ListeningOffPill {} }
        screenshotToast: Component {
            ScreenshotToast { feedback: capsule.screenshotFeedback; thumbnail: capsule.screenshotThumbnail }
        }
        surfaceCard: Component {
            LivePanelSurfaceCard { ask: stage.ask; workspace: stage.workspace; askSection: stage.askSection }
        }
    }
}
