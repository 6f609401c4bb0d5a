#pragma once
// A rectangle with its own radius at each corner, filled, with an optional 1-pt outline just
// inside its edge: drawn antialiased into an image of the item's pixels when its size or look
// changes, shown as one textured quad. (A shape of the scene graph would need a multisampled
// layer of its own to smooth its edges, several times the memory of the image.)
#include <QColor>
#include <QImage>
#include "ui/kit/LookItem.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace velto::ui::kit {

struct RoundedBoxLook {
    qreal topLeft = 0, topRight = 0, bottomRight = 0, bottomLeft = 0;
    QColor fill = QColor(0, 0, 0, 0);
    QColor outline = QColor(0, 0, 0, 0);
    bool outlined = false;
    bool operator==(const RoundedBoxLook&) const = default;
};

// The box of `look` over `size` item units at `scale` pixels per unit (premultiplied ARGB, its
// device pixel ratio `scale`). Radii beyond half the shorter side are cut to it.
QImage roundedBoxImage(const RoundedBoxLook& look, QSizeF size, qreal scale);

class VeltoRoundedBox : public VeltoLookItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal topLeft READ topLeft WRITE setTopLeft NOTIFY lookChanged)
    Q_PROPERTY(qreal topRight READ topRight WRITE setTopRight NOTIFY lookChanged)
    Q_PROPERTY(qreal bottomRight READ bottomRight WRITE setBottomRight NOTIFY lookChanged)
    Q_PROPERTY(qreal bottomLeft READ bottomLeft WRITE setBottomLeft NOTIFY lookChanged)
    Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY lookChanged)
    Q_PROPERTY(QColor outline READ outline WRITE setOutline NOTIFY lookChanged)
    Q_PROPERTY(bool outlined READ outlined WRITE setOutlined NOTIFY lookChanged)

public:
    explicit VeltoRoundedBox(QQuickItem* parent = nullptr);
    qreal topLeft() const { return look_.topLeft; }
    void setTopLeft(qreal v) { set(look_.topLeft, v); }
    qreal topRight() const { return look_.topRight; }
    void setTopRight(qreal v) { set(look_.topRight, v); }
    qreal bottomRight() const { return look_.bottomRight; }
    void setBottomRight(qreal v) { set(look_.bottomRight, v); }
    qreal bottomLeft() const { return look_.bottomLeft; }
    void setBottomLeft(qreal v) { set(look_.bottomLeft, v); }
    QColor fill() const { return look_.fill; }
    void setFill(const QColor& v) { set(look_.fill, v); }
    QColor outline() const { return look_.outline; }
    void setOutline(const QColor& v) { set(look_.outline, v); }
    bool outlined() const { return look_.outlined; }
    void setOutlined(bool v) { set(look_.outlined, v); }

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:

    RoundedBoxLook look_;
};

}  // namespace velto::ui::kit
