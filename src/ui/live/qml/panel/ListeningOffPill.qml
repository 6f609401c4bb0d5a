import QtQuick
import Velto.Kit

// The pill beside the capsule while listening is paused. Not read out and takes no clicks.
Item {
    id: root
    objectName: "listeningOffPillContent"
    property VeltoPalette palette: VeltoTheme.current
    implicitWidth: label.implicitWidth + 28
    implicitHeight: 36
    width: implicitWidth
    height: implicitHeight
    Accessible.ignored: true

    StatusPillBackground { palette: root.palette }
    VeltoText {
        id: label
        anchors.centerIn: parent
        text: VeltoStrings.text("mac.panel.capsule.listening_off")
        font: VeltoType.style("caption", VeltoType.Semibold)
        color: root.palette.ink
        Accessible.ignored: true
    }
}
