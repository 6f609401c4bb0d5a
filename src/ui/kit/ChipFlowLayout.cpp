#include "ui/kit/ChipFlowLayout.h"

#include <algorithm>
#include <limits>

namespace velto::ui::kit {

FlowArrangement arrangeFlow(const std::vector<FlowMeasure>& items, double maxWidth, double spacing) {
    FlowArrangement out;
    double x = 0, y = 0, rowHeight = 0, right = 0;
    out.rowWidths.push_back(0);
    for (const auto& measure : items) {
        const double width = std::min(maxWidth, measure(std::nullopt).width());
        const QSizeF size = measure(width);
        if (x > 0 && x + size.width() > maxWidth) {
            out.rowWidths.push_back(0);
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        out.origins.emplace_back(x, y);
        out.sizes.push_back(size);
        out.rows.push_back(static_cast<int>(out.rowWidths.size()) - 1);
        out.rowWidths.back() = x + size.width();
        right = std::max(right, x + size.width());
        rowHeight = std::max(rowHeight, size.height());
        x += size.width() + spacing;
    }
    out.total = items.empty() ? QSizeF(0, 0) : QSizeF(right, y + rowHeight);
    return out;
}

double flowX(const FlowArrangement& arranged, size_t item, double boundsWidth, bool trailing) {
    const double x = arranged.origins[item].x();
    if (!trailing) return x;
    return boundsWidth - arranged.rowWidths[static_cast<size_t>(arranged.rows[item])] + x;
}

ChipFlowLayout::ChipFlowLayout(QQuickItem* parent) : QQuickItem(parent) {}

void ChipFlowLayout::setSpacing(qreal spacing) {
    if (qFuzzyCompare(spacing_, spacing)) return;
    spacing_ = spacing;
    emit spacingChanged();
    polish();
}

void ChipFlowLayout::setTrailing(bool trailing) {
    if (trailing_ == trailing) return;
    trailing_ = trailing;
    emit trailingChanged();
    polish();
}

void ChipFlowLayout::watch(QQuickItem* child) {
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
}

void ChipFlowLayout::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildAddedChange && data.item) watch(data.item);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange) polish();
    QQuickItem::itemChange(change, data);
}

void ChipFlowLayout::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width()) polish();
}

void ChipFlowLayout::updatePolish() {
    // A Repeater is a child of the layout too, though it draws nothing: it takes no place.
    std::vector<QQuickItem*> shown;
    for (QQuickItem* child : childItems())
        if (child->isVisible() && !child->inherits("QQuickRepeater")) shown.push_back(child);
    std::vector<FlowMeasure> measures;
    for (QQuickItem* child : shown)
        measures.push_back([child](std::optional<double> width) {
            const double ideal = child->implicitWidth();
            return QSizeF(width ? std::min(*width, ideal) : ideal, child->implicitHeight());
        });
    const double maxWidth = width() > 0 ? width() : std::numeric_limits<double>::infinity();
    const FlowArrangement arranged = arrangeFlow(measures, maxWidth, spacing_);
    const double bounds = width() > 0 ? width() : arranged.total.width();
    for (size_t i = 0; i < shown.size(); ++i) {
        shown[i]->setPosition(QPointF(flowX(arranged, i, bounds, trailing_), arranged.origins[i].y()));
        shown[i]->setSize(arranged.sizes[i]);
    }
    setImplicitSize(arranged.total.width(), arranged.total.height());
}

}  // namespace velto::ui::kit
