#pragma once
// The items behind the kit's listening, activity and aurora marks and the dot texture. Their
// rules live in MarkRules.h; these apply them to the scene.

#include "ui/kit/MarkRules.h"
#include "ui/kit/Theme.h"
#include "ui/kit/WindowVisibility.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

namespace velto::ui::kit {

// A timer that beats with every other one: all of them time out together, on one shared timer of
// markRedrawIntervalMs that runs while any of them is started. Marks that move by it redraw in
// the same frames, and a window with several moving marks draws 12 frames a second, not the sum.
//
// Slow ambient marks (a glow at rest, the idle icon) change by less than can be seen on most
// beats; they draw a step only once it shows. A mark that asks for a frame on a beat says so
// (frameOnBeat); once every started beat has timed out, those that hold a smaller change get
// `catchUp` and may show it in that same frame, so their steps cost no frames of their own (a
// large mark in a window painted in software does not: there it would cost the frame its area).
class MarkBeat : public QObject {
    Q_OBJECT

public:
    explicit MarkBeat(QObject* parent = nullptr) : QObject(parent) {}
    ~MarkBeat() override { stop(); }
    void start();
    void stop();
    bool isActive() const { return active_; }
    // Started beats of the process.
    static int started();
    // A mark asks for a frame in the beat that times out now (called from a timeout handler).
    static void frameOnBeat();

signals:
    void timeout();
    // After the timeouts of a beat in which some mark asked for a frame.
    void catchUp();

private:
    bool active_ = false;
};

// A once-a-second beat for the texts that count seconds (the elapsed times of a recording). All
// started ones tick in the same turn, a second apart; while the marks' beat runs they tick on the
// first mark beat after their second is up (at most one mark beat late), before the marks catch
// up, so that a new text is drawn in a frame that the marks draw anyway.
class SecondBeat : public QObject {
    Q_OBJECT

public:
    explicit SecondBeat(QObject* parent = nullptr) : QObject(parent) {}
    ~SecondBeat() override { stop(); }
    void start();
    void stop();
    bool isActive() const { return active_; }

signals:
    void timeout();

private:
    bool active_ = false;
};

// Runs its function once for any number of requests: while the marks beat, on their next beat
// (before the marks catch up, so that the change is drawn in the frame they draw), otherwise at
// once. For views fed faster than they need to redraw, like the lines of a live transcript.
class OnMarkBeat : public QObject {
    Q_OBJECT

public:
    explicit OnMarkBeat(std::function<void()> run, QObject* parent = nullptr);
    ~OnMarkBeat() override;
    void request();
    bool pending() const { return pending_; }
    // Runs a pending request now.
    void flush();

private:
    std::function<void()> run_;
    bool pending_ = false;
};

// The gates for QML: VeltoMarks.dotAnimating(active, reduceMotion, visible, windowVisible, appActive) …
class VeltoMarks : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit VeltoMarks(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE static bool dotAnimating(bool active, bool reduceMotion, bool visible, bool windowVisible,
                                         bool applicationActive) {
        return listeningDotAnimating(active, reduceMotion, visible, windowVisible, applicationActive);
    }
    Q_INVOKABLE static bool auroraRunning(bool composer, bool reduceMotion, bool visible, bool windowVisible,
                                          bool applicationActive) {
        return velto::ui::kit::auroraRunning(composer ? AuroraPlacement::composer : AuroraPlacement::capture, reduceMotion,
                                        visible, windowVisible, applicationActive);
    }
    Q_INVOKABLE static bool lineRunning(bool active, bool reduceMotion) {
        return listeningLineRunning(active, reduceMotion);
    }
    Q_INVOKABLE static double dotHaloOpacity(bool animating, double t) { return listeningDotLook(animating, t).haloOpacity; }
    Q_INVOKABLE static double dotHaloScale(bool animating, double t) { return listeningDotLook(animating, t).haloScale; }
};

// The shared wall clock of the dot and the line: `seconds` (since 1 January 2001) moves at most 24
// times a second while `running`, and stands still otherwise.
class VeltoMarkClock : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(double seconds READ seconds NOTIFY secondsChanged)
    Q_PROPERTY(int beats READ beats NOTIFY secondsChanged)

public:
    explicit VeltoMarkClock(QObject* parent = nullptr);
    bool running() const { return timer_.isActive(); }
    void setRunning(bool on);
    double seconds() const { return seconds_; }
    int beats() const { return beats_; }

signals:
    void runningChanged();
    void secondsChanged();

private:
    void beat();
    MarkBeat timer_;
    double seconds_ = 0;
    int beats_ = 0;
};

