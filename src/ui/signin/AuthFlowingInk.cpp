#include "ui/signin/AuthFlowingInk.h"

#include "ui/kit/AccessibilitySettings.h"
#include "ui/kit/StrokeGeometry.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGRendererInterface>
#include <cmath>
#include <cstring>
#include <numbers>

namespace velto::ui::signin {
namespace {

std::function<double()>& testClock() {
    static std::function<double()> clock;
    return clock;
}

std::optional<bool>& testActive() {
    static std::optional<bool> active;
    return active;
}

// The root holds one child per level 1…19, each a flat-coloured triangle list.
class InkRootNode : public QSGNode {
public:
    InkRootNode() {
        for (int l = 1; l < ink::levels; ++l) {
            auto* node = new QSGGeometryNode;
            auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 0);
            geometry->setDrawingMode(QSGGeometry::DrawTriangles);
            node->setGeometry(geometry);
            node->setFlag(QSGNode::OwnsGeometry);
            auto* material = new QSGFlatColorMaterial;
            node->setMaterial(material);
            node->setFlag(QSGNode::OwnsMaterial);
            appendChildNode(node);
            nodes[size_t(l)] = node;
        }
    }
    std::array<QSGGeometryNode*, ink::levels> nodes{};
    QColor color;
};

}  // namespace

void InkMesh::build(const std::vector<InkDot>& dots) {
    vertices_.resize(dots.size() * verticesPerDot);
    std::array<Vertex, segments> ring{};
    Vertex* out = vertices_.data();
    for (const InkDot& dot : dots) {
        const QPointF c = dot.rect.center();
        const double rx = dot.rect.width() / 2;
        const double ry = dot.rect.height() / 2;
        for (int s = 0; s < segments; ++s) {
            const double a = 2 * std::numbers::pi * s / segments;
            ring[size_t(s)] = {float(c.x() + rx * std::cos(a)), float(c.y() + ry * std::sin(a))};
        }
        // A fan from the first corner, as a plain triangle list.
        for (int s = 1; s + 1 < segments; ++s) {
            *out++ = ring[0];
            *out++ = ring[size_t(s)];
            *out++ = ring[size_t(s + 1)];
        }
    }
}

void InkMesh::copy(const std::vector<int>& indices, Vertex* out) const {
    for (int i : indices) {
        std::memcpy(out, vertices_.data() + size_t(i) * verticesPerDot, sizeof(Vertex) * verticesPerDot);
        out += verticesPerDot;
    }
}

int InkMesh::paint(InkFrame& frame, const std::vector<InkDot>& dots, double t, bool reduceMotion,
                   const std::function<Vertex*(int level, int vertexCount)>& target) const {
    frame.build(dots, t, reduceMotion);
    int fills = 0;
    for (int l = 1; l < ink::levels; ++l) {
        const std::vector<int>& indices = frame.level(l);
        Vertex* out = target(l, int(indices.size()) * verticesPerDot);
        if (indices.empty()) continue;
        copy(indices, out);
        ++fills;
    }
    return fills;
}

AuthFlowingInk::AuthFlowingInk(QQuickItem* parent) : QQuickItem(parent), palette_(kit::VeltoTheme::shared().current()) {
    setFlag(ItemHasContents, true);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setClip(true);
    connect(&timer_, &kit::MarkBeat::timeout, this, &AuthFlowingInk::tick);
    connect(&watch_, &kit::WindowVisibilityWatch::reported, this, [this](bool visible) {
        windowVisible_ = visible;
        updateRunning();
    });
    connect(&kit::AccessibilitySettings::shared(), &kit::AccessibilitySettings::reduceMotionChanged, this, [this] {
        updateRunning();
        update();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &AuthFlowingInk::updateRunning);
    // Without a palette of its own the field follows the current appearance.
    connect(&kit::VeltoTheme::shared(), &kit::VeltoTheme::currentChanged, this, [this] {
        if (!ownPalette_) palette_ = kit::VeltoTheme::shared().current();
        update();
    });
    // Made with a parent already in a window: the scene change came before this class was built.
    if (window()) watch_.setWindow(window());
}

double AuthFlowingInk::now() {
    if (testClock()) return testClock()();
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(timer.nsecsElapsed()) / 1e9;
}

void AuthFlowingInk::setClockForTesting(std::function<double()> clock) { testClock() = std::move(clock); }
void AuthFlowingInk::setApplicationActiveForTesting(std::optional<bool> active) { testActive() = active; }

bool AuthFlowingInk::reduceMotion() const { return kit::AccessibilitySettings::shared().reduceMotion(); }

bool AuthFlowingInk::applicationActive() const {
    if (testActive()) return *testActive();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void AuthFlowingInk::setPattern(Pattern pattern) {
    if (pattern == pattern_) return;
    pattern_ = pattern;
    relayout();
    emit patternChanged();
}

void AuthFlowingInk::setPalette(kit::VeltoPalette* palette) {
    ownPalette_ = palette != nullptr;
    if (!palette) palette = kit::VeltoTheme::shared().current();
    if (palette == palette_) return;
    palette_ = palette;
    update();
    emit paletteChanged();
}

void AuthFlowingInk::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) relayout();
}

