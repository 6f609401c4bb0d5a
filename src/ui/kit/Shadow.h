#pragma once
// The soft shadow of a rounded rectangle, as the kit's tooltip bubble and meeting cards cast it:
// a colour, a blur radius and a vertical offset under a shape of the item's own size and corner.
// The blur is drawn once per corner, radius and colour into a small image (kept for the process)
// that the scene graph stretches as a nine-patch to any size, so a shadow costs one textured quad
// and nothing per frame; moving, fading or scaling it redraws nothing.
#include <QColor>
#include <QImage>
#include <QPointF>
#include "ui/kit/LookItem.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::kit {

// The pre-rendered shadow of a rounded rectangle and the inset at which the scene graph may
// stretch it: the image's middle row and column are the shadow under the shape's flat inside.
struct ShadowImage {
    QImage image;  // premultiplied ARGB
    int border = 0;  // the nine-patch inset on every side that stretches, in pixels
    int spread = 0;  // how far the shadow reaches beyond the shape, in pixels
    // Which sides are drawn at the shape's own length (nothing stretches along them).
    bool exactWidth = false, exactHeight = false;
};

// `blurRadius` as the platform's shadow radius: a Gaussian of standard deviation radius / 2. A
// shape too short along a side for a flat middle (a capsule: its corners meet) is drawn at its
// own length along it: `exact` gives those lengths (0 for a side that stretches).
ShadowImage shadowImage(qreal cornerRadius, qreal blurRadius, const QColor& color, QSize exact = {});
// The shortest side of a shape of this corner and blur whose shadow stretches along it.
int shortestStretchedSide(qreal cornerRadius, qreal blurRadius);

class VeltoShadow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal blurRadius READ blurRadius WRITE setBlurRadius NOTIFY shapeChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY shapeChanged)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY shapeChanged)

public:
    explicit VeltoShadow(QQuickItem* parent = nullptr);
    qreal cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(qreal radius);
    qreal blurRadius() const { return blurRadius_; }
    void setBlurRadius(qreal radius);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    qreal offsetY() const { return offsetY_; }
    void setOffsetY(qreal offset);

signals:
    void shapeChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void changed();

    qreal cornerRadius_ = 0;
    qreal blurRadius_ = 0;
    QColor color_ = QColor(0, 0, 0, 0);
    qreal offsetY_ = 0;
};

// A glow: a rounded shape, filled with a three-stop linear gradient, blurred with a Gaussian as
// the graphical effects' GaussianBlur blurs (taps a pixel apart out to `radius`, weighted by a
// normal curve of `deviation`, the image's edges clear). `size` is the whole image, the shape
// inset by `margin` on every side; the gradient runs from `start` to `end`, given as fractions
// of the shape's width and height. Lengths are in pixels of the image.
struct GlowLook {
    QSize size;
    qreal margin = 0;
    qreal cornerRadius = 0;
    qreal radius = 0;
    qreal deviation = 0;
    QColor startColor, middleColor, endColor;
    QPointF start, end;
    bool operator==(const GlowLook&) const = default;
};
QImage glowImage(const GlowLook& look);  // premultiplied ARGB

// A glow drawn once per look into an image that the scene graph shows as one textured quad:
// breathing it (its opacity and transform) redraws nothing, and it needs no shader of its own.
class VeltoGlow : public VeltoLookItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY lookChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY lookChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    Q_PROPERTY(qreal deviation READ deviation WRITE setDeviation NOTIFY lookChanged)
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY lookChanged)
    Q_PROPERTY(QColor middleColor READ middleColor WRITE setMiddleColor NOTIFY lookChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY lookChanged)
    Q_PROPERTY(QPointF start READ start WRITE setStart NOTIFY lookChanged)
    Q_PROPERTY(QPointF end READ end WRITE setEnd NOTIFY lookChanged)

public:
    explicit VeltoGlow(QQuickItem* parent = nullptr);
    qreal margin() const { return look_.margin; }
    void setMargin(qreal v) { set(look_.margin, v); }
    qreal cornerRadius() const { return look_.cornerRadius; }
    void setCornerRadius(qreal v) { set(look_.cornerRadius, v); }
    qreal radius() const { return look_.radius; }
    void setRadius(qreal v) { set(look_.radius, v); }
    qreal deviation() const { return look_.deviation; }
    void setDeviation(qreal v) { set(look_.deviation, v); }
    QColor startColor() const { return look_.startColor; }
    void setStartColor(const QColor& v) { set(look_.startColor, v); }
    QColor middleColor() const { return look_.middleColor; }
    void setMiddleColor(const QColor& v) { set(look_.middleColor, v); }
    QColor endColor() const { return look_.endColor; }
    void setEndColor(const QColor& v) { set(look_.endColor, v); }
    QPointF start() const { return look_.start; }
    void setStart(const QPointF& v) { set(look_.start, v); }
    QPointF end() const { return look_.end; }
    void setEnd(const QPointF& v) { set(look_.end, v); }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:

    GlowLook look_;  // in the item's own units; scaled to the window's pixels when drawn
};

// The glow of a rectangle with rounded-off corners as the kit's raised surfaces cast it: the
// colour fades out `glowRadius` beyond the item's edges, the fade running across
// (1 - spread)² · glowRadius + 2 · cornerRadius from the glow's outer edge, eased on both axes
// (a smooth step along each, their product) and squared. Drawn once per look into a small image
// that the scene graph stretches to any size, like VeltoShadow: no shader, nothing per frame.
struct RectangularGlowLook {
    qreal glowRadius = 0;
    qreal spread = 0;
    qreal cornerRadius = 0;
    QColor color;
    bool operator==(const RectangularGlowLook&) const = default;
};
// The glow of a `size` item in pixels (`size` already scaled): the image covers the item grown
// by `reach` pixels on every side; sides of at least `stretchFrom` pixels come as a stretchable
// image whose middle row or column is the flat inside, of `border` pixels on each side of it.
struct RectangularGlowImage {
    QImage image;  // premultiplied ARGB
    qreal reach = 0;
    int border = 0;
    bool exactWidth = false, exactHeight = false;
};
RectangularGlowImage rectangularGlowImage(const RectangularGlowLook& look, QSizeF size);

class VeltoRectangularGlow : public VeltoLookItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal glowRadius READ glowRadius WRITE setGlowRadius NOTIFY lookChanged)
    Q_PROPERTY(qreal spread READ spread WRITE setSpread NOTIFY lookChanged)
    Q_PROPERTY(qreal cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY lookChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)

public:
    explicit VeltoRectangularGlow(QQuickItem* parent = nullptr);
    qreal glowRadius() const { return look_.glowRadius; }
    void setGlowRadius(qreal v) { set(look_.glowRadius, v); }
    qreal spread() const { return look_.spread; }
    void setSpread(qreal v) { set(look_.spread, v); }
    qreal cornerRadius() const { return look_.cornerRadius; }
    void setCornerRadius(qreal v) { set(look_.cornerRadius, v); }
    QColor color() const { return look_.color; }
    void setColor(const QColor& v) { set(look_.color, v); }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:

    RectangularGlowLook look_;
};

}  // namespace velto::ui::kit