// A horizontal line that ripples with the input level. It recomputes its strokes on each beat
// while it runs (and, while it does not, on a new level, at most once a beat); strokes equal to
// those drawn ask for no frame.
class AnimatedListeningLine : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(double level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(velto::ui::kit::VeltoPalette* palette READ palette WRITE setPalette NOTIFY paletteChanged)
    Q_PROPERTY(bool running READ running NOTIFY drawn)
    Q_PROPERTY(int strokeCount READ strokeCount NOTIFY drawn)
    Q_PROPERTY(int redraws READ redraws NOTIFY drawn)

public:
    explicit AnimatedListeningLine(QQuickItem* parent = nullptr);
    bool active() const { return active_; }
    void setActive(bool on);
    double level() const { return level_; }
    void setLevel(double level);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on);
    VeltoPalette* palette() const { return palette_; }
    void setPalette(VeltoPalette* palette);
    bool running() const { return timer_.isActive(); }
    int strokeCount() const { return int(strokes_.size()); }
    int redraws() const { return redraws_; }
    // The widest swing of the drawn strokes from the centre line, in points.
    Q_INVOKABLE double swing() const;

signals:
    void activeChanged();
    void levelChanged();
    void reduceMotionChanged();
    void paletteChanged();
    void drawn();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    // Recomputes the strokes; `frameNow`: asks for the frame at once (else the next beat does).
    void redraw(bool frameNow = true);
    void requestFrame();
    bool active_ = false;
    double level_ = 0;
    bool reduceMotion_ = false;
    QPointer<VeltoPalette> palette_;
    MarkBeat timer_;
    QTimer lateFrame_;
    QElapsedTimer sinceFrame_;
    std::vector<ListeningLineStroke> strokes_;
    std::vector<ListeningLineStroke> drawn_;
    int redraws_ = 0;
};

// The glow behind a control: its variant, and whether a breathing loop exists. The glow itself is
// drawn by VeltoAurora.qml from these values; the loop moves `phase` from 0 to 60 over the period
// on the marks' beat, from 0 again whenever `breathGeneration` moves. `phase` is the pose drawn:
// it follows the loop in steps that can be seen (auroraStepLevels), and on every beat that draws
// a frame anyway where the window is drawn whole (not where it is painted in software).
class VeltoAuroraLayer : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY configured)
    Q_PROPERTY(bool composer READ composer WRITE setComposer NOTIFY configured)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY configured)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY configured)
    Q_PROPERTY(bool reducedTransparency READ reducedTransparency WRITE setReducedTransparency NOTIFY configured)
    Q_PROPERTY(bool glowVisible READ glowVisible NOTIFY configured)
    Q_PROPERTY(int blurRadius READ blurRadius NOTIFY configured)
    Q_PROPERTY(double baseOpacity READ baseOpacity NOTIFY configured)
    Q_PROPERTY(double amplitude READ amplitude NOTIFY configured)
    Q_PROPERTY(double periodSeconds READ periodSeconds NOTIFY configured)
    Q_PROPERTY(double outset READ outset NOTIFY configured)
    Q_PROPERTY(bool breathing READ breathing NOTIFY breathChanged)
    Q_PROPERTY(int breathGeneration READ breathGeneration NOTIFY breathChanged)
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY poseChanged)
    Q_PROPERTY(double poseOpacity READ poseOpacity NOTIFY poseChanged)
    Q_PROPERTY(double poseScaleY READ poseScaleY NOTIFY poseChanged)
    Q_PROPERTY(double poseTranslateX READ poseTranslateX NOTIFY poseChanged)
    Q_PROPERTY(double poseTranslateY READ poseTranslateY NOTIFY poseChanged)

