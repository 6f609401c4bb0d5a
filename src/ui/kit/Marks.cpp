#include "ui/kit/Marks.h"

#include "ui/kit/StrokeGeometry.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QSGGeometryNode>

#include <algorithm>
#include <cmath>

namespace velto::ui {
namespace {
const VeltoPalette* paletteOrCurrent(const QPointer<VeltoPalette>& p) {
    return p ? p.data() : VeltoTheme::shared().current();
}
}  // namespace

// ---- Beat -----------------------------------------------------------------------------------

namespace {
// The one timer of the beats, made on first use in the thread of the views.
struct SharedBeat {
    QTimer timer;
    int started = 0;
    SharedBeat() { timer.setInterval(markRedrawIntervalMs); }
};
SharedBeat& sharedBeat() {
    static SharedBeat* beat = new SharedBeat;  // lives as long as the process: views may beat until exit
    return *beat;
}
}  // namespace

void MarkBeat::start() {
    if (connection_) return;
    SharedBeat& shared = sharedBeat();
    connection_ = connect(&shared.timer, &QTimer::timeout, this, &MarkBeat::timeout);
    if (shared.started++ == 0) shared.timer.start();
}

void MarkBeat::stop() {
    if (!connection_) return;
    disconnect(connection_);
    connection_ = {};
    SharedBeat& shared = sharedBeat();
    if (--shared.started == 0) shared.timer.stop();
}

int MarkBeat::started() { return sharedBeat().started; }

// ---- Clock ----------------------------------------------------------------------------------

VeltoMarkClock::VeltoMarkClock(QObject* parent) : QObject(parent) {
    connect(&timer_, &MarkBeat::timeout, this, &VeltoMarkClock::beat);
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
    connect(&timer_, &MarkBeat::timeout, this, [this] { redraw(); });
    lateFrame_.setSingleShot(true);
    connect(&lateFrame_, &QTimer::timeout, this, &AnimatedListeningLine::requestFrame);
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
    // A level comes with every block of sound: while the line runs its beat shows the newest.
    redraw(!timer_.isActive());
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

namespace {
bool sameStrokes(const std::vector<ListeningLineStroke>& a, const std::vector<ListeningLineStroke>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].opacity != b[i].opacity || a[i].width != b[i].width) return false;
        for (size_t j = 0; j < a[i].points.size(); ++j)
            if (a[i].points[j].x != b[i].points[j].x || a[i].points[j].y != b[i].points[j].y) return false;
    }
    return true;
}
}  // namespace

void AnimatedListeningLine::redraw(bool frameNow) {
    const bool run = listeningLineRunning(active_, reduceMotion_);
    if (run != timer_.isActive()) {
        if (run) timer_.start();
        else timer_.stop();
    }
    strokes_ = listeningLineStrokes(width(), height(), markClockSeconds(), active_, reduceMotion_, level_);
    ++redraws_;
    emit drawn();
    if (!frameNow || sameStrokes(strokes_, drawn_)) return;
    // At most one frame a beat, also for levels that come faster.
    if (sinceFrame_.isValid() && sinceFrame_.elapsed() < markRedrawIntervalMs && !timer_.isActive()) {
        if (!lateFrame_.isActive()) lateFrame_.start(int(markRedrawIntervalMs - sinceFrame_.elapsed()));
        return;
    }
    requestFrame();
}

void AnimatedListeningLine::requestFrame() {
    if (sameStrokes(strokes_, drawn_)) return;
    drawn_ = strokes_;
    sinceFrame_.start();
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
        for (const auto& s : drawn_) {
            points.clear();
            for (const auto& p : s.points) points.emplace_back(p.x, p.y);
            appendRoundStroke(vertices, points, s.width, ink, s.opacity, 1.0 / dpr);
        }
    return strokeNode(node, vertices);
}

// ---- Aurora ---------------------------------------------------------------------------------

VeltoAuroraLayer::VeltoAuroraLayer(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    connect(&beat_, &MarkBeat::timeout, this, [this] {
        const double period = std::max(0.001, variant_.periodSeconds);
        setPhase(60.0 * std::fmod(double(breathClock_.elapsed()) / 1000.0, period) / period);
    });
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
    beat_.stop();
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
    breathClock_.start();
    beat_.start();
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
