#include "ui/kit/AssistantIcon.h"

#include "ui/kit/AccessibilitySettings.h"
#include "ui/kit/StrokeGeometry.h"
#include "ui/kit/Theme.h"

#include <QSGGeometryNode>

#include <algorithm>
#include <cmath>

namespace velto::ui::kit {

// ---- Animator -------------------------------------------------------------------------------

void AssistantIconAnimator::update(const Inputs& in, double now) {
    if (inputs_.state == AssistantIconState::writing && in.state != AssistantIconState::writing && writingStarted_)
        // The spring starts from the pose the writing loop shows at this moment.
        motion_ = AssistantIconMotion(AssistantIconState::writing, now - *writingStarted_);
    if (in.state != inputs_.state) settleUntil_ = now + notListeningSettleSeconds;
    inputs_ = in;
    if (!initialized_ || inputs_.reduced) {
        motion_.snap(inputs_.state, inputs_.level);
        initialized_ = true;
    }
    updateAnimation(now);
}

void AssistantIconAnimator::setHost(bool inWindow, double width, double height, double now) {
    inWindow_ = inWindow;
    width_ = width;
    height_ = height;
    updateAnimation(now);
}

void AssistantIconAnimator::updateAnimation(double now) {
    const bool live = inputs_.running && !inputs_.reduced && inWindow_ && width_ > 0;
    if (live) {
        if (inputs_.state == AssistantIconState::notListening && now >= settleUntil_) {
            // Past the settle time the flat line is shown exactly, also when the icon did not run
            // while it settled (its window was covered when the state changed).
            motion_.snap(AssistantIconState::notListening, 0);
        } else if (inputs_.state == AssistantIconState::writing) {
            ticking_ = false;
            startWriting(now);
            return;
        } else {
            stopWriting();
            if (!ticking_) {
                lastTick_ = now;
                ticking_ = true;
            }
            return;
        }
    }
    ticking_ = false;
    stopWriting();
}

void AssistantIconAnimator::tick(double now) {
    if (!ticking_) return;
    motion_.advance(inputs_.state, now - lastTick_, inputs_.level);
    lastTick_ = now;
    if (inputs_.state == AssistantIconState::notListening && now >= settleUntil_) {
        motion_.snap(AssistantIconState::notListening, 0);
        ticking_ = false;
        stopWriting();
    }
}

void AssistantIconAnimator::startWriting(double now) {
    if (writingStarted_ && writingWidth_ == width_ && writingHeight_ == height_) return;
    // A new size keeps the loop's phase; a new start begins at the first frame.
    const double elapsed = writingStarted_ ? now - *writingStarted_ : 0.0;
    stopWriting();
    (void)assistantWritingFrames();
    writingStarted_ = now - elapsed;
    writingWidth_ = width_;
    writingHeight_ = height_;
}

IconFigure AssistantIconAnimator::figure(double now) const {
    if (writingStarted_) return assistantWritingPose(now - *writingStarted_);
    return motion_.strokes;
}

double AssistantIconAnimator::strokeOpacity(const IconFigure& figure, int stroke) const {
    return assistantStrokeOpacity(figure[stroke][10], inputs_.state);
}

IconLayout assistantIconLayout(double width, double height) {
    const double u = std::min(width, height) / 36.0;
    if (!(u > 0)) return {};
    return {u, (width - 36 * u) / 2, (height - 36 * u) / 2};
}

void appendAssistantIconStrokes(StrokeVertices& out, const AssistantIconAnimator& animator, const IconFigure& figure,
                                const IconLayout& layout, const QColor& ink, double feather) {
    std::vector<QPointF> points;
    points.reserve(33);
    for (int i = 0; i < 3; ++i) {
        const IconStrokePath path = assistantStrokePath(figure[i], {layout.originX, layout.originY}, layout.unit);
        points.clear();
        QPointF p0(path.start.x, path.start.y);
        points.push_back(p0);
        for (const IconCubic& c : path.segments) {
            const QPointF end(c.end.x, c.end.y);
            appendCubic(points, p0, {c.c1.x, c.c1.y}, {c.c2.x, c.c2.y}, end, 8);
            p0 = end;
        }
        appendRoundStroke(out, points, 3.4 * layout.unit, ink, animator.strokeOpacity(figure, i), feather);
    }
}

// ---- Item -----------------------------------------------------------------------------------

VeltoAssistantIcon::VeltoAssistantIcon(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    clock_.start();
    auto& settings = AccessibilitySettings::shared();
    reduceMotion_ = settings.reduceMotion();
    connect(&settings, &AccessibilitySettings::reduceMotionChanged, this, [this] {
        if (reduceMotionSet_) return;
        reduceMotion_ = AccessibilitySettings::shared().reduceMotion();
        emit reduceMotionChanged();
        refresh();
    });
    connect(&VeltoTheme::shared(), &VeltoTheme::currentChanged, this, [this] { update(); });
    connect(&watch_, &WindowVisibilityWatch::reported, this, [this](bool visible) {
        windowVisible_ = visible;
        refresh();
    });
    connect(&tickTimer_, &MarkBeat::timeout, this, [this] {
        // The spring is stepped in halves of the beat (its steps are cut at 0.05 s).
        const double t = now();
        animator_.tick(t - markRedrawIntervalMs / 2000.0);
        animator_.tick(t);
        syncTimers();
        if (assistantIconStepShows(shown_, animator_.figure(now()), devicePixelsPerUnit())) {
            MarkBeat::frameOnBeat();
            update();
        }
    });
    // A smaller step shows in a frame that the beat draws anyway.
    connect(&tickTimer_, &MarkBeat::catchUp, this, [this] {
        if (assistantIconStepShows(shown_, animator_.figure(now()), 0)) update();
    });
    // While writing the loop's frames are shown by elapsed time; this only asks for frames.
    connect(&frameTimer_, &MarkBeat::timeout, this, [this] {
        MarkBeat::frameOnBeat();
        update();
    });
}

double VeltoAssistantIcon::devicePixelsPerUnit() const {
    const double dpr = window() ? window()->effectiveDevicePixelRatio() : 2.0;
    return assistantIconLayout(width(), height()).unit * dpr;
}

bool assistantIconStepShows(const IconFigure& drawn, const IconFigure& next, double devicePixelsPerUnit) {
    // With no scale given, any change beyond a thousandth of the 36 units (far below a pixel).
    const double pointStep = devicePixelsPerUnit > 0 ? iconStepPixels / devicePixelsPerUnit : 1e-3;
    const double opacityStep = devicePixelsPerUnit > 0 ? iconStepOpacity : 1e-3;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 11; ++k)
            if (std::abs(next[i][k] - drawn[i][k]) > (k == 10 ? opacityStep : pointStep)) return true;
    return false;
}

