import QtQuick
import Velto.Kit

// The delayed tooltip of an icon button: put it inside the control. Resting on the control for
// 0.22 s shows the bubble (in over 0.16 s); leaving hides it (out over 0.13 s); leaving earlier
// shows nothing. Turning `active` off hides it at once. The bubble takes no clicks and is not read
// out; it is the same dark fill in both appearances.
Item {
    id: root
    property string title
    property bool active: true
    property bool below: false
    property int horizontalAlignment: Qt.AlignHCenter
    property real xOffset: 0
    property real yOffset: 0
    property bool isEnabled: true
    readonly property bool isShowing: root.showing
    readonly property alias bubble: bubble
    property bool showing: false

    anchors.fill: parent
    z: 1000
    Accessible.ignored: true

    // Shows the bubble; `immediately` skips the fade in (as reduce motion does).
    function show(immediately) {
        out.stop()
        root.showing = true
        if (immediately || AccessibilitySettings.reduceMotion) { bubble.opacity = 1; bubble.shift = 0; bubble.scale = 1; return }
        appear.restart()
    }
    function fadeOut() {
        delay.stop()
        if (!root.showing) return
        root.showing = false
        appear.stop()
        if (AccessibilitySettings.reduceMotion) { bubble.opacity = 0; return }
        out.restart()
    }

    HoverHandler {
        id: hover
        onHoveredChanged: {
            if (hovered) {
                if (root.active && root.isEnabled) delay.restart()
            } else {
                root.fadeOut()
            }
        }
    }
    Timer {
        id: delay
        interval: 220
        onTriggered: if (hover.hovered && root.active && root.isEnabled) root.show()
    }
    onActiveChanged: if (!active) {
        delay.stop()
        appear.stop()
        out.stop()
        root.showing = false
        bubble.opacity = 0
    }
    onIsEnabledChanged: if (!isEnabled) { delay.stop(); appear.stop(); out.stop(); root.showing = false; bubble.opacity = 0 }

    Rectangle {
        id: bubble
        objectName: "tooltipBubble"
        property real shift: 0
        visible: opacity > 0
        opacity: 0
        width: label.implicitWidth + 20
        height: Math.max(27, label.implicitHeight)
        radius: 9
        color: Qt.rgba(0.11, 0.12, 0.14, 1)
        transformOrigin: root.below ? Item.Top : Item.Bottom
        x: (root.horizontalAlignment & Qt.AlignLeft ? 0
            : root.horizontalAlignment & Qt.AlignRight ? root.width - width
            : (root.width - width) / 2) + root.xOffset
        // Aligned to the control's bottom edge and 36 down, or to its top edge and 33 up.
        y: (root.below ? root.height - height + 36 : -33) + root.yOffset + shift
        // Black at 18 %, radius 8, 3 down: a pre-rendered image under the fill.
        VeltoShadow {
            objectName: "tooltipShadow"
            anchors.fill: parent
            z: -1
            cornerRadius: bubble.radius
            blurRadius: 8
            offsetY: 3
            color: Qt.rgba(0, 0, 0, 0.18)
        }
        VeltoText {
            id: label
            anchors.centerIn: parent
            text: root.title
            color: "white"
            elide: Text.ElideNone
            font: VeltoType.fixed(12, VeltoType.Medium)
            Accessible.ignored: true
        }
        ParallelAnimation {
            id: appear
            NumberAnimation { target: bubble; property: "opacity"; from: 0; to: 1; duration: 160; easing.type: Easing.OutQuad }
            NumberAnimation { target: bubble; property: "scale"; from: 0.94; to: 1; duration: 160; easing.type: Easing.OutQuad }
            NumberAnimation { target: bubble; property: "shift"; from: root.below ? -4 : 4; to: 0; duration: 160; easing.type: Easing.OutQuad }
        }
        ParallelAnimation {
            id: out
            NumberAnimation { target: bubble; property: "opacity"; to: 0; duration: 130; easing.type: Easing.OutQuad }
            NumberAnimation { target: bubble; property: "scale"; to: 0.94; duration: 130; easing.type: Easing.OutQuad }
            NumberAnimation { target: bubble; property: "shift"; to: root.below ? -4 : 4; duration: 130; easing.type: Easing.OutQuad }
        }
    }
}