public:
    explicit VeltoAuroraLayer(QQuickItem* parent = nullptr);

    bool active() const { return active_; }
    bool composer() const { return composer_; }
    double cornerRadius() const { return cornerRadius_; }
    bool running() const { return requestedRunning_; }
    bool reducedTransparency() const { return reducedTransparency_; }
    void setActive(bool on) { configure(on, composer_, cornerRadius_, requestedRunning_, reducedTransparency_); }
    void setComposer(bool on) { configure(active_, on, cornerRadius_, requestedRunning_, reducedTransparency_); }
    void setCornerRadius(double r) { configure(active_, composer_, r, requestedRunning_, reducedTransparency_); }
    void setRunning(bool on) { configure(active_, composer_, cornerRadius_, on, reducedTransparency_); }
    void setReducedTransparency(bool on) { configure(active_, composer_, cornerRadius_, requestedRunning_, on); }

    // One update with all five values, as a host applies them.
    Q_INVOKABLE void configure(bool active, bool composer, double cornerRadius, bool running, bool reducedTransparency);

    bool glowVisible() const { return !reducedTransparency_; }
    int blurRadius() const { return variant_.blurRadius; }
    double baseOpacity() const { return variant_.opacity; }
    double amplitude() const { return variant_.amplitude; }
    double periodSeconds() const { return variant_.periodSeconds; }
    double outset() const { return variant_.outset; }
    bool breathing() const { return breathing_; }
    int breathGeneration() const { return generation_; }
    double phase() const { return phase_; }
    void setPhase(double phase);
    double poseOpacity() const { return pose().opacity; }
    double poseScaleY() const { return pose().scaleY; }
    double poseTranslateX() const { return pose().translateX; }
    double poseTranslateY() const { return pose().translateY; }

signals:
    void configured();
    void breathChanged();
    void poseChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    AuroraPose pose() const;
    void startBreathing();
    void stopBreathing();

    bool active_ = false;
    bool composer_ = true;
    double cornerRadius_ = 0;
    bool requestedRunning_ = false;
    bool running_ = false;
    bool reducedTransparency_ = false;
    bool firstConfigure_ = true;
    AuroraVariant variant_ = auroraVariant(true, false);
    QSizeF lastSize_;
    bool breathing_ = false;
    int generation_ = 0;
    double phase_ = 0;      // drawn
    double loopPhase_ = 0;  // where the loop is
    MarkBeat beat_;
    QElapsedTimer breathClock_;
};

// A grid of fine dots that fades in from left to right; it takes no clicks. The dots of a
// column are drawn once into a texture one column wide that every column shows at its own
// opacity: a card-sized image of dots nearly all transparent would hold a megabyte or two.
class VeltoDotTexture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(velto::ui::kit::VeltoPalette* palette READ palette WRITE setPalette NOTIFY paletteChanged)
    Q_PROPERTY(int dotCount READ dotCount NOTIFY dotCountChanged)

public:
    explicit VeltoDotTexture(QQuickItem* parent = nullptr);
    VeltoPalette* palette() const { return palette_; }
    void setPalette(VeltoPalette* palette);
    int dotCount() const { return dotCount_; }
    // Opacity of the column at x for the item's width.
    Q_INVOKABLE double columnOpacity(double x) const { return dotTextureOpacity(x, width()); }

signals:
    void paletteChanged();
    void dotCountChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;

private:
    QPointer<VeltoPalette> palette_;
    int dotCount_ = 0;
};

}  // namespace velto::ui::kit