void VeltoAssistantIcon::componentComplete() {
    QQuickItem::componentComplete();
    refresh();  // the first update places the still figure of the state the view was made with
}

void VeltoAssistantIcon::setState(State state) {
    if (state == state_) return;
    state_ = state;
    emit stateChanged();
    refresh();
}

void VeltoAssistantIcon::setLevel(double level) {
    if (level == level_ || (std::isnan(level) && std::isnan(level_))) return;
    level_ = level;
    emit levelChanged();
    refresh();
}

void VeltoAssistantIcon::setReduceMotion(bool on) {
    reduceMotionSet_ = true;
    if (on == reduceMotion_) return;
    reduceMotion_ = on;
    emit reduceMotionChanged();
    refresh();
}

void VeltoAssistantIcon::setPalette(VeltoPalette* palette) {
    if (palette == palette_) return;
    palette_ = palette;
    emit paletteChanged();
    update();
}

bool VeltoAssistantIcon::running() const { return isVisible() && windowVisible_; }

void VeltoAssistantIcon::refresh() {
    if (!isComponentComplete()) return;
    AssistantIconAnimator::Inputs in;
    in.state = static_cast<AssistantIconState>(state_);
    in.level = level_;
    in.running = running();
    in.reduced = reduceMotion_;
    const double t = now();
    animator_.setHost(window() != nullptr, width(), height(), t);
    animator_.update(in, t);
    syncTimers();
    update();
}

void VeltoAssistantIcon::syncTimers() {
    if (animator_.ticking() != tickTimer_.isActive()) {
        if (animator_.ticking()) tickTimer_.start();
        else tickTimer_.stop();
    }
    if (animator_.writingAnimating() != frameTimer_.isActive()) {
        if (animator_.writingAnimating()) frameTimer_.start();
        else frameTimer_.stop();
    }
    const bool r = running();
    if (r != lastRunning_ || animator_.ticking() != lastTicking_ || animator_.writingAnimating() != lastWriting_) {
        lastRunning_ = r;
        lastTicking_ = animator_.ticking();
        lastWriting_ = animator_.writingAnimating();
        emit animationChanged();
    }
}

void VeltoAssistantIcon::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        watch_.setWindow(value.window);
        refresh();
    } else if (change == ItemVisibleHasChanged) {
        refresh();
    }
}

void VeltoAssistantIcon::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) refresh();
}

QVariantList VeltoAssistantIcon::shownStroke(int stroke) const {
    QVariantList out;
    if (stroke < 0 || stroke > 2) return out;
    const IconFigure f = animator_.figure(now());
    for (double v : f[stroke]) out << v;
    return out;
}

double VeltoAssistantIcon::shownOpacity(int stroke) const {
    if (stroke < 0 || stroke > 2) return 0;
    return animator_.strokeOpacity(animator_.figure(now()), stroke);
}

QVariantList VeltoAssistantIcon::stillStroke(int state, int stroke, double level) const {
    QVariantList out;
    if (state < 0 || state > 4 || stroke < 0 || stroke > 2) return out;
    const IconFigure f = AssistantIconMotion::shape(static_cast<AssistantIconState>(state), true, 0, level);
    for (double v : f[stroke]) out << v;
    return out;
}

QSGNode* VeltoAssistantIcon::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const IconLayout layout = assistantIconLayout(width(), height());
    StrokeVertices vertices;
    if (layout.unit > 0) {
        const VeltoPalette* pal = palette_ ? palette_.data() : VeltoTheme::shared().current();
        const double dpr = window() ? window()->effectiveDevicePixelRatio() : 2.0;
        // (The main thread waits while the scene is synchronised.)
        shown_ = animator_.figure(now());
        appendAssistantIconStrokes(vertices, animator_, shown_, layout, pal->ink(), 1.0 / dpr);
    }
    return strokeNodeFor(window(), old, vertices);
}

}  // namespace velto::ui::kit
