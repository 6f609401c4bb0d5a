import QtQuick
import QtQuick.Shapes

// A rectangle with its own radius at each corner, filled, with an optional 1-pt outline drawn
// just inside its edge.
Shape {
    id: root
    property real topLeft: 0
    property real topRight: 0
    property real bottomRight: 0
    property real bottomLeft: 0
    property color fill: "transparent"
    property color outline: "transparent"
    property bool outlined: false

    // Qt 6.4 draws shapes as triangles; multisampling smooths their edges.
    layer.enabled: true
    layer.samples: 4

    component Outline: ShapePath {
        id: path
        property real inset: 0
        readonly property real w: root.width - 2 * inset
        readonly property real h: root.height - 2 * inset
        readonly property real tl: Math.max(0, Math.min(root.topLeft - inset, w / 2, h / 2))
        readonly property real tr: Math.max(0, Math.min(root.topRight - inset, w / 2, h / 2))
        readonly property real br: Math.max(0, Math.min(root.bottomRight - inset, w / 2, h / 2))
        readonly property real bl: Math.max(0, Math.min(root.bottomLeft - inset, w / 2, h / 2))
        startX: inset + tl
        startY: inset
        PathLine { x: path.inset + path.w - path.tr; y: path.inset }
        PathArc { x: path.inset + path.w; y: path.inset + path.tr; radiusX: path.tr; radiusY: path.tr }
        PathLine { x: path.inset + path.w; y: path.inset + path.h - path.br }
        PathArc { x: path.inset + path.w - path.br; y: path.inset + path.h; radiusX: path.br; radiusY: path.br }
        PathLine { x: path.inset + path.bl; y: path.inset + path.h }
        PathArc { x: path.inset; y: path.inset + path.h - path.bl; radiusX: path.bl; radiusY: path.bl }
        PathLine { x: path.inset; y: path.inset + path.tl }
        PathArc { x: path.inset + path.tl; y: path.inset; radiusX: path.tl; radiusY: path.tl }
    }

    Outline {
        fillColor: root.fill
        strokeColor: "transparent"
        strokeWidth: 0
    }
    Outline {
        inset: 0.5
        fillColor: "transparent"
        strokeColor: root.outlined ? root.outline : "transparent"
        strokeWidth: root.outlined ? 1 : 0
    }
}