void AuthFlowingInk::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        if (!value.window) windowVisible_ = false;
        watch_.setWindow(value.window);
        updateRunning();
    } else if (change == ItemVisibleHasChanged) {
        updateRunning();
    }
}

void AuthFlowingInk::relayout() {
    dots_ = inkDots(pattern_ == Circulating ? InkPattern::circulating : InkPattern::permissionWaves, size());
    meshDirty_ = true;
    update();
    emit dotsChanged();
}

void AuthFlowingInk::updateRunning() {
    const bool next = inkRunning(reduceMotion(), windowVisible_, applicationActive()) && isVisible() && window();
    if (next == running_) {
        emit runningChanged();  // an input changed
        return;
    }
    running_ = next;
    clock_.setRunning(running_, now());
    if (running_) {
        timer_.start();
    } else {
        timer_.stop();
    }
    emit runningChanged();
}

void AuthFlowingInk::tick() {
    ++frameRequests_;
    update();
}

QSGNode* AuthFlowingInk::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    if (meshDirty_) {
        mesh_.build(dots_);
        meshDirty_ = false;
    }
    const bool still = reduceMotion();
    frameTime_ = clock_.time(now());
    const QColor inkColor = palette_ ? palette_->ink() : QColor(Qt::black);
    if (window() && window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
        // A window painted in software draws no custom geometry: the same triangles, each level
        // in its colour, filled into an image.
        std::vector<InkMesh::Vertex> level;
        QColor levelColor;
        kit::StrokeVertices vertices;
        const auto flush = [&] {
            const double a = levelColor.alphaF();
            const auto channel = [a](double v) { return uchar(std::lround(v * a * 255)); };
            QSGGeometry::ColoredPoint2D v;
            for (const InkMesh::Vertex& p : level) {
                v.set(p.x, p.y, channel(levelColor.redF()), channel(levelColor.greenF()), channel(levelColor.blueF()), channel(1));
                vertices.push_back(v);
            }
        };
        lastFillCount_ = mesh_.paint(frame_, dots_, frameTime_, still, [&](int index, int count) {
            flush();
            level.assign(size_t(count), {});
            levelColor = inkColor;
            levelColor.setAlphaF(float(inkColor.alphaF() * inkLevelOpacity(index)));
            return level.data();
        });
        flush();
        ++frames_;
        QMetaObject::invokeMethod(this, &AuthFlowingInk::painted, Qt::QueuedConnection);
        return kit::strokeNodeFor(window(), old, vertices);
    }
    auto* root = static_cast<InkRootNode*>(old);
    if (!root) root = new InkRootNode;
    lastFillCount_ = mesh_.paint(frame_, dots_, frameTime_, still, [root, &inkColor](int level, int count) {
        QSGGeometryNode* node = root->nodes[size_t(level)];
        QSGGeometry* geometry = node->geometry();
        if (geometry->vertexCount() != count) geometry->allocate(count);
        node->markDirty(QSGNode::DirtyGeometry);
        auto* material = static_cast<QSGFlatColorMaterial*>(node->material());
        QColor c = inkColor;
        c.setAlphaF(float(inkColor.alphaF() * inkLevelOpacity(level)));
        if (material->color() != c) {
            material->setColor(c);
            node->markDirty(QSGNode::DirtyMaterial);
        }
        return reinterpret_cast<InkMesh::Vertex*>(geometry->vertexDataAsPoint2D());
    });
    ++frames_;
    QMetaObject::invokeMethod(this, &AuthFlowingInk::painted, Qt::QueuedConnection);
    return root;
}

}  // namespace velto::ui::signin
