#include "ui/kit/RoundedBox.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <algorithm>
#include <cmath>

namespace velto::ui::kit {

namespace {

// The outline of `box` inset by `inset`, each corner's radius cut to half the shorter side.
QPainterPath outlineOf(const QRectF& box, const RoundedBoxLook& look, qreal inset) {
    const QRectF r = box.adjusted(inset, inset, -inset, -inset);
    const qreal most = std::min(r.width(), r.height()) / 2;
    const auto cut = [&](qreal radius) { return std::clamp(radius - inset, qreal(0), std::max(qreal(0), most)); };
    const qreal tl = cut(look.topLeft), tr = cut(look.topRight), br = cut(look.bottomRight), bl = cut(look.bottomLeft);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    if (tr > 0) path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    if (br > 0) path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    if (bl > 0) path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    if (tl > 0) path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

}  // namespace

QImage roundedBoxImage(const RoundedBoxLook& look, QSizeF size, qreal scale) {
    QImage image = clearImageFor(size, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(QPointF(0, 0), size);
    if (look.fill.alpha() > 0) painter.fillPath(outlineOf(box, look, 0), look.fill);
    if (look.outlined && look.outline.alpha() > 0) {
        painter.setPen(QPen(look.outline, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(outlineOf(box, look, 0.5));
    }
    return image;
}

VeltoRoundedBox::VeltoRoundedBox(QQuickItem* parent) : VeltoLookItem(parent) {}

QSGNode* VeltoRoundedBox::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const bool drawn = look_.fill.alpha() > 0 || (look_.outlined && look_.outline.alpha() > 0);
    return imageOfOwnPixels(old, look_, drawn, [this](qreal scale) { return roundedBoxImage(look_, size(), scale); });
}

}  // namespace velto::ui::kit
