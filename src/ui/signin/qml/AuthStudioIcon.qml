import QtQuick
import Velto.Kit
import Velto.SignIn

// One feature icon of the sign-in studio: a soft tile with a kit symbol in its tone. It rises 7 pt
// into place and fades in when `shown` turns true (after `delay` seconds, when `animated`).
Item {
    id: root
    property VeltoPalette palette: VeltoTheme.current
    property string symbol
    property color tone: root.palette.accentInk
    property bool shown: true
    property bool animated: true
    property real delay: 0
    Accessible.ignored: true

    opacity: root.shown ? 1 : 0
    scale: root.shown ? 1 : 0.97
    transform: Translate {
        id: shift
        y: root.shown ? 0 : 7
        Behavior on y {
            enabled: root.animated
            SequentialAnimation {
                PauseAnimation { duration: root.delay * 1000 }
                NumberAnimation { duration: 740; easing.type: Easing.OutCubic }
            }
        }
    }
    Behavior on opacity {
        enabled: root.animated
        SequentialAnimation {
            PauseAnimation { duration: root.delay * 1000 }
            NumberAnimation { duration: 740; easing.type: Easing.OutCubic }
        }
    }
    Behavior on scale {
        enabled: root.animated
        SequentialAnimation {
            PauseAnimation { duration: root.delay * 1000 }
            NumberAnimation { duration: 740; easing.type: Easing.OutCubic }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: width * 0.26
        color: root.palette.surface
        border.width: 1
        border.color: root.palette.hairline
    }
    Rectangle {
        anchors.centerIn: parent
        width: parent.width * 0.62
        height: width
        radius: width * 0.3
        color: Qt.rgba(root.tone.r, root.tone.g, root.tone.b, root.palette.isDark ? 0.22 : 0.12)
    }
    PhIcon {
        anchors.centerIn: parent
        size: Math.round(parent.width * 0.4)
        systemName: root.symbol
        palette: root.palette
        color: root.tone
    }
}
