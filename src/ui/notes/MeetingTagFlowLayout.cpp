#include "ui/notes/MeetingTagFlowLayout.h"

#include <algorithm>
#include <limits>

namespace velto::notes {

FlowArrangement arrangeFlow(const std::vector<FlowMeasure>& items, double maxWidth, double spacing) {
    FlowArrangement out;
    double x = 0, y = 0, lineHeight = 0, right = 0;
    for (const auto& measure : items) {
        const double width = std::min(maxWidth, measure(std::nullopt).width());
        const QSizeF size = measure(width);
        if (x > 0 && x + size.width() > maxWidth) {
            y += lineHeight + spacing;
            x = 0;
            lineHeight = 0;
        }
        out.origins.emplace_back(x, y);
        out.sizes.push_back(size);
        right = std::max(right, x + size.width());
        x += size.width() + spacing;
        lineHeight = std::max(lineHeight, size.height());
    }
    out.total = items.empty() ? QSizeF(0, 0) : QSizeF(right, y + lineHeight);
    return out;
}

MeetingTagFlowLayout::MeetingTagFlowLayout(QQuickItem* parent) : QQuickItem(parent) {}

void MeetingTagFlowLayout::setSpacing(qreal spacing) {
    if (qFuzzyCompare(spacing_, spacing)) return;
    spacing_ = spacing;
    emit spacingChanged();
    polish();
}

void MeetingTagFlowLayout::watch(QQuickItem* child) {
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
}

void MeetingTagFlowLayout::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildAddedChange && data.item) watch(data.item);
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange) polish();
    QQuickItem::itemChange(change, data);
}

void MeetingTagFlowLayout::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width()) polish();
}

void MeetingTagFlowLayout::updatePolish() {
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
    for (size_t i = 0; i < shown.size(); ++i) {
        shown[i]->setPosition(arranged.origins[i]);
        shown[i]->setSize(arranged.sizes[i]);
    }
    setImplicitSize(arranged.total.width(), arranged.total.height());
}

}  // namespace velto::notes
