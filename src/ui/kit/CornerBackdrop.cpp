#include "ui/kit/CornerBackdrop.h"

#include "ui/kit/Shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <algorithm>
#include <cmath>

namespace velto::ui::kit {

namespace {

// `image` stretched over `target` as a nine-patch: its `border` pixels at each edge drawn at
// their own size, the rest stretched.
void drawNinePatch(QPainter& painter, const QRectF& target, const QImage& image, int border) {
    const qreal w = image.width(), h = image.height(), b = border;
    const qreal xs[] = {0, b, w - b, w}, ys[] = {0, b, h - b, h};
    const qreal tx[] = {target.left(), target.left() + b, target.right() - b, target.right()};
    const qreal ty[] = {target.top(), target.top() + b, target.bottom() - b, target.bottom()};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const QRectF from(xs[column], ys[row], xs[column + 1] - xs[column], ys[row + 1] - ys[row]);
            const QRectF to(tx[column], ty[row], tx[column + 1] - tx[column], ty[row + 1] - ty[row]);
            if (from.isEmpty() || to.isEmpty()) continue;
            painter.drawImage(to, image, from);
        }
}

}  // namespace

QImage cornerBackdropImage(const CornerBackdropLook& look, QSizeF size, qreal scale) {
    QImage image = clearImageFor(size, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(QPointF(0, 0), size);
    painter.fillRect(box, look.backdrop);

    const bool right = look.corner % 2 == 1, bottom = look.corner >= 2;
    const QRectF piece(right ? size.width() - look.piece : 0, bottom ? size.height() - look.piece : 0, look.piece, look.piece);
    if (look.shadowColor.alpha() > 0 && look.piece > 0) {
        const int shortest = shortestStretchedSide(look.radius, look.shadowBlur);
        const int side = int(std::lround(look.piece));
        const QSize exact(side < shortest ? side : 0, side < shortest ? side : 0);
        const ShadowImage shadow = shadowImage(look.radius, look.shadowBlur, look.shadowColor, exact);
        const qreal s = shadow.spread;
        const QRectF bounds = piece.adjusted(-s, look.shadowOffsetY - s, s, look.shadowOffsetY + s);
        if (exact.isNull()) drawNinePatch(painter, bounds, shadow.image, shadow.border);
        else painter.drawImage(bounds, shadow.image);
    }

    QPainterPath inside;
    const qreal corner = std::min({look.radius, look.piece / 2});
    inside.addRoundedRect(piece, corner, corner);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.fillPath(inside, Qt::black);
    return image;
}

VeltoCornerBackdrop::VeltoCornerBackdrop(QQuickItem* parent) : VeltoLookItem(parent) {}

QSGNode* VeltoCornerBackdrop::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    return imageOfOwnPixels(old, look_, true, [this](qreal scale) { return cornerBackdropImage(look_, size(), scale); });
}

}  // namespace velto::ui::kit
