#include "ui/kit/Marks.h"

#include "ui/kit/StrokeGeometry.h"
#include "ui/kit/Theme.h"

#include <QPainter>
#include <QSGGeometryNode>
#include <QSGImageNode>
#include <QSGOpacityNode>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace velto::ui::kit {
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
    std::vector<MarkBeat*> beats;  // started, in the order they started
    bool framing = false;
    SharedBeat() {
        timer.setInterval(markRedrawIntervalMs);
        QObject::connect(&timer, &QTimer::timeout, [this] { beat(); });
    }
    bool started(MarkBeat* b) const { return std::find(beats.begin(), beats.end(), b) != beats.end(); }
    void beat();
};

// Requests waiting for the next beat.
std::vector<OnMarkBeat*>& waitingForBeat() {
    static auto* waiting = new std::vector<OnMarkBeat*>;
    return *waiting;
}
void runWaiting() {
    auto& waiting = waitingForBeat();
    const std::vector<OnMarkBeat*> round = waiting;
    for (OnMarkBeat* w : round)
        if (std::find(waiting.begin(), waiting.end(), w) != waiting.end()) w->flush();
}

// The one timer of the second beats.
struct SharedSecond {
    QTimer timer;
    std::vector<SecondBeat*> beats;
    bool due = false;  // a second is up; the next mark beat ticks it
    SharedSecond() {
        timer.setInterval(1000);
        QObject::connect(&timer, &QTimer::timeout, [this] { secondUp(); });
    }
    void secondUp();
    void tick() {
        due = false;
        const std::vector<SecondBeat*> round = beats;
        for (SecondBeat* b : round)
            if (std::find(beats.begin(), beats.end(), b) != beats.end()) emit b->timeout();
    }
};
SharedSecond& sharedSecond() {
    static SharedSecond* second = new SharedSecond;
    return *second;
}
SharedBeat& sharedBeat() {
    static SharedBeat* beat = new SharedBeat;  // lives as long as the process: views may beat until exit
    return *beat;
}
}  // namespace

void SharedBeat::beat() {
    framing = false;
    // A handler may start or stop beats (its own or another's): only those still started time out.
    const std::vector<MarkBeat*> round = beats;
    for (MarkBeat* b : round)
        if (started(b)) emit b->timeout();
    if (SharedSecond& second = sharedSecond(); second.due) {
        framing = true;  // the texts change in this frame
        second.tick();
    }
    if (!waitingForBeat().empty()) {
        framing = true;
        runWaiting();
    }
    if (!framing) return;
    for (MarkBeat* b : round)
        if (started(b)) emit b->catchUp();
}

void SharedSecond::secondUp() {
    // While the marks beat, the second is ticked on their next beat, in the frame they draw.
    if (!sharedBeat().beats.empty()) due = true;
    else tick();
}

void SecondBeat::start() {
    if (active_) return;
    active_ = true;
    SharedSecond& shared = sharedSecond();
    shared.beats.push_back(this);
    if (shared.beats.size() == 1) shared.timer.start();
}

void SecondBeat::stop() {
    if (!active_) return;
    active_ = false;
    SharedSecond& shared = sharedSecond();
    shared.beats.erase(std::find(shared.beats.begin(), shared.beats.end(), this));
    if (shared.beats.empty()) {
        shared.timer.stop();
        shared.due = false;
    }
}

void MarkBeat::start() {
    if (active_) return;
    active_ = true;
    SharedBeat& shared = sharedBeat();
    shared.beats.push_back(this);
    if (shared.beats.size() == 1) shared.timer.start();
}

void MarkBeat::stop() {
    if (!active_) return;
    active_ = false;
    SharedBeat& shared = sharedBeat();
    shared.beats.erase(std::find(shared.beats.begin(), shared.beats.end(), this));
    if (shared.beats.empty()) {
        shared.timer.stop();
        // What waited for the next mark beat runs now.
        QTimer::singleShot(0, &sharedSecond().timer, [] {
            if (!sharedBeat().beats.empty()) return;
            if (sharedSecond().due) sharedSecond().tick();
            runWaiting();
        });
    }
}

OnMarkBeat::OnMarkBeat(std::function<void()> run, QObject* parent) : QObject(parent), run_(std::move(run)) {}

OnMarkBeat::~OnMarkBeat() {
    auto& waiting = waitingForBeat();
    if (pending_) waiting.erase(std::find(waiting.begin(), waiting.end(), this));
}

void OnMarkBeat::request() {
    if (pending_) return;
    if (sharedBeat().beats.empty()) {
        run_();
        return;
    }
    pending_ = true;
    waitingForBeat().push_back(this);
}

void OnMarkBeat::flush() {
    if (!pending_) return;
    pending_ = false;
    auto& waiting = waitingForBeat();
    waiting.erase(std::find(waiting.begin(), waiting.end(), this));
    run_();
}

