#include "ui/kit/MarkRules.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velto::ui::kit {

bool listeningDotAnimating(bool active, bool reduceMotion, bool visible, bool windowVisible, bool applicationActive) {
    if (!active) return false;
    if (reduceMotion) return false;
    if (!visible) return false;
    if (!windowVisible) return false;
    return applicationActive;
}

bool auroraRunning(AuroraPlacement placement, bool reduceMotion, bool visible, bool windowVisible,
                   bool applicationActive) {
    if (reduceMotion || !visible || !windowVisible) return false;
    return placement == AuroraPlacement::composer || applicationActive;
}

bool listeningLineRunning(bool active, bool reduceMotion) { return active && !reduceMotion; }

double markClockSeconds() {
    // 978307200: 2001-01-01T00:00:00Z in Unix seconds.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 978307200.0;
}

ListeningDotLook listeningDotLook(bool animating, double t) {
    if (!animating) return {0, 0.7};
    const double p = (std::sin(t * std::numbers::pi / 1.2) + 1) / 2;
    return {0.12 + 0.12 * p, 0.7 + 0.5 * p};
}

std::vector<ListeningLineStroke> listeningLineStrokes(double width, double height, double t, bool active,
                                                      bool reduceMotion, double level) {
    struct Params {
        double opacity, width, k, s, m, phi;
    };
    static constexpr Params resting{1.0, 1.8, 3.1, 2.4, 1.0, 0.0};
    static constexpr Params speaking[3] = {
        {0.2, 1.05, 4.4, -1.8, 0.58, 1.7}, {0.45, 1.35, 3.6, 2.0, 0.8, 0.75}, {1.0, 1.8, 3.1, 2.4, 1.0, 0.0}};

    const double T = (active && !reduceMotion) ? t : 0.0;
    double A = 0;
    if (active) {
        const double l = std::isnan(level) ? 0.0 : std::min(std::max(level, 0.0), 1.0);
        A = std::sqrt(l);
    }
    std::vector<Params> set;
    if (active && !reduceMotion && A > 0.005) set.assign(std::begin(speaking), std::end(speaking));
    else set.push_back(resting);

    std::vector<ListeningLineStroke> out;
    out.reserve(set.size());
    for (const Params& p : set) {
        ListeningLineStroke stroke;
        stroke.opacity = p.opacity;
        stroke.width = p.width;
        for (int j = 0; j <= 48; ++j) {
            const double x = width * j / 48.0;
            const double u = j / 48.0;
            const double e = std::pow(std::max(1 - 2 * std::abs(u - 0.5), 0.0), 1.3);
            const double theta = u * std::numbers::pi;
            const double y = height / 2 - 7.5 * p.m * A * e *
                                              (std::sin(p.phi + T * p.s + p.k * theta) +
                                               0.25 * std::sin(p.phi + 6.2 * theta - 1.5 * T));
            stroke.points[j] = {x, y};
        }
        out.push_back(stroke);
    }
    return out;
}

AuroraVariant auroraVariant(bool composer, bool active) {
    if (composer) return active ? AuroraVariant{4, 20, 0.22, 0.04, 6, true} : AuroraVariant{4, 16, 0.13, 0.025, 6, true};
    return active ? AuroraVariant{2, 14, 0.24, 0.03, 7, false} : AuroraVariant{2, 11, 0.14, 0.03, 7, false};
}

AuroraPose auroraKeyframe(const AuroraVariant& v, double height, int k) {
    const double theta = 2 * std::numbers::pi * k / 60.0;
    AuroraPose pose;
    pose.opacity = v.opacity + v.amplitude * std::sin(theta);
    if (v.drift) {
        pose.scaleY = 1 + 10 * std::sin(theta) / std::max(height + 8, 1.0);
        pose.translateX = 10 * std::sin(theta);
        pose.translateY = 2 * std::cos(theta);
    }
    return pose;
}

AuroraPose auroraPoseAt(const AuroraVariant& v, double height, double phase) {
    double p = std::isfinite(phase) ? std::fmod(phase, 60.0) : 0.0;
    if (p < 0) p += 60;
    const int k = std::min(static_cast<int>(p), 59);
    const double f = p - k;
    const AuroraPose a = auroraKeyframe(v, height, k);
    const AuroraPose b = auroraKeyframe(v, height, k + 1);
    auto mix = [f](double x, double y) { return x + f * (y - x); };
    return {mix(a.opacity, b.opacity), mix(a.scaleY, b.scaleY), mix(a.translateX, b.translateX),
            mix(a.translateY, b.translateY)};
}

double auroraPoseChange(const AuroraVariant& v, double height, const AuroraPose& a, const AuroraPose& b) {
    const double sigma = std::max(0.75 * v.blurRadius, 0.5);
    const double slope = std::max(a.opacity, b.opacity) / (sigma * std::sqrt(2 * std::numbers::pi));
    const double halfHeight = std::max(height, 0.0) / 2 + v.outset;
    const double moved = std::max({std::abs(a.translateX - b.translateX), std::abs(a.translateY - b.translateY),
                                   std::abs(a.scaleY - b.scaleY) * halfHeight});
    return 255 * (std::abs(a.opacity - b.opacity) + slope * moved);
}

double dotTextureOpacity(double x, double width) { return 0.13 * std::pow(x / std::max(width, 1.0), 2.4); }

std::vector<TextureDot> dotTextureDots(double width, double height) {
    std::vector<TextureDot> dots;
    if (!(width > 5) || !(height > 5)) return dots;
    for (double x = 5; x < width; x += 8) {
        const double opacity = dotTextureOpacity(x, width);
        for (double y = 5; y < height; y += 8) dots.push_back({x, y, opacity});
    }
    return dots;
}

}  // namespace velto::ui::kit
