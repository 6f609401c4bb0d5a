#pragma once
// The rules of the kit's animated and decorative marks, as plain functions: when each one moves,
// what the listening line and the dot draw at a moment, the aurora's variants and breathing
// keyframes, and the dot texture's grid. The items of the kit only apply them.

#include <array>
#include <vector>

namespace velto::ui::kit {

// ---- When marks move -----------------------------------------------------------------------

enum class AuroraPlacement { capture, composer };

// The listening dot breathes only while active, reduce motion off, on screen, its window can be
// seen and the application is active (the first false one decides).
bool listeningDotAnimating(bool active, bool reduceMotion, bool visible, bool windowVisible, bool applicationActive);
// The aurora breathes unless reduce motion is on, while on screen and its window can be seen; the
// capture glow also needs the application to be active. Whether the control is active plays no part.
bool auroraRunning(AuroraPlacement placement, bool reduceMotion, bool visible, bool windowVisible,
                   bool applicationActive);
// The listening line's timeline runs while active and reduce motion is off.
bool listeningLineRunning(bool active, bool reduceMotion);

// Seconds since 1 January 2001 UTC on the wall clock: the phase every dot and line shares.
double markClockSeconds();
// Redraws of the moving marks (dot, line, glow, assistant icon, ink): 12 a second, all on one
// beat, so that the marks of a window move in the same frames. Without a graphics card every frame
// is the whole window drawn in software; slow ambient motion looks the same at this rate.
inline constexpr int markRedrawIntervalMs = 83;

// ---- Listening dot --------------------------------------------------------------------------

struct ListeningDotLook {
    double haloOpacity = 0;  // times the dot's colour
    double haloScale = 0.7;  // of the 8-pt halo
};
// The halo at wall-clock time t (seconds since 2001): p = (sin(t·π/1.2) + 1)/2 while animating.
ListeningDotLook listeningDotLook(bool animating, double t);

// ---- Listening line -------------------------------------------------------------------------

struct LinePoint {
    double x = 0;
    double y = 0;
};
struct ListeningLineStroke {
    double opacity = 1;
    double width = 1.8;
    std::array<LinePoint, 49> points{};
};
// The strokes drawn in a W × H canvas at wall-clock time t: one resting stroke when inactive,
// reduced or nearly silent (√level ≤ 0.005), the three speaking strokes otherwise. Levels are
// clamped to 0…1; below 0 or not a number counts as 0.
std::vector<ListeningLineStroke> listeningLineStrokes(double width, double height, double t, bool active,
                                                      bool reduceMotion, double level);

// ---- Aurora ---------------------------------------------------------------------------------

struct AuroraVariant {
    double outset = 0;
    int blurRadius = 0;
    double opacity = 0;
    double amplitude = 0;
    double periodSeconds = 0;
    bool drift = false;
};
AuroraVariant auroraVariant(bool composer, bool active);

// The breathing loop: 61 keyframes k = 0 … 60 spaced evenly over the period, linear in between.
inline constexpr int auroraKeyframeCount = 61;
struct AuroraPose {
    double opacity = 0;
    double scaleY = 1;      // about the glow's centre
    double translateX = 0;  // after the scale
    double translateY = 0;
};
// The keyframe k of a variant for a view of height h.
AuroraPose auroraKeyframe(const AuroraVariant& variant, double height, int k);
// The pose at a phase 0 … 60 along the loop, interpolated linearly between keyframes.
AuroraPose auroraPoseAt(const AuroraVariant& variant, double height, double phase);
// How much the glow's look differs between two poses, as the most that one pixel of its soft edge
// changes, in levels of an 8-bit channel at full contrast: the change of opacity, plus the edge's
// slope (the opacity over σ·√(2π), σ = 0.75 × the blur radius) times the farthest the edge moved
// (drift, or the vertical scale at the glow's top and bottom edges).
double auroraPoseChange(const AuroraVariant& variant, double height, const AuroraPose& a, const AuroraPose& b);
// A breathing glow draws its next pose once it differs by this much from the one drawn: under the
// control only a faint halo of the glow shows, where such a step changes a pixel by two levels or so.
inline constexpr double auroraStepLevels = 5;

// ---- Dot texture ----------------------------------------------------------------------------

struct TextureDot {
    double x = 0;  // top-left of its 1.4-pt square
    double y = 0;
    double opacity = 0;  // times the ink colour
};
inline constexpr double textureDotSize = 1.4;
// Columns and rows from 5 pt at an 8-pt pitch inside W × H; opacity 0.13 · (x / max(W, 1))^2.4.
std::vector<TextureDot> dotTextureDots(double width, double height);
double dotTextureOpacity(double x, double width);

}  // namespace velto::ui::kit