void MarkBeat::frameOnBeat() { sharedBeat().framing = true; }

int MarkBeat::started() { return int(sharedBeat().beats.size()); }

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
    MarkBeat::frameOnBeat();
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
    if (width() <= 0 || height() <= 0) {
        // Nothing to show: clear the line without spending the beat's frame on it, so that the
        // line of the size to come is drawn at once.
        drawn_ = strokes_;
        update();
        return;
    }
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
    MarkBeat::frameOnBeat();
    update();
}

double AnimatedListeningLine::swing() const {
    double most = 0;
    for (const auto& s : strokes_)
        for (const auto& p : s.points) most = std::max(most, std::abs(p.y - height() / 2));
    return most;
}

QSGNode* AnimatedListeningLine::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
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
    return strokeNodeFor(window(), old, vertices);
}

// ---- Aurora ---------------------------------------------------------------------------------

VeltoAuroraLayer::VeltoAuroraLayer(QQuickItem* parent) : QQuickItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    connect(&beat_, &MarkBeat::timeout, this, [this] {
        const double period = std::max(0.001, variant_.periodSeconds);
        loopPhase_ = 60.0 * std::fmod(double(breathClock_.elapsed()) / 1000.0, period) / period;
        // A step too small to see waits for a frame that something else draws, or until it shows.
        if (auroraPoseChange(variant_, height(), pose(), auroraPoseAt(variant_, height(), loopPhase_)) <
            auroraStepLevels)
            return;
        MarkBeat::frameOnBeat();
        setPhase(loopPhase_);
    });
    // In a window painted in software, a frame drawn anyway paints only the small marks that
    // moved: a step caught up there would paint the glow's whole area (and all below it) again.
    connect(&beat_, &MarkBeat::catchUp, this, [this] {
        if (!paintsInSoftware(window())) setPhase(loopPhase_);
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
    phase_ = loopPhase_ = 0;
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
    phase_ = loopPhase_ = 0;
    breathClock_.start();
    beat_.start();
    emit breathChanged();
    emit poseChanged();
}

void VeltoAuroraLayer::setPhase(double phase) {
    loopPhase_ = phase;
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

VeltoDotTexture::VeltoDotTexture(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::NoButton);
    connect(&VeltoTheme::shared(), &VeltoTheme::currentChanged, this, [this] { update(); });
}

void VeltoDotTexture::setPalette(VeltoPalette* palette) {
    if (palette == palette_) return;
    palette_ = palette;
    emit paletteChanged();
    update();
}

void VeltoDotTexture::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) update();
    const int n = int(dotTextureDots(newGeometry.width(), newGeometry.height()).size());
    if (n != dotCount_) {
        dotCount_ = n;
        emit dotCountChanged();
    }
}

namespace {

// The dot texture's nodes: a column of dots at full ink, shown once for every column that is not
// wholly transparent, each under the column's opacity.
struct DotTextureNode : QSGNode {
    std::unique_ptr<QSGTexture> column;
};

}  // namespace

void VeltoDotTexture::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged) update();
}

QSGNode* VeltoDotTexture::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const std::vector<TextureDot> dots = dotTextureDots(width(), height());
    if (dots.empty() || !window()) {
        delete old;
        return nullptr;
    }
    auto* node = old ? static_cast<DotTextureNode*>(old) : new DotTextureNode;
    while (QSGNode* child = node->firstChild()) delete child;  // each column's own nodes

    // One column of the grid: the dots of the first column, its x at 0.
    const QColor ink = paletteOrCurrent(palette_)->ink();
    const double dpr = window()->effectiveDevicePixelRatio();
    const QSize pixels(int(std::ceil(textureDotSize * dpr)) + 1, int(std::ceil(height() * dpr)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        for (const TextureDot& d : dots) {
            if (d.x != dots.front().x) break;
            painter.drawEllipse(QRectF(0, d.y, textureDotSize, textureDotSize));
        }
    }
    node->column.reset(window()->createTextureFromImage(image));

    const QRectF columnRect(0, 0, pixels.width() / dpr, pixels.height() / dpr);
    for (std::size_t i = 0; i < dots.size(); ++i) {
        if (i > 0 && dots[i].x == dots[i - 1].x) continue;
        // A column fainter than the least step of the ink's alpha draws nothing.
        if (qRound(ink.alphaF() * dots[i].opacity * 255) == 0) continue;
        auto* opacity = new QSGOpacityNode;
        opacity->setOpacity(dots[i].opacity);
        QSGImageNode* column = window()->createImageNode();
        column->setTexture(node->column.get());
        column->setRect(columnRect.translated(dots[i].x, 0));
        column->setFiltering(QSGTexture::Nearest);
        opacity->appendChildNode(column);
        node->appendChildNode(opacity);
    }
    return node;
}

}  // namespace velto::ui::kit
