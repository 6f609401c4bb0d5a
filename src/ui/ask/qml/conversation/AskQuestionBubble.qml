import QtQuick
import QtQuick.Shapes
import Velto.Kit

// A question as the user sent it, in a bubble pushed to the trailing edge: never closer than 40
// to the leading edge, its corners 15 but the bottom right one 4.
Item {
    id: root
    objectName: "askQuestionBubble"
    property string question
    property VeltoPalette palette: VeltoTheme.current
    implicitHeight: questionText.height + 20

    Shape {
        id: bubble
        anchors.right: parent.right
        width: questionText.width + 28
        height: root.height
        layer.enabled: true
        layer.samples: 4
        ShapePath {
            id: outline
            fillColor: root.palette.surfaceSunken
            strokeColor: "transparent"
            strokeWidth: 0
            readonly property real w: bubble.width
            readonly property real h: bubble.height
            readonly property real r: Math.min(15, w / 2, h / 2)
            readonly property real s: Math.min(4, w / 2, h / 2)
            startX: outline.r
            startY: 0
            PathLine { x: outline.w - outline.r; y: 0 }
            PathArc { x: outline.w; y: outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.w; y: outline.h - outline.s }
            PathArc { x: outline.w - outline.s; y: outline.h; radiusX: outline.s; radiusY: outline.s }
            PathLine { x: outline.r; y: outline.h }
            PathArc { x: 0; y: outline.h - outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: 0; y: outline.r }
            PathArc { x: outline.r; y: 0; radiusX: outline.r; radiusY: outline.r }
        }
    }
    TextEdit {
        id: questionText
        objectName: "askQuestionText"
        x: bubble.x + 14
        y: 10
        width: Math.min(questionMeasure.implicitWidth + 1, Math.max(0, root.width - 40 - 28))
        height: Math.ceil(questionText.contentHeight)
        text: root.question
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        font: VeltoType.fixed(14, VeltoType.Regular)
        color: root.palette.ink
        selectionColor: root.palette.accentInk
        selectedTextColor: root.palette.background
        Accessible.role: Accessible.StaticText
        Accessible.name: root.question
    }
    Text {
        id: questionMeasure
        visible: false
        text: root.question
        textFormat: Text.PlainText
        font: questionText.font
    }
}
