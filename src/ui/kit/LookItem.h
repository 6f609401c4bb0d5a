#pragma once
// The base of the kit's items whose picture depends only on their look (a few values) and their
// size: each asks for a frame when either changes, and draws its picture once per look.
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace velto::ui {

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
};

}  // namespace velto::ui
