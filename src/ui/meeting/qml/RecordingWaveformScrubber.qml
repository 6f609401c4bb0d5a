import QtQuick
import QtQuick.Controls
import Velto.Kit
import Velto.Meeting

// The strip of loudness bars under the recording's title: the played part dark, the stretch up to
// the pointer lighter; a press or drag seeks (seekRequested), also for assistive technologies,
// which see a slider over the position.
Item {
    id: root
    property real position: 0
    property real duration: 0.01
    property var samples: []
    property real seed: 0
    property bool isEnabled: true
    property VeltoPalette palette: VeltoTheme.current
    // The fraction under the pointer, or -1 while it is outside.
    property real hoverProgress: -1
    readonly property var bars: RecordingWaveformGeometry.bars(root.width, root.height, root.samples, root.seed,
                                                               root.position, root.duration, root.hoverProgress,
                                                               root.isEnabled)
    signal seekRequested(real position)

    implicitHeight: 20
    onBarsChanged: canvas.requestPaint()

    function seekTo(x) {
        if (!root.isEnabled || root.width <= 0) return
        root.seekRequested(RecordingWaveformGeometry.positionAt(x, root.width, root.duration))
    }

    Canvas {
        id: canvas
        objectName: "waveformCanvas"
        anchors.fill: parent
        renderStrategy: Canvas.Immediate
        Accessible.ignored: true
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.lineWidth = 2
            ctx.lineCap = "round"
            ctx.strokeStyle = root.palette.ink
            for (const bar of root.bars) {
                ctx.globalAlpha = bar.opacity
                ctx.beginPath()
                ctx.moveTo(bar.x, bar.baseline)
                ctx.lineTo(bar.x, bar.baseline - bar.length)
                ctx.stroke()
            }
        }
    }

    Slider {
        id: slider
        objectName: "positionSlider"
        anchors.fill: parent
        opacity: 0
        from: 0
        to: Math.max(root.duration, 0.01)
        value: root.position
        enabled: root.isEnabled
        background: Item {}
        handle: Item {}
        Accessible.name: VeltoStrings.text("mac.recording.section.position_a11y")
        onMoved: root.seekRequested(slider.value)
    }

    MouseArea {
        objectName: "waveformArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        preventStealing: true
        Accessible.ignored: true
        onPositionChanged: mouse => {
            root.hoverProgress = RecordingWaveformGeometry.hoverAt(mouse.x, root.width)
            if (pressed) root.seekTo(mouse.x)
        }
        onPressed: mouse => root.seekTo(mouse.x)
        onExited: root.hoverProgress = -1
    }
}
