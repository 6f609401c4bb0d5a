#pragma once
// A wrapping flow of chips (the tags row, the Ask composer's and turns' attachment chips): items in
// order, each given its ideal width capped at the row's and measured at it; a new row when an item
// does not fit after another (an item first in its row never moves); rows flush with the leading
// edge, or each with the trailing edge by itself; the items of a row top-aligned; `spacing` both
// between items and between rows. An item wider than the row is given the row's width.
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <functional>
#include <optional>
#include <vector>

namespace velto::ui::kit {

struct FlowArrangement {
    std::vector<QPointF> origins;
    std::vector<QSizeF> sizes;
    std::vector<int> rows;          // each item's row
    std::vector<double> rowWidths;  // where each row's last item ends
    QSizeF total;
};

// One item's size for a proposed width (none: its ideal size).
using FlowMeasure = std::function<QSizeF(std::optional<double> width)>;

// Places the items in order within `maxWidth` (infinity: one row); without items the total is
// empty.
FlowArrangement arrangeFlow(const std::vector<FlowMeasure>& items, double maxWidth, double spacing);
// The x of an item in bounds of `boundsWidth`: its own x, or with `trailing` its row shifted so
// that the row ends at the bounds' trailing edge.
double flowX(const FlowArrangement& arranged, size_t item, double boundsWidth, bool trailing);

class ChipFlowLayout : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(VeltoChipFlow)
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
    Q_PROPERTY(bool trailing READ trailing WRITE setTrailing NOTIFY trailingChanged)

public:
    explicit ChipFlowLayout(QQuickItem* parent = nullptr);
    [[nodiscard]] qreal spacing() const { return spacing_; }
    void setSpacing(qreal spacing);
    [[nodiscard]] bool trailing() const { return trailing_; }
    void setTrailing(bool trailing);

signals:
    void spacingChanged();
    void trailingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem* child);
    qreal spacing_ = 6;
    bool trailing_ = false;
};

}  // namespace velto::ui::kit
