import QtQuick
import Velto.Kit

// A 36-pt tile that tells a meeting (calendar, blue) from a voice note (waveform, coral). Not read
// out: the row it sits in says what it is.
Rectangle {
    id: root
    property bool isVoiceNote: false
    property VeltoPalette palette: VeltoTheme.current
    readonly property color ink: root.isVoiceNote ? root.palette.coral : root.palette.accentInk
    readonly property string symbol: root.isVoiceNote ? "waveform" : "calendar"

    implicitWidth: 36
    implicitHeight: 36
    width: 36
    height: 36
    radius: 10
    color: root.isVoiceNote ? root.palette.coralSoft : root.palette.accentSoft
    border.width: 1
    border.color: Qt.rgba(root.ink.r, root.ink.g, root.ink.b, root.ink.a * 0.16)
    Accessible.ignored: true

    PhIcon {
        objectName: "badgeIcon"
        anchors.centerIn: parent
        systemName: root.symbol
        size: 17
        color: root.ink
    }
}
