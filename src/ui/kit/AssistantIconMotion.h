#pragma once
// The assistant icon's figures and the spring between them: plain values, no Qt.
//
// Every stroke is 11 numbers: x0, y0 … x4, y4 (five points in a 36 × 36 design square whose
// centre is (18, 18), y downwards) and the stroke's opacity. The icon draws three strokes.

#include <array>
#include <cstdint>

namespace velto::ui::kit {

enum class AssistantIconState { idle, listening, thinking, writing, notListening };

inline constexpr std::array<AssistantIconState, 5> allAssistantIconStates = {
    AssistantIconState::idle, AssistantIconState::listening, AssistantIconState::thinking,
    AssistantIconState::writing, AssistantIconState::notListening};

using IconStroke = std::array<double, 11>;
using IconFigure = std::array<IconStroke, 3>;

struct IconPoint {
    double x = 0;
    double y = 0;
};

// A stroke's path: a start point and four cubic segments (control, control, end).
struct IconCubic {
    IconPoint c1, c2, end;
};
struct IconStrokePath {
    IconPoint start;
    std::array<IconCubic, 4> segments;
};

// The length of one writing cycle and the frames that are precomputed for it.
inline constexpr double writingCycleSeconds = 2.7;
inline constexpr int writingFrameCount = 163;
// How long a change to the flat line may keep the spring running.
inline constexpr double notListeningSettleSeconds = 0.65;

struct AssistantIconMotion {
    IconFigure strokes{};
    IconFigure velocity{};
    double time = 0;

    // The animated figure of the state at that time with level 0, at rest.
    AssistantIconMotion(AssistantIconState state = AssistantIconState::idle, double time = 0);

    // The figure of a state; `still` gives the figure shown under reduce motion (time 0, and in
    // listening the still arcs). Levels are clamped to 0…1; a level that is not finite is 0.
    static IconFigure shape(AssistantIconState state, bool still, double time, double level);
    static IconFigure target(AssistantIconState state, bool still, double time, double level) {
        return shape(state, still, time, level);
    }

    // The still figure of the state with that level, at rest; `time` stays.
    void snap(AssistantIconState state, double level);
    // Springs the strokes toward the animated figure of the state over dt seconds (cut to 0.05 s;
    // a negative or non-finite step is 0), in ⌈120·dt⌉ substeps (at least 1, at most 6).
    void advance(AssistantIconState state, double dt, double level);

    // How many substeps advance takes for that step.
    static int substeps(double dt);
    // The step advance uses for dt.
    static double clampedStep(double dt);

    // How many figures have been evaluated in this process (shape calls).
    static std::uint64_t figureEvaluations();
};

// The stroke's path with every design point mapped to origin + unit·P: four cubic segments through
// the five points with tangents P(i+1) − P(i−1) scaled by 0.52/3 (the ends repeat P0 and P4).
IconStrokePath assistantStrokePath(const IconStroke& stroke, IconPoint origin, double unit);
inline constexpr double assistantStrokeTension = 0.52 / 3.0;

// The opacity a stroke is drawn with: its value, at least 0.12 except in writing, at most 1.
double assistantStrokeOpacity(double value, AssistantIconState state);

// The 163 writing frames, frame j at 2.7·j/162 s with level 0 (the last equals the first).
const std::array<IconFigure, writingFrameCount>& assistantWritingFrames();
// The writing figure `elapsed` seconds into its loop, interpolated from the frames (no figure is
// evaluated).
IconFigure assistantWritingPose(double elapsed);

}  // namespace velto::ui::kit
