#pragma once
// The assistant icon: three round-capped strokes that show what the assistant is doing.
//
// AssistantIconAnimator holds the icon's motion rules apart from any window or clock, so that
// tests and benchmarks drive it with their own times. VeltoAssistantIcon is the item that screens
// place: it feeds the animator its state, the window's visibility and the time, steps the spring
// on the marks' beat (12 times a second) or plays the writing frames on it, and draws the strokes
// with its own scene-graph geometry. A step that leaves the figure as it was drawn (a silent
// listening line, a spring at rest) asks for no frame.

#include "ui/kit/AssistantIconMotion.h"
#include "ui/kit/Marks.h"
#include "ui/kit/StrokeGeometry.h"
#include "ui/kit/Theme.h"
#include "ui/kit/WindowVisibility.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

#include <optional>

namespace velto::ui::kit {



class AssistantIconAnimator {
public:
    struct Inputs {
        AssistantIconState state = AssistantIconState::idle;
        double level = 0;
        bool running = false;  // on screen and its window can be seen
        bool reduced = false;  // reduce motion
    };

    // A new state, level or gate (the item's every update).
    void update(const Inputs& inputs, double now);
    // The host's window or size changed.
    void setHost(bool inWindow, double width, double height, double now);
    // One beat of the 30 Hz timer.
    void tick(double now);

    // Whether the spring timer should run, and whether the writing frames play.
    bool ticking() const { return ticking_; }
    bool writingAnimating() const { return writingStarted_.has_value(); }
    AssistantIconState state() const { return inputs_.state; }
    const AssistantIconMotion& motion() const { return motion_; }
    // The figure to draw now: the writing frames while they play, the motion's strokes otherwise.
    IconFigure figure(double now) const;
    // A stroke's drawn opacity: its value with the floor of the state (none in writing).
    double strokeOpacity(const IconFigure& figure, int stroke) const;

private:
    void updateAnimation(double now);
    void startWriting(double now);
    void stopWriting() { writingStarted_.reset(); }

    Inputs inputs_;
    AssistantIconMotion motion_{AssistantIconState::idle, 0};
    bool initialized_ = false;
    bool inWindow_ = false;
    double width_ = 0;
    double height_ = 0;
    bool ticking_ = false;
    double lastTick_ = 0;
    double settleUntil_ = 0;
    std::optional<double> writingStarted_;
    double writingWidth_ = 0;
    double writingHeight_ = 0;
};

// The design square of 36 units, centred in the item and as large as its shorter side allows.
struct IconLayout {
    double unit = 0;
    double originX = 0;
    double originY = 0;
};
IconLayout assistantIconLayout(double width, double height);

// The three strokes of a figure as triangles: each stroke's path through its points, 3.4 units
// wide, in the ink at its drawn opacity.
void appendAssistantIconStrokes(StrokeVertices& out, const AssistantIconAnimator& animator, const IconFigure& figure,
                                const IconLayout& layout, const QColor& ink, double feather);

// Whether a figure differs visibly from the one drawn, for an icon whose design unit spans
// `devicePixelsPerUnit` pixels: a point moved by more than iconStepPixels, or an opacity changed by
// more than iconStepOpacity. The idle dots bob by a third of a pixel; drawing each step of that on every
// beat would draw a frame that looks the same. A scale of 0 counts any change at all.
inline constexpr double iconStepPixels = 0.125;
inline constexpr double iconStepOpacity = 0.01;
bool assistantIconStepShows(const IconFigure& drawn, const IconFigure& next, double devicePixelsPerUnit);

// `state` is the icon's figure (VeltoAssistantIcon.Idle …); it takes the place of an item's own
// state name, so an icon has no `states` of its own.
class VeltoAssistantIcon : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    // Follows AccessibilitySettings.reduceMotion until set.
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // The palette whose ink draws the strokes; the theme's current one when none.
    Q_PROPERTY(velto::ui::kit::VeltoPalette* palette READ palette WRITE setPalette NOTIFY paletteChanged)
    Q_PROPERTY(bool windowVisible READ windowVisible NOTIFY animationChanged)
    Q_PROPERTY(bool running READ running NOTIFY animationChanged)
    Q_PROPERTY(bool ticking READ ticking NOTIFY animationChanged)
    Q_PROPERTY(bool writingAnimating READ writingAnimating NOTIFY animationChanged)

public:
    enum State { Idle, Listening, Thinking, Writing, NotListening };
    Q_ENUM(State)

    explicit VeltoAssistantIcon(QQuickItem* parent = nullptr);

    State state() const { return state_; }
    void setState(State state);
    double level() const { return level_; }
    void setLevel(double level);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);
    VeltoPalette* palette() const { return palette_; }
    void setPalette(VeltoPalette* palette);
    bool windowVisible() const { return windowVisible_; }
    bool running() const;
    bool ticking() const { return animator_.ticking(); }
    bool writingAnimating() const { return animator_.writingAnimating(); }

    // What is drawn now: the 11 values of a stroke, and its opacity after the floor.
    Q_INVOKABLE QVariantList shownStroke(int stroke) const;
    Q_INVOKABLE double shownOpacity(int stroke) const;
    // The still figure of a state (shown under reduce motion).
    Q_INVOKABLE QVariantList stillStroke(int state, int stroke, double level) const;

signals:
    void stateChanged();
    void levelChanged();
    void reduceMotionChanged();
    void paletteChanged();
    void animationChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void componentComplete() override;

private:
    double now() const { return double(clock_.nsecsElapsed()) / 1e9; }
    void refresh();
    void syncTimers();

    State state_ = Idle;
    double level_ = 0;
    bool reduceMotion_ = false;
    bool reduceMotionSet_ = false;
    QPointer<VeltoPalette> palette_;
    bool windowVisible_ = true;
    AssistantIconAnimator animator_;
    WindowVisibilityWatch watch_;
    double devicePixelsPerUnit() const;
    MarkBeat tickTimer_;
    MarkBeat frameTimer_;
    QElapsedTimer clock_;
    IconFigure shown_{};
    bool lastRunning_ = false;
    bool lastTicking_ = false;
    bool lastWriting_ = false;
};

}  // namespace velto::ui::kit
