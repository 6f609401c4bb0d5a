import QtQuick
import Velto.Kit

// A small dot with a slowly breathing halo: what it stands for is live. The halo breathes only
// while `active`, reduce motion is off, the dot is shown, its window can be seen and the
// application is active; otherwise only the 4-pt core shows. Every dot breathes in step with the
// others (the phase comes from the wall clock). Takes no clicks; not read out.
Item {
    id: root
    property bool active: false
    property color color: VeltoTheme.current.accent
    property bool reduceMotion: AccessibilitySettings.reduceMotion
    property bool applicationActive: Qt.application.state === Qt.ApplicationActive
    readonly property bool onScreen: root.visible && root.Window.window !== null
    readonly property bool windowVisible: visibility.windowVisible
    readonly property bool animating: VeltoMarks.dotAnimating(root.active, root.reduceMotion, root.onScreen,
                                                              root.windowVisible, root.applicationActive)
    readonly property alias beats: clock.beats

    implicitWidth: 8
    implicitHeight: 8
    Accessible.ignored: true
    enabled: false

    VeltoMarkClock {
        id: clock
        running: root.animating
    }
    VeltoWindowVisibility {
        id: visibility
    }

    Rectangle {
        objectName: "listeningDotHalo"
        anchors.centerIn: parent
        width: 8
        height: 8
        radius: 4
        color: root.color
        opacity: VeltoMarks.dotHaloOpacity(root.animating, clock.seconds)
        scale: VeltoMarks.dotHaloScale(root.animating, clock.seconds)
    }
    Rectangle {
        objectName: "listeningDotCore"
        anchors.centerIn: parent
        width: 4
        height: 4
        radius: 2
        color: root.color
    }
}
