// The tags row's flow: lines, wrapping and the total size.
#include "ui/notes/MeetingTagFlowLayout.h"

#include <gtest/gtest.h>

using namespace velto::notes;

namespace {

FlowMeasure fixed(double w, double h) {
    return [w, h](std::optional<double> width) { return QSizeF(width ? std::min(*width, w) : w, h); };
}

TEST(TagFlow, ItemsWrapIntoLeftAlignedTopAlignedLines) {
    struct Case {
        const char* label;
        std::vector<FlowMeasure> items;
        double maxWidth;
        std::vector<QPointF> origins;
        QSizeF total;
    };
    const std::vector<Case> cases{
        {"none", {}, 100, {}, {0, 0}},
        {"one line", {fixed(30, 28), fixed(40, 20)}, 100, {{0, 0}, {36, 0}}, {76, 28}},
        {"exact fit stays", {fixed(47, 28), fixed(47, 28)}, 100, {{0, 0}, {53, 0}}, {100, 28}},
        {"the next does not fit", {fixed(60, 28), fixed(50, 20), fixed(30, 10)}, 100, {{0, 0}, {0, 34}, {56, 34}}, {86, 54}},
        {"wider than the row", {fixed(30, 28), fixed(150, 28)}, 100, {{0, 0}, {0, 34}}, {100, 62}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto arranged = arrangeFlow(c.items, c.maxWidth, 6);
        EXPECT_EQ(arranged.origins, c.origins);
        EXPECT_EQ(arranged.total, c.total);
    }
}

}  // namespace
