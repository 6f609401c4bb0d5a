#pragma once
// Round-capped, round-joined strokes as triangles of the scene graph, with a one-pixel feather on
// every edge in place of multisampling. Vertices carry premultiplied colours for
// QSGVertexColorMaterial; strokes are appended in drawing order.

#include <QColor>
#include <QPointF>
#include <QSGGeometry>

#include <vector>

#include <QImage>
#include <QRectF>

class QSGGeometryNode;
class QSGNode;
class QQuickWindow;

namespace velto::ui::kit {

using StrokeVertices = std::vector<QSGGeometry::ColoredPoint2D>;

// Appends one stroke along the polyline; `feather` is one device pixel in item units. A polyline
// whose points all coincide draws a round dot.
void appendRoundStroke(StrokeVertices& out, const std::vector<QPointF>& points, double width, const QColor& color,
                       double opacity, double feather);

// Points along a cubic Bézier, the start left out.
void appendCubic(std::vector<QPointF>& out, QPointF p0, QPointF c1, QPointF c2, QPointF p1, int samples);

// A geometry node with a vertex-colour material holding these triangles (a new node when none).
QSGGeometryNode* strokeNode(QSGGeometryNode* node, const StrokeVertices& vertices);

// The triangles filled as the graphics hardware fills them (each pixel centre inside a triangle,
// shared edges drawn once, colours interpolated across it), blended over a clear image that
// covers `bounds` at `scale` pixels per unit (premultiplied ARGB, its device pixel ratio `scale`).
QImage rasterizeStrokes(const StrokeVertices& vertices, const QRectF& bounds, double scale);

// The triangles as `window` draws them: a geometry node where the scene graph renders with a
// graphics API; where it paints in software (which draws no custom geometry), an image of them
// drawn by rasterizeStrokes, redrawn on each call. `old` is what this returned the last time.
QSGNode* strokeNodeFor(QQuickWindow* window, QSGNode* old, const StrokeVertices& vertices);

// Whether `window` is painted in software. Such a window paints again only the parts of it that
// changed, where a graphics API draws the whole window in every frame.
bool paintsInSoftware(const QQuickWindow* window);
}  // namespace velto::ui::kit
