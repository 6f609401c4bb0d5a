import QtQuick
import Velto.Kit
import Velto.Live

// The live panel's window content over a stand-in desktop, with fixture models.
Rectangle {
    id: stage
    property int surface: -1
    property bool below: true
    property bool paused: false
    implicitWidth: 412
    implicitHeight: 608
    color: VeltoTheme.current.canvas

    MeetingCompanionView {
        anchors.fill: parent
        layout: QtObject {
            property int activeSurface: stage.surface
            property bool compactTooltipBelow: stage.below
            property bool isHiddenFromShare: true
        }
        recorder: QtObject {
            property int state: 0
            property bool isPaused: stage.paused
            property bool isVoiceNote: false
        }
        reduceMotion: true
        capsuleControls: Component {
            Row {
                spacing: 10
                VeltoListeningDot { anchors.verticalCenter: parent.verticalCenter }
                VeltoText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "12:04"
                    font: VeltoType.style("callout", VeltoType.Semibold)
                    color: VeltoTheme.current.ink
                }
            }
        }
    }
}
