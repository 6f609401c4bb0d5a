import QtQuick
import Velto.Kit

// The soft, blurred, slowly breathing glow behind a control, placed as the control's background
// (it takes the control's size and spills beyond it). The gradient is blurred once per change
// into an image; breathing moves only that layer's opacity and transform, on the marks'
// beat (12 times a second). It breathes while reduce motion is off, it is shown and its window
// can be seen, and behind the capture controls also only while the application is active; with
// reduce transparency nothing shows. Takes no clicks; not read out.
Item {
    id: root
    enum Placement { Capture, Composer }

    property bool active: false
    property real cornerRadius: 11
    property int placement: VeltoAurora.Capture
    property VeltoPalette palette: VeltoTheme.current
    property bool reduceMotion: AccessibilitySettings.reduceMotion
    property bool reduceTransparency: AccessibilitySettings.reduceTransparency
    property bool applicationActive: Qt.application.state === Qt.ApplicationActive
    readonly property bool onScreen: root.visible && root.Window.window !== null
    readonly property bool windowVisible: visibility.windowVisible
    readonly property bool running: VeltoMarks.auroraRunning(root.placement === VeltoAurora.Composer, root.reduceMotion,
                                                             root.onScreen, root.windowVisible, root.applicationActive)
    readonly property alias glowLayer: auroraLayer

    Accessible.ignored: true
    enabled: false

    VeltoWindowVisibility {
        id: visibility
    }

    VeltoAuroraLayer {
        id: auroraLayer
        objectName: "auroraLayer"
        anchors.fill: parent
        active: root.active
        composer: root.placement === VeltoAurora.Composer
        cornerRadius: root.cornerRadius
        running: root.running
        reducedTransparency: root.reduceTransparency

        // The glow: the gradient in a rounded shape, grown by the outset and blurred.
        Item {
            id: glow
            objectName: "auroraGlow"
            visible: auroraLayer.glowVisible
            readonly property real margin: auroraLayer.blurRadius * 3
            x: -auroraLayer.outset - margin
            y: -auroraLayer.outset - margin
            width: parent.width + 2 * (auroraLayer.outset + margin)
            height: parent.height + 2 * (auroraLayer.outset + margin)
            opacity: auroraLayer.poseOpacity
            transform: [
                Scale {
                    origin.x: glow.width / 2
                    origin.y: glow.height / 2
                    yScale: auroraLayer.poseScaleY
                },
                Translate {
                    x: auroraLayer.poseTranslateX
                    y: auroraLayer.poseTranslateY
                }
            ]

            // The gradient in the rounded shape, blurred once per look into an image.
            VeltoGlow {
                anchors.fill: parent
                margin: glow.margin
                cornerRadius: auroraLayer.cornerRadius
                radius: auroraLayer.blurRadius * 2
                deviation: auroraLayer.blurRadius * 0.75
                startColor: root.palette.accent
                middleColor: root.palette.auroraBlue
                endColor: root.palette.accent
                start: Qt.point(0.05, 0)
                end: Qt.point(0.85, 1)
            }
        }
    }
}
