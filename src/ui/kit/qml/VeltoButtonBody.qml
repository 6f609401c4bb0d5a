import QtQuick
import Velto.Kit

// What a kit button draws for its look (VeltoButtons.look): the fill, the border over it, the
// shadow, the hover brightening and the press scale. Changes of hover ease out over 0.14 s, of
// press over 0.1 s; none with reduce motion.
Item {
    id: root
    property var look
    property bool circular: false
    property bool hovered: false
    property bool pressed: false
    readonly property real radius: root.circular ? Math.min(width, height) / 2 : 10
    readonly property bool still: AccessibilitySettings.reduceMotion

    scale: root.look.scale
    Behavior on scale { enabled: !root.still; NumberAnimation { duration: 100; easing.type: Easing.OutQuad } }

    VeltoRectangularGlow {
        objectName: "buttonShadow"
        anchors.fill: parent
        anchors.topMargin: root.look.shadowY
        anchors.bottomMargin: -root.look.shadowY
        visible: root.look.shadow.a > 0
        glowRadius: root.look.shadowRadius
        spread: 0
        cornerRadius: root.radius + root.look.shadowRadius
        color: root.look.shadow
    }

    Rectangle {
        id: fill
        objectName: "buttonFill"
        anchors.fill: parent
        radius: root.radius
        visible: root.look.fill !== "none"
        color: root.look.fillTop
        gradient: root.look.fill === "gradient" ? fillGradient : undefined
        border.width: root.look.border === "solid" ? 1 : 0
        border.color: root.look.borderTop
        Behavior on color { enabled: !root.still; ColorAnimation { duration: 140; easing.type: Easing.OutQuad } }
        Gradient {
            id: fillGradient
            GradientStop { position: 0; color: root.look.fillTop }
            GradientStop { position: 1; color: root.look.fillBottom }
        }
    }
    // A border without a fill (a bordered kind is always filled, so this is only for safety).
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        visible: root.look.fill === "none" && root.look.border === "solid"
        color: "transparent"
        border.width: 1
        border.color: root.look.borderTop
    }
    // The gradient border of filled kinds: the translucent ramp around a 1-pt inset of the fill.
    Item {
        anchors.fill: parent
        visible: root.look.border === "gradient"
        Rectangle {
            anchors.fill: parent
            radius: root.radius
            gradient: Gradient {
                GradientStop { position: 0; color: root.look.borderTop }
                GradientStop { position: 1; color: root.look.borderBottom }
            }
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: Math.max(0, root.radius - 1)
            color: root.look.fillTop
            gradient: root.look.fill === "gradient" ? innerGradient : undefined
            Gradient {
                id: innerGradient
                GradientStop { position: 0; color: root.look.fillTop }
                GradientStop { position: 1; color: root.look.fillBottom }
            }
        }
    }
    Rectangle {
        objectName: "buttonBrightness"
        anchors.fill: parent
        radius: root.radius
        color: "white"
        opacity: root.look.brightness
        visible: opacity > 0
        Behavior on opacity { enabled: !root.still; NumberAnimation { duration: 140; easing.type: Easing.OutQuad } }
    }
}
