#include "ui/live/LivePanelGeometry.h"

#include <algorithm>

namespace velto::ui::live::geometry {

namespace {
QRect inset(const QRect& r) { return r.adjusted(screenInset, screenInset, -screenInset, -screenInset); }
double middleX(const QRect& r) { return r.x() + r.width() / 2.0; }
double middleY(const QRect& r) { return r.y() + r.height() / 2.0; }
int capsuleCenterFromTop(bool tooltipBelow) { return (tooltipBelow ? nearRoom : farRoom) + capsuleHeight / 2; }
}  // namespace

QSize compactSize(const QRect& visibleFrame) {
    const QRect r = inset(visibleFrame);
    return {std::max(0, std::min(r.width(), contentWidth)), std::max(0, std::min(r.height(), contentHeight))};
}

QPoint cornerOrigin(const QRect& visibleFrame, const QSize& size, PanelCorner corner) {
    const QRect r = inset(visibleFrame);
    const int x = isLeft(corner) ? r.x() : r.x() + r.width() - size.width();
    const int y = isTop(corner) ? r.y() : r.y() + r.height() - size.height();
    return {x, y};
}

QPointF capsuleCenter(const QRect& frame, bool tooltipBelow) {
    return {frame.x() + frame.width() / 2.0, double(frame.y() + capsuleCenterFromTop(tooltipBelow))};
}

QPoint windowOriginForCapsule(const QPointF& center, const QSize& windowSize, bool tooltipBelow) {
    return {qRound(center.x() - windowSize.width() / 2.0), qRound(center.y() - capsuleCenterFromTop(tooltipBelow))};
}

QRectF capsuleCenterBounds(const QRect& visibleFrame) {
    const double dx = std::min(visibleFrame.width() / 2.0, capsuleWidth / 2.0);
    const double dy = std::min(visibleFrame.height() / 2.0, capsuleHeight / 2.0);
    return QRectF(visibleFrame.x() + dx, visibleFrame.y() + dy, visibleFrame.width() - 2 * dx,
                  visibleFrame.height() - 2 * dy);
}

QPointF clampInto(const QPointF& point, const QRectF& bounds) {
    auto clamp = [](double v, double low, double high) { return std::min(std::max(v, low), high); };
    return {clamp(point.x(), bounds.left(), bounds.right()), clamp(point.y(), bounds.top(), bounds.bottom())};
}

bool isUpperHalf(const QPointF& center, const QRect& visibleFrame) { return center.y() <= middleY(visibleFrame); }

PanelCorner cornerAt(const QPointF& center, const QRect& visibleFrame) {
    const bool top = isUpperHalf(center, visibleFrame);
    const bool left = center.x() < middleX(visibleFrame);
    if (top) return left ? PanelCorner::topLeft : PanelCorner::topRight;
    return left ? PanelCorner::bottomLeft : PanelCorner::bottomRight;
}

const ScreenArea* screenAt(const std::vector<ScreenArea>& screens, const QPointF& point, const ScreenArea* fallback) {
    for (const auto& screen : screens)
        if (QRectF(screen.frame).contains(point)) return &screen;
    return fallback;
}

QPointF draggedCenter(const QPointF& startCenter, const QPointF& pointerOrigin, const QPointF& pointer,
                      const QRect& visibleFrame) {
    return clampInto(startCenter + (pointer - pointerOrigin), capsuleCenterBounds(visibleFrame));
}

}  // namespace velto::ui::live::geometry
