// The chip flow: rows, wrapping, the total size, and rows flush with the trailing edge.
#include "ui/kit/ChipFlowLayout.h"

#include <gtest/gtest.h>
#include <limits>

using namespace velto::ui::kit;

namespace {

FlowMeasure fixed(double w, double h) {
    return [w, h](std::optional<double> width) { return QSizeF(width ? std::min(*width, w) : w, h); };
}

const double open = std::numeric_limits<double>::infinity();

TEST(ChipFlow, ItemsWrapIntoTopAlignedRows) {
    struct Case {
        const char* label;
        std::vector<FlowMeasure> items;
        double maxWidth;
        std::vector<QPointF> origins;
        std::vector<QSizeF> sizes;
        QSizeF total;
        std::vector<int> rows;
    };
    const std::vector<Case> cases{
        {"none", {}, 100, {}, {}, {0, 0}, {}},
        {"open width is one row", {fixed(300, 28), fixed(200, 20), fixed(90, 28)}, open,
         {{0, 0}, {306, 0}, {512, 0}}, {{300, 28}, {200, 20}, {90, 28}}, {602, 28}, {0, 0, 0}},
        {"one row", {fixed(30, 28), fixed(40, 20)}, 100, {{0, 0}, {36, 0}}, {{30, 28}, {40, 20}}, {76, 28}, {0, 0}},
        {"exact fit stays", {fixed(47, 28), fixed(47, 28)}, 100, {{0, 0}, {53, 0}}, {{47, 28}, {47, 28}}, {100, 28}, {0, 0}},
        {"a point more wraps", {fixed(47, 28), fixed(48, 28)}, 100, {{0, 0}, {0, 34}}, {{47, 28}, {48, 28}}, {48, 62}, {0, 1}},
        {"the next does not fit", {fixed(60, 28), fixed(50, 20), fixed(30, 10)}, 100, {{0, 0}, {0, 34}, {56, 34}},
         {{60, 28}, {50, 20}, {30, 10}}, {86, 54}, {0, 1, 1}},
        {"wider than the row: proposed the width, and the next wraps", {fixed(30, 28), fixed(150, 28), fixed(20, 28)}, 100,
         {{0, 0}, {0, 34}, {0, 68}}, {{30, 28}, {100, 28}, {20, 28}}, {100, 96}, {0, 1, 2}},
        {"first in its row never moves", {fixed(150, 28), fixed(20, 28)}, 100, {{0, 0}, {0, 34}},
         {{100, 28}, {20, 28}}, {100, 62}, {0, 1}},
        {"no width: a row each", {fixed(30, 28), fixed(40, 28)}, 0, {{0, 0}, {0, 34}}, {{0, 28}, {0, 28}}, {0, 62}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto arranged = arrangeFlow(c.items, c.maxWidth, 6);
        EXPECT_EQ(arranged.origins, c.origins);
        EXPECT_EQ(arranged.sizes, c.sizes);
        EXPECT_EQ(arranged.total, c.total);
        EXPECT_EQ(arranged.rows, c.rows);
    }
}

TEST(ChipFlow, TrailingRowsEndAtTheTrailingEdge) {
    // Rows of 406 and 150 in 406: the second row starts at 256.
    const auto arranged = arrangeFlow({fixed(200, 28), fixed(200, 28), fixed(150, 28)}, 406, 6);
    ASSERT_EQ(arranged.rowWidths, (std::vector<double>{406, 150}));
    EXPECT_EQ(flowX(arranged, 2, 406, true), 256);
    EXPECT_EQ(flowX(arranged, 1, 406, true), 206);
    EXPECT_EQ(flowX(arranged, 2, 406, false), 0);
    // In wider bounds every row moves to the trailing edge by itself.
    EXPECT_EQ(flowX(arranged, 0, 500, true), 94);
    EXPECT_EQ(flowX(arranged, 2, 500, true), 350);
}

}  // namespace
