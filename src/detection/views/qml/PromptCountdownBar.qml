import QtQuick
import Velto.Kit

// The bar that counts a prompt down: a 2-pt capsule of accent at 48 % that shrinks toward its
// leading edge. Each time it comes on screen it starts at min(remaining / total, 1) and drains
// linearly to empty over the remaining time; after the deadline it is empty at once. It only
// shows the time left: the time-out itself belongs to the panel.
Item {
    id: root
    property date shownAt
    property date deadline
    property real progress: 1
    property VeltoPalette palette: VeltoTheme.light
    readonly property bool draining: drain.running
    implicitHeight: 2

    Accessible.role: Accessible.ProgressBar

    function start() {
        drain.stop()
        const remaining = Math.max(0, root.deadline.getTime() - Date.now())
        const total = root.deadline.getTime() - root.shownAt.getTime()
        root.progress = total > 0 ? Math.min(remaining / total, 1) : 0
        if (remaining > 0 && root.progress > 0) {
            drain.duration = remaining
            drain.start()
        }
    }
    Component.onCompleted: start()
    onVisibleChanged: if (visible) start()

    NumberAnimation {
        id: drain
        target: root
        property: "progress"
        to: 0
        easing.type: Easing.Linear
    }

    Rectangle {
        objectName: "countdownCapsule"
        width: root.width
        height: 2
        radius: 1
        color: Qt.rgba(root.palette.accent.r, root.palette.accent.g, root.palette.accent.b, 0.48)
        transform: Scale { origin.x: 0; xScale: root.progress; yScale: 1 }
    }
}
