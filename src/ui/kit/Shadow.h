#pragma once
// The soft shadow of a rounded rectangle, as the kit's tooltip bubble and meeting cards cast it:
// a colour, a blur radius and a vertical offset under a shape of the item's own size and corner.
// The blur is drawn once per corner, radius and colour into a small image (kept for the process)
// that the scene graph stretches as a nine-patch to any size, so a shadow costs one textured quad
// and nothing per frame; moving, fading or scaling it redraws nothing.
#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace velto::ui {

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

}  // namespace velto::ui
