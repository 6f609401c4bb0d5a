import QtQuick
import Velto.Kit

// Whether the meeting is being listened to, beside the reading card's tabs: a dot, live while
// recording unpaused with transcription ready, and what the capture is doing (saving, not
// listening, preparing, listening: the first that applies), on a capsule.
Rectangle {
    id: root
    property int recorderState: 2
    property bool paused: false
    property bool preparing: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property string text: root.recorderState === 4 ? VeltoStrings.text("mac.meeting.live.status_saving")
        : root.paused ? VeltoStrings.text("mac.meeting.live.status_listening_off")
        : root.preparing ? VeltoStrings.text("mac.meeting.live.status_preparing")
        : VeltoStrings.text("mac.meeting.live.listening_badge")
    readonly property alias dot: dot

    objectName: "listeningBadge"
    implicitWidth: row.implicitWidth + 24
    implicitHeight: row.implicitHeight + 10
    width: implicitWidth
    height: implicitHeight
    radius: height / 2
    color: root.paused ? root.palette.surfaceSecondary : root.palette.accentSoft
    Accessible.role: Accessible.StaticText
    Accessible.name: root.text

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        VeltoListeningDot {
            id: dot
            objectName: "listeningBadgeDot"
            anchors.verticalCenter: parent.verticalCenter
            active: root.recorderState === 0 && !root.paused && !root.preparing
            color: root.paused ? root.palette.inkSecondary : root.palette.accent
        }
        VeltoText {
            objectName: "listeningBadgeText"
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            elide: Text.ElideNone
            font: VeltoType.fixed(13, VeltoType.Medium)
            color: root.palette.ink
            Accessible.ignored: true
        }
    }
}
