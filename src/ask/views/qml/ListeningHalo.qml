import QtQuick
import Velto.Kit

// The soft disc that breathes behind the microphone while it listens: 28 × 28 in accentInk at 0.16,
// between 0.86 and 1.08 over a second each way; still at 1 under reduce motion. Never read out.
Rectangle {
    id: root
    objectName: "listeningHalo"
    property VeltoPalette palette: VeltoTheme.current
    readonly property bool reduceMotion: AccessibilitySettings.reduceMotion
    property bool isOut: false
    // The breathing scale; the halo shows it unless motion is reduced.
    property real pulse: root.isOut ? 1.08 : 0.86

    width: 28
    height: 28
    radius: 14
    color: Qt.alpha(root.palette.accentInk, 0.16)
    transformOrigin: Item.Center
    scale: root.reduceMotion ? 1.0 : root.pulse
    Accessible.ignored: true

    SequentialAnimation on pulse {
        running: !root.reduceMotion && root.visible
        loops: Animation.Infinite
        NumberAnimation { from: 0.86; to: 1.08; duration: 1000; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1.08; to: 0.86; duration: 1000; easing.type: Easing.InOutQuad }
    }
    Component.onCompleted: root.isOut = true
}
