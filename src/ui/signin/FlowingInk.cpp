#include "ui/signin/FlowingInk.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto::ui::signin {
namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double smooth(double v) { return v * v * (3 - 2 * v); }

template <typename Strength>
void lay(std::vector<InkDot>& out, double width, double height, double firstRow, Strength strength) {
    constexpr double half = ink::dotSize / 2;
    for (double y = firstRow; y < height; y += ink::pitch) {
        for (double x = 4; x < width; x += ink::pitch) {
            const auto [s, phase] = strength(x, y);
            if (s > ink::minStrength) out.push_back({QRectF(x - half, y - half, ink::dotSize, ink::dotSize), phase, s});
        }
    }
}

}  // namespace

const std::array<StudioIcon, 5> studioIcons = {{
    {"transcript", 0.50, 0.10},
    {"notes", 0.87, 0.37},
    {"ask", 0.73, 0.84},
    {"folders", 0.27, 0.84},
    {"voice", 0.13, 0.37},
}};

std::vector<InkDot> inkDots(InkPattern pattern, QSizeF size) {
    const double W = size.width();
    const double H = size.height();
    std::vector<InkDot> dots;
    if (pattern == InkPattern::circulating) {
        const double R = std::min(0.52 * W, 0.37 * H);
        if (R <= 0 || H <= 94) return dots;
        const double cx = 0.43 * W;
        const double cy = 0.58 * H;
        lay(dots, W, H, 94, [&](double x, double y) {
            const double dx = (x - cx) / R;
            const double dy = (y - cy) / R;
            const double u = 0.94 * dx + 0.25 * dy;
            const double v = 0.94 * dy - 0.25 * dx;
            const double theta = std::atan2(v, u);
            const double r = std::hypot(u, v);
            const double rho = 0.91 + 0.13 * std::cos(3 * theta + 0.4) + 0.07 * std::sin(2 * theta);
            const double w = 0.25 + 0.1 * (0.5 + 0.5 * std::sin(2 * theta - 0.7));
            const double e = clamp01((std::abs(r - rho) / w - 0.65) / 0.6);
            const double f = clamp01((y - 94) / 51);
            return std::pair{(1 - smooth(e)) * smooth(f), 2 * theta + 2.2 * (r - rho)};
        });
    } else {
        if (W <= 0 || H <= 4) return dots;
        lay(dots, W, H, 4, [&](double x, double y) {
            const double v = y / H;
            const double a = std::numbers::pi * x / W;
            const double c1 = 0.16 + 0.11 * std::sin(2 * a - 0.6);
            const double c2 = 0.5 + 0.14 * std::cos(2 * a + 0.4);
            const double c3 = 0.85 + 0.1 * std::sin(3 * a + 0.7);
            const double g1 = 1 - smooth(clamp01((std::abs(v - c1) - 0.025) * 8));
            const double g2 = 1 - smooth(clamp01((std::abs(v - c2) - 0.025) / 0.135));
            const double g3 = 1 - smooth(clamp01((std::abs(v - c3) - 0.025) * 8));
            return std::pair{std::max({0.8 * g1, g2, 0.8 * g3}), 4 * a - 2 * v};
        });
    }
    return dots;
}

double inkBrightness(double phase, double t, bool reduceMotion) {
    if (reduceMotion) return ink::reducedBrightness;
    const double s = clamp01((0.5 + 0.5 * std::sin(phase - 0.92 * t) - 0.16) / 0.62);
    return smooth(s);
}

int inkLevel(double strength, double brightness) {
    const int level = int(strength * brightness * ink::levelScale);
    if (level > 18) return 19;
    return std::max(level, 0);
}

bool inkRunning(bool reduceMotion, bool windowVisible, bool applicationActive) {
    return !reduceMotion && windowVisible && applicationActive;
}

void InkClock::setRunning(bool running, double now) {
    if (running) {
        if (!runningSince_) runningSince_ = now;
    } else if (runningSince_) {
        elapsed_ += now - *runningSince_;
        runningSince_.reset();
    }
}

void InkFrame::build(const std::vector<InkDot>& dots, double t, bool reduceMotion) {
    for (auto& l : levels_) l.clear();
    const int n = int(dots.size());
    for (int i = 0; i < n; ++i) {
        const int level = inkLevel(dots[size_t(i)].strength, inkBrightness(dots[size_t(i)].phase, t, reduceMotion));
        if (level >= 1) levels_[size_t(level)].push_back(i);
    }
}

int InkFrame::fillCount() const {
    int n = 0;
    for (int l = 1; l < ink::levels; ++l) n += levels_[size_t(l)].empty() ? 0 : 1;
    return n;
}

int InkFrame::drawnDots() const {
    int n = 0;
    for (int l = 1; l < ink::levels; ++l) n += int(levels_[size_t(l)].size());
    return n;
}

StudioLayout StudioLayout::forSize(QSizeF size) {
    StudioLayout s;
    s.side = std::max(0.0, std::min({size.width(), size.height() - 64, 465.0}));
    s.icon = std::min(s.side * 0.26, 116.0);
    return s;
}

}  // namespace velto::ui::signin
