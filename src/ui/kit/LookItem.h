#pragma once
// The base of the kit's items whose picture depends only on their look (a few values) and their
// size: each asks for a frame when either changes, and draws its picture once per look.
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGNode>
#include <QSGTexture>
#include <QtQml/qqmlregistration.h>
#include <algorithm>
#include <cmath>

namespace velto::ui::kit {

// A clear image of `size` item units at `scale` pixels per unit (at least one pixel each way), its
// device pixel ratio `scale`, to paint an item's picture on.
inline QImage clearImageFor(QSizeF size, qreal scale) {
    const QSize pixels(std::max(1, int(std::ceil(size.width() * scale))), std::max(1, int(std::ceil(size.height() * scale))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    return image;
}

class VeltoLookItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit VeltoLookItem(QQuickItem* parent = nullptr) : QQuickItem(parent) { setFlag(ItemHasContents); }

signals:
    void lookChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override {
        QQuickItem::geometryChange(newGeometry, oldGeometry);
        if (newGeometry.size() != oldGeometry.size()) update();
    }
    template <typename T>
    void set(T& field, const T& value) {
        if (field == value) return;
        field = value;
        emit lookChanged();
        update();
    }

    // The node of a picture that is one image of the item's own pixels: `draw(scale)` makes it
    // when the look or the pixel size changes; nothing at all while `drawn` is false.
    template <typename Look, typename Draw>
    QSGNode* imageOfOwnPixels(QSGNode* old, const Look& look, bool drawn, Draw draw) {
        struct Node final : QSGNode {
            QSGImageNode* image = nullptr;
            Look look;
            QSize pixels;
        };
        auto* node = static_cast<Node*>(old);
        if (!drawn || width() <= 0 || height() <= 0 || !window()) {
            delete node;
            return nullptr;
        }
        if (!node) {
            node = new Node;
            node->image = window()->createImageNode();
            node->image->setOwnsTexture(true);
            node->image->setFiltering(QSGTexture::Linear);
            node->appendChildNode(node->image);
        }
        const qreal scale = window()->effectiveDevicePixelRatio();
        const QSize pixels(int(std::ceil(width() * scale)), int(std::ceil(height() * scale)));
        if (!node->image->texture() || !(node->look == look) || node->pixels != pixels) {
            node->image->setTexture(window()->createTextureFromImage(draw(scale)));
            node->look = look;
            node->pixels = pixels;
        }
        node->image->setRect(QRectF(0, 0, pixels.width() / scale, pixels.height() / scale));
        return node;
    }
};

}  // namespace velto::ui::kit
