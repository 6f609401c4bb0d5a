#pragma once
// The rules of the sign-in artwork: the ink field's two dot patterns, the brightness and level of
// a dot in a frame, the grouping of a frame's dots by level, the field's pause-aware clock, and the
// studio's measures. Pure: no item, no window.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <array>
#include <optional>
#include <vector>

namespace velto::ui::signin {

enum class InkPattern { circulating, permissionWaves };

struct InkDot {
    QRectF rect;        // the ellipse is inscribed in it
    double phase = 0;   // position in the brightness wave, radians
    double strength = 0;  // 0…1
};

namespace ink {
constexpr double pitch = 9;
constexpr double dotSize = 4.1;
constexpr double minStrength = 0.015;
constexpr int levels = 20;     // 0 (not drawn) … 19
constexpr double levelScale = 0.58 * 32;
constexpr double reducedBrightness = 0.7;
}  // namespace ink

// The dots of a pattern for a field of that size; made once per size.
std::vector<InkDot> inkDots(InkPattern pattern, QSizeF size);

// Brightness of a dot at time t (seconds): 0.7 under reduce motion, else the smoothstep of the wave.
double inkBrightness(double phase, double t, bool reduceMotion);
// The fill level 0…19 of a dot; 0 is not drawn, a level above 18 is 19.
int inkLevel(double strength, double brightness);
// The opacity of the ink at a level.
constexpr double inkLevelOpacity(int level) { return level / 32.0; }

bool inkRunning(bool reduceMotion, bool windowVisible, bool applicationActive);

// Animation time: accumulated over earlier running periods plus the current one, so that a pause
// freezes the picture and resuming continues from it.
class InkClock {
public:
    // now: seconds on a monotonic clock.
    void setRunning(bool running, double now);
    double time(double now) const { return elapsed_ + (runningSince_ ? now - *runningSince_ : 0); }
    double elapsed() const { return elapsed_; }
    std::optional<double> runningSince() const { return runningSince_; }

private:
    double elapsed_ = 0;
    std::optional<double> runningSince_;
};

// One frame's dots grouped by level: for each level, the indices of its dots, in dot order.
// Reused between frames so that a frame allocates nothing once warm.
class InkFrame {
public:
    void build(const std::vector<InkDot>& dots, double t, bool reduceMotion);
    const std::vector<int>& level(int l) const { return levels_[size_t(l)]; }
    // The levels 1…19 that have any dot: one fill each.
    int fillCount() const;
    int drawnDots() const;

private:
    std::array<std::vector<int>, ink::levels> levels_;
};

struct StudioLayout {
    double side = 0;
    double icon = 0;
    static StudioLayout forSize(QSizeF size);
};

// The studio's five icons: their names and their centres as fractions of the side.
struct StudioIcon {
    const char* name;
    double x;
    double y;
};
extern const std::array<StudioIcon, 5> studioIcons;

}  // namespace velto::ui::signin
