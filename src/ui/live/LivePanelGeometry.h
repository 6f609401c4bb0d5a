#pragma once
// The live panel's geometry as pure functions, in screen coordinates with y growing downwards.
// The panel's window is 412 × 608 (less on a small screen) and holds the 376 × 50 capsule 18
// from its top with 540 of transparent room below it (tooltips and surfaces open downwards), or
// 540 from its top with 18 below it (they open upwards).

#include "ui/live/LivePanelLayout.h"

#include <QPointF>
#include <QRect>
#include <QSize>
#include <vector>

namespace velto::ui::live::geometry {

constexpr int contentWidth = 412;
constexpr int contentHeight = 608;
constexpr int screenInset = 16;
constexpr int capsuleWidth = 376;
constexpr int capsuleHeight = 50;
constexpr int nearRoom = 18;
constexpr int farRoom = 540;

// One screen: its whole frame and the part that panels may use (no docks or bars).
struct ScreenArea {
    QRect frame;
    QRect visible;
    bool operator==(const ScreenArea&) const = default;
};

// The window's size: 412 × 608, or less where the visible frame inset by 16 is smaller.
[[nodiscard]] QSize compactSize(const QRect& visibleFrame);
// The window's top-left corner in a corner of the visible frame inset by 16.
[[nodiscard]] QPoint cornerOrigin(const QRect& visibleFrame, const QSize& size, PanelCorner corner);
// The capsule's centre for a window frame.
[[nodiscard]] QPointF capsuleCenter(const QRect& frame, bool tooltipBelow);
// The window's top-left corner that puts the capsule's centre at the point.
[[nodiscard]] QPoint windowOriginForCapsule(const QPointF& center, const QSize& windowSize, bool tooltipBelow);
// Where a dragged capsule's centre may go: the visible frame shrunk by half the capsule (at
// most half the frame) on each side.
[[nodiscard]] QRectF capsuleCenterBounds(const QRect& visibleFrame);
// The point moved into the bounds (raised to the lower edge first, then lowered to the upper).
[[nodiscard]] QPointF clampInto(const QPointF& point, const QRectF& bounds);
// The upper half (on the middle line included): tooltips and surfaces open downwards.
[[nodiscard]] bool isUpperHalf(const QPointF& center, const QRect& visibleFrame);
// The quarter of the visible frame the point is in (on the middle lines: top, and right).
[[nodiscard]] PanelCorner cornerAt(const QPointF& center, const QRect& visibleFrame);
// The first screen whose frame holds the point, else the fallback.
[[nodiscard]] const ScreenArea* screenAt(const std::vector<ScreenArea>& screens, const QPointF& point,
                                         const ScreenArea* fallback);

// A drag's new capsule centre: the centre at the drag's start moved as the pointer moved,
// kept inside the bounds of the visible frame.
[[nodiscard]] QPointF draggedCenter(const QPointF& startCenter, const QPointF& pointerOrigin, const QPointF& pointer,
                                    const QRect& visibleFrame);

}  // namespace velto::ui::live::geometry
