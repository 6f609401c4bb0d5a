#include "ui/kit/StrokeGeometry.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto::ui::kit {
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

namespace {

// The image a software-painted window shows in place of the geometry.
class StrokeImageNode final : public QSGNode {
public:
    QSGImageNode* image = nullptr;
};

// Whether the edge a→b (of a triangle wound so that its area is positive) is a top or left edge,
// whose pixel centres lying exactly on it belong to this triangle.
bool topLeft(double ax, double ay, double bx, double by) { return (ay == by && bx < ax) || by > ay; }

}  // namespace

QImage rasterizeStrokes(const StrokeVertices& vertices, const QRectF& bounds, double scale) {
    const int width = std::max(1, int(std::ceil(bounds.width() * scale)));
    const int height = std::max(1, int(std::ceil(bounds.height() * scale)));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    const auto px = [&](const QSGGeometry::ColoredPoint2D& v) { return (v.x - bounds.left()) * scale; };
    const auto py = [&](const QSGGeometry::ColoredPoint2D& v) { return (v.y - bounds.top()) * scale; };
    for (size_t t = 0; t + 2 < vertices.size(); t += 3) {
        const QSGGeometry::ColoredPoint2D* v[3] = {&vertices[t], &vertices[t + 1], &vertices[t + 2]};
        double x[3] = {px(*v[0]), px(*v[1]), px(*v[2])}, y[3] = {py(*v[0]), py(*v[1]), py(*v[2])};
        double area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        if (area == 0) continue;
        if (area < 0) {
            std::swap(v[1], v[2]);
            std::swap(x[1], x[2]);
            std::swap(y[1], y[2]);
            area = -area;
        }
        const int left = std::max(0, int(std::floor(std::min({x[0], x[1], x[2]}))));
        const int right = std::min(width - 1, int(std::ceil(std::max({x[0], x[1], x[2]}))));
        const int top = std::max(0, int(std::floor(std::min({y[0], y[1], y[2]}))));
        const int bottom = std::min(height - 1, int(std::ceil(std::max({y[0], y[1], y[2]}))));
        bool owns[3];
        for (int e = 0; e < 3; ++e) owns[e] = topLeft(x[e], y[e], x[(e + 1) % 3], y[(e + 1) % 3]);
        for (int row = top; row <= bottom; ++row) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
            const double cy = row + 0.5;
            for (int column = left; column <= right; ++column) {
                const double cx = column + 0.5;
                double w[3];
                bool inside = true;
                for (int e = 0; e < 3 && inside; ++e) {
                    const int a = e, b = (e + 1) % 3;
                    // The weight of the vertex across from the edge a→b.
                    const double edge = (x[b] - x[a]) * (cy - y[a]) - (y[b] - y[a]) * (cx - x[a]);
                    inside = edge > 0 || (edge == 0 && owns[e]);
                    w[(e + 2) % 3] = edge / area;
                }
                if (!inside) continue;
                const auto mix = [&](uchar QSGGeometry::ColoredPoint2D::*channel) {
                    return std::clamp(w[0] * (v[0]->*channel) + w[1] * (v[1]->*channel) + w[2] * (v[2]->*channel), 0.0, 255.0);
                };
                const double r = mix(&QSGGeometry::ColoredPoint2D::r), g = mix(&QSGGeometry::ColoredPoint2D::g);
                const double b = mix(&QSGGeometry::ColoredPoint2D::b), a = mix(&QSGGeometry::ColoredPoint2D::a);
                if (a <= 0) continue;
                // Premultiplied source over what is there.
                const QRgb under = line[column];
                const double keep = 1.0 - a / 255.0;
                line[column] = qRgba(int(std::lround(r + qRed(under) * keep)), int(std::lround(g + qGreen(under) * keep)),
                                     int(std::lround(b + qBlue(under) * keep)), int(std::lround(a + qAlpha(under) * keep)));
            }
        }
    }
    return image;
}

bool paintsInSoftware(const QQuickWindow* window) {
    return window && window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
}

QSGNode* strokeNodeFor(QQuickWindow* window, QSGNode* old, const StrokeVertices& vertices) {
    if (!paintsInSoftware(window)) return strokeNode(static_cast<QSGGeometryNode*>(old), vertices);
    auto* node = static_cast<StrokeImageNode*>(old);
    if (vertices.empty()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new StrokeImageNode;
        node->image = window->createImageNode();
        node->image->setOwnsTexture(true);
        node->image->setFiltering(QSGTexture::Linear);
        node->appendChildNode(node->image);
    }
    const double scale = window->effectiveDevicePixelRatio();
    double left = vertices[0].x, right = left, top = vertices[0].y, bottom = top;
    for (const auto& v : vertices) {
        left = std::min(left, double(v.x));
        right = std::max(right, double(v.x));
        top = std::min(top, double(v.y));
        bottom = std::max(bottom, double(v.y));
    }
    // Whole pixels, so that the image's pixels lie on the window's.
    left = std::floor(left * scale) / scale;
    top = std::floor(top * scale) / scale;
    QRectF bounds(left, top, right - left, bottom - top);
    const QImage image = rasterizeStrokes(vertices, bounds, scale);
    bounds.setSize(QSizeF(image.width() / scale, image.height() / scale));
    node->image->setTexture(window->createTextureFromImage(image));
    node->image->setRect(bounds);
    return node;
}

}  // namespace velto::ui::kit
