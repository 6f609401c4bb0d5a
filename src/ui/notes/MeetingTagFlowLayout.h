#pragma once
// The wrapping flow of the tags row: items left to right, a new line when an item does not fit
// after another, lines left-aligned, the items of a line top-aligned, `spacing` both between items
// and between lines. An item wider than the row is given the row's width and may overflow it.
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <functional>
#include <optional>
#include <vector>

namespace velto::notes {

struct FlowArrangement {
    std::vector<QPointF> origins;
    std::vector<QSizeF> sizes;
    QSizeF total;
};

// One item's size for a proposed width (none: its ideal size).
using FlowMeasure = std::function<QSizeF(std::optional<double> width)>;

// Places the items in order within `maxWidth`; without items the total is empty.
FlowArrangement arrangeFlow(const std::vector<FlowMeasure>& items, double maxWidth, double spacing);

class MeetingTagFlowLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)

public:
    explicit MeetingTagFlowLayout(QQuickItem* parent = nullptr);
    [[nodiscard]] qreal spacing() const { return spacing_; }
    void setSpacing(qreal spacing);

signals:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem* child);
    qreal spacing_ = 6;
};

}  // namespace velto::notes
