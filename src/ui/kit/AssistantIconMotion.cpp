#include "ui/kit/AssistantIconMotion.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace velto::ui::kit {
namespace {

constexpr double pi = std::numbers::pi;
std::atomic<std::uint64_t> evaluations{0};

double clamp01(double x) { return std::min(std::max(x, 0.0), 1.0); }
double smooth(double x) {
    const double y = clamp01(x);
    return y * y * (3 - 2 * y);
}
double window(double p, double a, double b, double c, double d) {
    return smooth((p - a) / (b - a)) * (1 - smooth((p - c) / (d - c)));
}

// The five samples t = 0, 0.25 … 1 of the quadratic Bézier from a to c through control b.
void quad(IconStroke& s, IconPoint a, IconPoint b, IconPoint c, double opacity) {
    for (int i = 0; i < 5; ++i) {
        const double t = i / 4.0;
        const double u = 1 - t;
        s[2 * i] = u * u * a.x + 2 * t * u * b.x + t * t * c.x;
        s[2 * i + 1] = u * u * a.y + 2 * t * u * b.y + t * t * c.y;
    }
    s[10] = opacity;
}

IconFigure idle(double tau) {
    IconFigure f{};
    double b[3];
    for (int k = 0; k < 3; ++k) b[k] = 0.45 * std::sin(1.2 * tau - 0.8 * k);
    quad(f[0], {7.2, 18.6 + b[0]}, {8.8, 19.1 + b[0]}, {10.4, 18.8 + b[0]}, 1);
    quad(f[1], {16.4, 19.2 + b[1]}, {18, 19.6 + b[1]}, {19.6, 19.2 + b[1]}, 1);
    quad(f[2], {25.6, 18.8 + b[2]}, {27.2, 19.1 + b[2]}, {28.8, 18.6 + b[2]}, 1);
    return f;
}

IconFigure listening(bool still, double tau, double level) {
    const double e = std::isfinite(level) ? std::sqrt(clamp01(level)) : 0.0;
    IconFigure f{};
    if (still) {
        quad(f[0], {4, 18}, {18, 18 - 8 * e}, {32, 18}, 0.24);
        quad(f[1], {4, 18}, {18, 18 + 8 * e}, {32, 18}, 0.5);
        quad(f[2], {4, 18}, {18, 18}, {32, 18}, 1);
        return f;
    }
    const double w = 5.2 * tau;
    const double a = 1.1 * w;
    const double b = 1.05 * w;
    const double xs[3][5] = {{4, 11.2, 17.8, 24.5, 32}, {4, 10.8, 17.2, 24.2, 32}, {4, 10.5, 16.8, 23.6, 32}};
    const double ys[3][5] = {
        {18 + 0.8 * e * std::sin(a + 1.8), 18 - 3.8 * e * std::sin(a + 0.9), 18 - 8.2 * e * std::sin(a),
         18 + 5.4 * e * std::sin(a - 0.9), 18 + 0.8 * e * std::sin(a - 1.8)},
        {18 + e * std::sin(w + 0.9), 18 - 4.5 * e * std::sin(w + 0.4), 18 - 6.8 * e * std::sin(w - 0.5),
         18 + 7.2 * e * std::sin(w - 1.2), 18 + e * std::sin(w - 2)},
        {18 + 1.1 * e * std::sin(w), 18 - 3.8 * e * std::cos(0.95 * w), 18 + 9.6 * e * std::sin(b + 0.3),
         18 - 6.4 * e * std::sin(b + 0.1), 18 - 1.2 * e * std::cos(w)},
    };
    const double opacity[3] = {0.24, 0.5, 1};
    for (int s = 0; s < 3; ++s) {
        for (int i = 0; i < 5; ++i) {
            f[s][2 * i] = xs[s][i];
            f[s][2 * i + 1] = ys[s][i];
        }
        f[s][10] = opacity[s];
    }
    return f;
}

IconFigure thinking(double tau) {
    const double p = std::fmod(tau, 4.2) / 4.2;
    const double m1 = window(p, 0.42, 0.56, 0.74, 0.86);
    const double m2 = window(p, 0.18, 0.28, 0.8, 0.9);
    const double K = std::sin(2 * pi * p - 1.4);
    IconFigure f{};
    for (int k = 0; k < 3; ++k) {
        const double beta = 2 * pi * k / 3;
        IconStroke dot{};
        const double phi = 3.8 * tau + beta;
        const IconPoint c{18 + 8.6 * std::sin(phi), 18.2 + 3.2 * std::cos(2 * phi)};
        quad(dot, {c.x - 0.45 * std::cos(phi), c.y + 0.35 * std::sin(2 * phi)}, {c.x, c.y - 0.15},
             {c.x + 0.45 * std::cos(phi), c.y - 0.35 * std::sin(2 * phi)}, 0.82 + 0.18 * std::sin(phi));

        IconStroke arc{};
        const double w = (1 - m1) * std::sin(8 * tau + 2.1 * k) * 1.75 * 0.45;
        const double theta0 = 2.6 * tau + 2.1 * m1 + 1.4 * K + beta;
        const double sigma = 0.03 + 1.42 * m1;
        for (int i = 0; i < 5; ++i) {
            const double s = -0.5 + 0.25 * i;
            const double theta = theta0 + sigma * s;
            const double r = 7.6 - 1.35 * m1 + w + 0.85 * m1 * (1 - 4 * s * s);
            arc[2 * i] = 18 + r * std::cos(theta);
            arc[2 * i + 1] = 18.2 + w + r * std::sin(theta);
        }
        arc[10] = 0.85 + 0.15 * std::sin(4.5 * tau + 2.1 * k);
        for (int v = 0; v < 11; ++v) f[k][v] = dot[v] + m2 * (arc[v] - dot[v]);
    }
    return f;
}

IconFigure writing(double tau) {
    const double L[3] = {19.5, 14.5, 17.5};
    const double U[3] = {-1, 0.82, -0.92};
    IconFigure f{};
    for (int k = 0; k < 3; ++k) {
        const double x = tau / writingCycleSeconds + k / 3.0;
        const double fr = x - std::floor(x);
        const double g = window(fr, 0.18, 0.5, 0.82, 0.96);
        const double x0 = 7.5 + 1.5 * (1 - smooth(fr / 0.18));
        const double x2 = x0 + 0.08 + L[k] * g;
        const double y = 26.5 - 17 * fr + 0.8 * (1 - g) * std::sin(5 * pi * fr);
        const double h = 0.85 * U[k] * g;
        quad(f[k], {x0, y}, {(x0 + x2) / 2, y + h}, {x2, y - 0.2 * h}, window(fr, 0.04, 0.16, 0.82, 0.94));
    }
    return f;
}

IconFigure flat() {
    IconFigure f{};
    for (auto& s : f) quad(s, {4, 18}, {18, 18}, {32, 18}, 1);
    return f;
}

}  // namespace

