#pragma once
// What lies behind one rounded corner of a card, drawn again over the card's content outside the
// corner's curve: a flat backdrop and the soft shadow a rounded piece of the card casts on it.
// Painted antialiased into an image of the item's pixels when its size or look changes and shown
// as one textured quad, so every renderer draws it and a page moving under it redraws nothing.
#include <QColor>
#include <QImage>
#include "ui/kit/LookItem.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::kit {

struct CornerBackdropLook {
    int corner = 0;  // 0 top left, 1 top right, 2 bottom left, 3 bottom right
    qreal radius = 0;
    qreal piece = 0;  // the side of the card's piece whose shadow falls around the corner
    QColor backdrop = QColor(0, 0, 0, 0);
    QColor shadowColor = QColor(0, 0, 0, 0);
    qreal shadowBlur = 0;
    qreal shadowOffsetY = 0;
    bool operator==(const CornerBackdropLook&) const = default;
};

// The corner of `look` over `size` item units at `scale` pixels per unit (premultiplied ARGB,
// its device pixel ratio `scale`): clear inside the piece's rounded outline.
QImage cornerBackdropImage(const CornerBackdropLook& look, QSizeF size, qreal scale);

class VeltoCornerBackdrop : public VeltoLookItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int corner READ corner WRITE setCorner NOTIFY lookChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(qreal piece READ piece WRITE setPiece NOTIFY lookChanged)
    Q_PROPERTY(QColor backdrop READ backdrop WRITE setBackdrop NOTIFY lookChanged)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor NOTIFY lookChanged)
    Q_PROPERTY(qreal shadowBlur READ shadowBlur WRITE setShadowBlur NOTIFY lookChanged)
    Q_PROPERTY(qreal shadowOffsetY READ shadowOffsetY WRITE setShadowOffsetY NOTIFY lookChanged)

public:
    explicit VeltoCornerBackdrop(QQuickItem* parent = nullptr);
    int corner() const { return look_.corner; }
    void setCorner(int v) { set(look_.corner, v); }
    qreal radius() const { return look_.radius; }
    void setRadius(qreal v) { set(look_.radius, v); }
    qreal piece() const { return look_.piece; }
    void setPiece(qreal v) { set(look_.piece, v); }
    QColor backdrop() const { return look_.backdrop; }
    void setBackdrop(const QColor& v) { set(look_.backdrop, v); }
    QColor shadowColor() const { return look_.shadowColor; }
    void setShadowColor(const QColor& v) { set(look_.shadowColor, v); }
    qreal shadowBlur() const { return look_.shadowBlur; }
    void setShadowBlur(qreal v) { set(look_.shadowBlur, v); }
    qreal shadowOffsetY() const { return look_.shadowOffsetY; }
    void setShadowOffsetY(qreal v) { set(look_.shadowOffsetY, v); }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:

    CornerBackdropLook look_;
};

}  // namespace velto::ui::kit
