#include "ui/kit/Marks.h"

#include "ui/kit/StrokeGeometry.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QSGGeometryNode>

#include <cmath>

namespace velto::ui {
namespace {
const VeltoPalette* paletteOrCurrent(const QPointer<VeltoPalette>& p) {
    return p ? p.data() : VeltoTheme::shared().current();
}
}  // namespace

// ---- Clock ----------------------------------------------------------------------------------

VeltoMarkClock::VeltoMarkClock(QObject* parent) : QObject(parent) {
    timer_.setInterval(markRedrawIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &VeltoMarkClock::beat);
    seconds_ = markClockSeconds();
}

void VeltoMarkClock::setRunning(bool on) {
    if (on == timer_.isActive()) return;
    if (on) {
        timer_.start();
        beat();  // resume at the clock's phase, not where it stopped
    } else {
        timer_.stop();
    }
    emit runningChanged();
}

void VeltoMarkClock::beat() {
    seconds_ = markClockSeconds();
    ++beats_;
    emit secondsChanged();
}

// ---- Listening line -------------------------------------------------------------------------

AnimatedListeningLine::AnimatedListeningLine(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::NoButton);
    timer_.setInterval(markRedrawIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &AnimatedListeningLine::redraw);
    connect(&VeltoTheme::shared(), &VeltoTheme::currentChanged, this, [this] { update(); });
    redraw();
}

void AnimatedListeningLine::setActive(bool on) {
    if (on == active_) return;
    active_ = on;
    emit activeChanged();
    redraw();
}

void AnimatedListeningLine::setLevel(double level) {
    if (level == level_ || (std::isnan(level) && std::isnan(level_))) return;
    level_ = level;
    emit levelChanged();
    redraw();
}

void AnimatedListeningLine::setReduceMotion(bool on) {
    if (on == reduceMotion_) return;
    reduceMotion_ = on;
    emit reduceMotionChanged();
    redraw();
}

void AnimatedListeningLine::setPalette(VeltoPalette* palette) {
    if (palette == palette_) return;
    palette_ = palette;
    emit paletteChanged();
    update();
}

void AnimatedListeningLine::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) redraw();
}

void AnimatedListeningLine::redraw() {
    const bool run = listeningLineRunning(active_, reduceMotion_);
    if (run != timer_.isActive()) {
        if (run) timer_.start();
        else timer_.stop();
    }
    strokes_ = listeningLineStrokes(width(), height(), markClockSeconds(), active_, reduceMotion_, level_);
    ++redraws_;
    emit drawn();
    update();
}

double AnimatedListeningLine::swing() const {
    double most = 0;
    for (const auto& s : strokes_)
        for (const auto& p : s.points) most = std::max(most, std::abs(p.y - height() / 2));
    return most;
}

QSGNode* AnimatedListeningLine::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGGeometryNode*>(old);
    StrokeVertices vertices;
    const QColor ink = paletteOrCurrent(palette_)->ink();
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 2.0;
    std::vector<QPointF> points;
    if (width() > 0 && height() > 0)
        for (const auto& s : strokes_) {
            points.clear();
            for (const auto& p : s.points) points.emplace_back(p.x, p.y);
            appendRoundStroke(vertices, points, s.width, ink, s.opacity, 1.0 / dpr);
        }
    return strokeNode(node, vertices);
}

// ---- Aurora ---------------------------------------------------------------------------------

VeltoAuroraLayer::VeltoAuroraLayer(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
}

void VeltoAuroraLayer::configure(bool active, bool composer, double cornerRadius, bool running,
                                 bool reducedTransparency) {
    const bool variantChanged = active != active_ || composer != composer_;
    const bool changed = firstConfigure_ || variantChanged || cornerRadius != cornerRadius_ ||
                         running != requestedRunning_ || reducedTransparency != reducedTransparency_;
    firstConfigure_ = false;
    active_ = active;
    composer_ = composer;
    cornerRadius_ = cornerRadius;
    requestedRunning_ = running;
    reducedTransparency_ = reducedTransparency;
    running_ = running && !reducedTransparency;
    variant_ = auroraVariant(composer_, active_);
    if (changed) emit configured();
    if (variantChanged) stopBreathing();
    startBreathing();
}

void VeltoAuroraLayer::stopBreathing() {
    if (!breathing_) return;
    breathing_ = false;
    phase_ = 0;
    emit breathChanged();
    emit poseChanged();
}

void VeltoAuroraLayer::startBreathing() {
    if (!running_ || !window() || height() <= 0) {
        stopBreathing();
        return;
    }
    if (breathing_) return;  // the loop that runs continues unchanged
    breathing_ = true;
    ++generation_;
    phase_ = 0;
    emit breathChanged();
    emit poseChanged();
}

void VeltoAuroraLayer::setPhase(double phase) {
    if (phase == phase_) return;
    phase_ = phase;
    emit poseChanged();
}

AuroraPose VeltoAuroraLayer::pose() const {
    if (!breathing_) return {variant_.opacity, 1, 0, 0};
    return auroraPoseAt(variant_, height(), phase_);
}

void VeltoAuroraLayer::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        if (!value.window) stopBreathing();
        else startBreathing();
    }
}

void VeltoAuroraLayer::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != lastSize_) {
        lastSize_ = newGeometry.size();
        // The drift depends on the height: a new size builds a new loop.
        stopBreathing();
        startBreathing();
    }
}

// ---- Dot texture ----------------------------------------------------------------------------

VeltoDotTexture::VeltoDotTexture(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAntialiasing(true);
    connect(&VeltoTheme::shared(), &VeltoTheme::currentChanged, this, [this] { update(); });
}

void VeltoDotTexture::setPalette(VeltoPalette* palette) {
    if (palette == palette_) return;
    palette_ = palette;
    emit paletteChanged();
    update();
}

void VeltoDotTexture::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    const int n = int(dotTextureDots(newGeometry.width(), newGeometry.height()).size());
    if (n != dotCount_) {
        dotCount_ = n;
        emit dotCountChanged();
    }
}

void VeltoDotTexture::paint(QPainter* painter) {
    const QColor ink = paletteOrCurrent(palette_)->ink();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const TextureDot& d : dotTextureDots(width(), height())) {
        QColor c = ink;
        c.setAlphaF(ink.alphaF() * d.opacity);
        painter->setBrush(c);
        painter->drawEllipse(QRectF(d.x, d.y, textureDotSize, textureDotSize));
    }
}

}  // namespace velto::ui