AssistantIconMotion::AssistantIconMotion(AssistantIconState state, double t)
    : strokes(shape(state, false, t, 0)), time(t) {}

IconFigure AssistantIconMotion::shape(AssistantIconState state, bool still, double t, double level) {
    evaluations.fetch_add(1, std::memory_order_relaxed);
    const double tau = still ? 0.0 : t;
    switch (state) {
    case AssistantIconState::idle: return idle(tau);
    case AssistantIconState::listening: return listening(still, tau, level);
    case AssistantIconState::thinking: return thinking(tau);
    case AssistantIconState::writing: return writing(tau);
    case AssistantIconState::notListening: return flat();
    }
    return flat();
}

void AssistantIconMotion::snap(AssistantIconState state, double level) {
    strokes = shape(state, true, 0, level);
    velocity = {};
}

double AssistantIconMotion::clampedStep(double dt) {
    return (std::isfinite(dt) && dt >= 0) ? std::min(dt, 0.05) : 0.0;
}

int AssistantIconMotion::substeps(double dt) {
    const double step = clampedStep(dt);
    return std::max(1, static_cast<int>(std::ceil(120 * step - 1e-9)));
}

void AssistantIconMotion::advance(AssistantIconState state, double dt, double level) {
    const double step = clampedStep(dt);
    const int n = substeps(dt);
    const double h = step / n;
    for (int i = 0; i < n; ++i) {
        time += h;
        const IconFigure goal = shape(state, false, time, level);
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 11; ++k) {
                double& v = velocity[j][k];
                v += h * (300 * (goal[j][k] - strokes[j][k]) - 25 * v);
                strokes[j][k] += h * v;
            }
    }
}

std::uint64_t AssistantIconMotion::figureEvaluations() { return evaluations.load(std::memory_order_relaxed); }

IconStrokePath assistantStrokePath(const IconStroke& s, IconPoint origin, double unit) {
    IconPoint p[5];
    for (int i = 0; i < 5; ++i) p[i] = {origin.x + unit * s[2 * i], origin.y + unit * s[2 * i + 1]};
    auto tangent = [&](int i) {
        const IconPoint& before = p[std::max(i - 1, 0)];
        const IconPoint& after = p[std::min(i + 1, 4)];
        return IconPoint{after.x - before.x, after.y - before.y};
    };
    constexpr double k = assistantStrokeTension;
    IconStrokePath path;
    path.start = p[0];
    for (int i = 0; i < 4; ++i) {
        const IconPoint t0 = tangent(i);
        const IconPoint t1 = tangent(i + 1);
        path.segments[i] = {{p[i].x + k * t0.x, p[i].y + k * t0.y},
                            {p[i + 1].x - k * t1.x, p[i + 1].y - k * t1.y},
                            p[i + 1]};
    }
    return path;
}

double assistantStrokeOpacity(double value, AssistantIconState state) {
    const double floor = state == AssistantIconState::writing ? 0.0 : 0.12;
    return std::min(1.0, std::max(value, floor));
}

const std::array<IconFigure, writingFrameCount>& assistantWritingFrames() {
    static const auto frames = [] {
        std::array<IconFigure, writingFrameCount> f{};
        for (int j = 0; j < writingFrameCount; ++j)
            f[j] = AssistantIconMotion::shape(AssistantIconState::writing, false,
                                              writingCycleSeconds * j / (writingFrameCount - 1), 0);
        return f;
    }();
    return frames;
}

IconFigure assistantWritingPose(double elapsed) {
    const auto& frames = assistantWritingFrames();
    double phase = std::fmod(std::isfinite(elapsed) ? elapsed : 0.0, writingCycleSeconds);
    if (phase < 0) phase += writingCycleSeconds;
    const double position = phase / writingCycleSeconds * (writingFrameCount - 1);
    const int j = std::min(static_cast<int>(position), writingFrameCount - 2);
    const double t = position - j;
    IconFigure out{};
    for (int s = 0; s < 3; ++s)
        for (int v = 0; v < 11; ++v) out[s][v] = frames[j][s][v] + t * (frames[j + 1][s][v] - frames[j][s][v]);
    return out;
}

}  // namespace velto::ui::kit
