#pragma once
// The field of ink dots behind the sign-in artwork (pattern circulating) and the permission
// screens (pattern permissionWaves). The dots are laid out when the size changes; a frame only
// sorts them into at most 19 levels and fills each level once in the ink colour at level / 32.
// It animates on the kit's marks' beat (12 frames a second), and only while reduce motion is off, its window can be
// seen and the application is active; a pause freezes the picture and resuming continues from it.
// Decorative: hidden from accessibility, takes no clicks.

#include "ui/kit/Marks.h"
#include "ui/kit/Theme.h"
#include "ui/kit/WindowVisibility.h"
#include "ui/signin/FlowingInk.h"

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>
#include <functional>

namespace velto::ui::signin {

// The dots' ellipses as triangles, made with the dots; a frame copies the triangles of each level.
class InkMesh {
public:
    struct Vertex {
        float x;
        float y;
    };
    static constexpr int segments = 8;
    static constexpr int verticesPerDot = (segments - 2) * 3;

    void build(const std::vector<InkDot>& dots);
    // Writes the triangles of the given dots to out (room for indices.size() × verticesPerDot).
    void copy(const std::vector<int>& indices, Vertex* out) const;
    int dotCount() const { return int(vertices_.size() / verticesPerDot); }
    // Paints one frame: sorts the dots into levels and, for each level 1…19, asks target for room
    // for its vertices (0 for a level without dots) and writes them there. Returns the fills, the
    // levels that have dots.
    int paint(InkFrame& frame, const std::vector<InkDot>& dots, double t, bool reduceMotion,
              const std::function<Vertex*(int level, int vertexCount)>& target) const;

private:
    std::vector<Vertex> vertices_;
};

class AuthFlowingInk : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Pattern pattern READ pattern WRITE setPattern NOTIFY patternChanged)
    Q_PROPERTY(velto::ui::kit::VeltoPalette* palette READ palette WRITE setPalette NOTIFY paletteChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY runningChanged)
    Q_PROPERTY(bool windowVisible READ windowVisible NOTIFY runningChanged)
    Q_PROPERTY(bool applicationActive READ applicationActive NOTIFY runningChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(double elapsed READ elapsed NOTIFY runningChanged)
    Q_PROPERTY(bool hasRunningSince READ hasRunningSince NOTIFY runningChanged)
    Q_PROPERTY(int dotCount READ dotCount NOTIFY dotsChanged)
    Q_PROPERTY(int frames READ frames NOTIFY painted)
    Q_PROPERTY(int frameRequests READ frameRequests NOTIFY painted)
    Q_PROPERTY(double frameTime READ frameTime NOTIFY painted)
    Q_PROPERTY(int lastFillCount READ lastFillCount NOTIFY painted)

public:
    enum Pattern { Circulating, PermissionWaves };
    Q_ENUM(Pattern)

    explicit AuthFlowingInk(QQuickItem* parent = nullptr);

    Pattern pattern() const { return pattern_; }
    void setPattern(Pattern pattern);
    kit::VeltoPalette* palette() const { return palette_; }
    void setPalette(kit::VeltoPalette* palette);

    bool reduceMotion() const;
    bool windowVisible() const { return windowVisible_; }
    bool applicationActive() const;
    bool running() const { return running_; }
    double elapsed() const { return clock_.elapsed(); }
    bool hasRunningSince() const { return clock_.runningSince().has_value(); }
    // The animation time now (what the next frame shows).
    Q_INVOKABLE double currentTime() const { return clock_.time(now()); }

    int dotCount() const { return int(dots_.size()); }
    const std::vector<InkDot>& dots() const { return dots_; }
    int frames() const { return frames_; }
    int frameRequests() const { return frameRequests_; }
    double frameTime() const { return frameTime_; }
    int lastFillCount() const { return lastFillCount_; }

    // Seconds on a monotonic clock; tests replace it (an empty function restores the real one).
    static void setClockForTesting(std::function<double()> clock);
    // Stands in for the application's state (tests on a desktop without a window manager).
    static void setApplicationActiveForTesting(std::optional<bool> active);

signals:
    void patternChanged();
    void paletteChanged();
    void runningChanged();
    void dotsChanged();
    void painted();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    static double now();
    void relayout();
    void updateRunning();
    void tick();

    Pattern pattern_ = Circulating;
    QPointer<kit::VeltoPalette> palette_;
    bool ownPalette_ = false;
    kit::WindowVisibilityWatch watch_;
    bool windowVisible_ = false;
    bool running_ = false;
    InkClock clock_;
    kit::MarkBeat timer_;
    std::vector<InkDot> dots_;
    InkMesh mesh_;
    bool meshDirty_ = true;
    InkFrame frame_;
    int frames_ = 0;
    int frameRequests_ = 0;
    double frameTime_ = 0;
    int lastFillCount_ = 0;
};

}  // namespace velto::ui::signin
