#include "ui/kit/StrokeGeometry.h"

#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto::ui {
namespace {

struct Rgba {
    uchar r, g, b, a;
};

Rgba premultiplied(const QColor& c, double alpha) {
    const double a = std::clamp(c.alphaF() * alpha, 0.0, 1.0);
    return {uchar(std::lround(c.redF() * a * 255)), uchar(std::lround(c.greenF() * a * 255)),
            uchar(std::lround(c.blueF() * a * 255)), uchar(std::lround(a * 255))};
}

void vertex(StrokeVertices& out, QPointF p, Rgba c) {
    QSGGeometry::ColoredPoint2D v;
    v.set(float(p.x()), float(p.y()), c.r, c.g, c.b, c.a);
    out.push_back(v);
}

void triangle(StrokeVertices& out, QPointF a, Rgba ca, QPointF b, Rgba cb, QPointF c, Rgba cc) {
    vertex(out, a, ca);
    vertex(out, b, cb);
    vertex(out, c, cc);
}

void quad(StrokeVertices& out, QPointF a, Rgba ca, QPointF b, Rgba cb, QPointF c, Rgba cc, QPointF d, Rgba cd) {
    // a-b on one side, d-c on the other (a, b, c, d around the quad)
    triangle(out, a, ca, b, cb, c, cc);
    triangle(out, a, ca, c, cc, d, cd);
}

QPointF unit(QPointF v) {
    const double l = std::hypot(v.x(), v.y());
    return l > 0 ? v / l : QPointF(1, 0);
}

// Half a disc around p from the normal n through the direction d to −n, with its feather.
void cap(StrokeVertices& out, QPointF p, QPointF n, QPointF d, double inner, double outer, Rgba solid, Rgba clear,
         double sweep = std::numbers::pi) {
    const int steps = 12 * int(std::round(sweep / std::numbers::pi));
    QPointF previous = n;
    for (int i = 1; i <= steps; ++i) {
        const double a = sweep * i / steps;
        const QPointF v = n * std::cos(a) + d * std::sin(a);
        triangle(out, p, solid, p + previous * inner, solid, p + v * inner, solid);
        quad(out, p + previous * inner, solid, p + previous * outer, clear, p + v * outer, clear, p + v * inner, solid);
        previous = v;
    }
}

}  // namespace

void appendCubic(std::vector<QPointF>& out, QPointF p0, QPointF c1, QPointF c2, QPointF p1, int samples) {
    for (int i = 1; i <= samples; ++i) {
        const double t = double(i) / samples;
        const double u = 1 - t;
        out.push_back(u * u * u * p0 + 3 * u * u * t * c1 + 3 * u * t * t * c2 + t * t * t * p1);
    }
}

void appendRoundStroke(StrokeVertices& out, const std::vector<QPointF>& input, double width, const QColor& color,
                       double opacity, double feather) {
    if (input.empty() || !(width > 0) || !(opacity > 0)) return;
    std::vector<QPointF> pts;
    pts.reserve(input.size());
    for (const QPointF& p : input)
        if (pts.empty() || std::hypot(p.x() - pts.back().x(), p.y() - pts.back().y()) > 1e-4) pts.push_back(p);

    const double half = width / 2;
    const double inner = std::max(half - feather / 2, 0.0);
    const double outer = half + feather / 2;
    const Rgba solid = premultiplied(color, opacity);
    const Rgba clear{0, 0, 0, 0};

    if (pts.size() == 1) {
        cap(out, pts[0], QPointF(0, 1), QPointF(1, 0), inner, outer, solid, clear, 2 * std::numbers::pi);
        return;
    }

    // Normals at every point: the mean of the neighbouring segments' normals, lengthened at bends
    // (at most twice) so that the band keeps its width.
    const size_t n = pts.size();
    std::vector<QPointF> normals(n);
    auto segmentNormal = [&](size_t i) {
        const QPointF d = unit(pts[i + 1] - pts[i]);
        return QPointF(-d.y(), d.x());
    };
    for (size_t i = 0; i < n; ++i) {
        if (i == 0) normals[i] = segmentNormal(0);
        else if (i == n - 1) normals[i] = segmentNormal(n - 2);
        else {
            const QPointF a = segmentNormal(i - 1);
            const QPointF b = segmentNormal(i);
            QPointF m = unit(a + b);
            const double cosine = m.x() * b.x() + m.y() * b.y();
            normals[i] = m / std::max(cosine, 0.5);
        }
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        const QPointF p = pts[i], q = pts[i + 1], np = normals[i], nq = normals[i + 1];
        quad(out, p + np * outer, clear, p + np * inner, solid, q + nq * inner, solid, q + nq * outer, clear);
        quad(out, p + np * inner, solid, p - np * inner, solid, q - nq * inner, solid, q + nq * inner, solid);
        quad(out, p - np * inner, solid, p - np * outer, clear, q - nq * outer, clear, q - nq * inner, solid);
    }
    const QPointF startDir = unit(pts[0] - pts[1]);
    cap(out, pts[0], segmentNormal(0), startDir, inner, outer, solid, clear);
    const QPointF endDir = unit(pts[n - 1] - pts[n - 2]);
    cap(out, pts[n - 1], -segmentNormal(n - 2), endDir, inner, outer, solid, clear);
}

QSGGeometryNode* strokeNode(QSGGeometryNode* node, const StrokeVertices& vertices) {
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    QSGGeometry* geometry = node->geometry();
    geometry->allocate(int(vertices.size()));
    std::copy(vertices.begin(), vertices.end(), geometry->vertexDataAsColoredPoint2D());
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

}  // namespace velto::ui
