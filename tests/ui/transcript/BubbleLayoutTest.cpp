#include "ui/transcript/TranscriptBubbleLayout.h"

#include <gtest/gtest.h>

using namespace velto::ui::transcript;

TEST(TranscriptBubbleLayout, CapsTheBubbleAndPlacesTheActionsBesideIt) {
    struct Case {
        const char* name;
        bool isMe;
        std::optional<double> width;
        QSizeF actions, bubble;
        double limit, rowWidth, rowHeight, bubbleX, bubbleY, actionsX, actionsY;
    };
    const std::vector<Case> cases = {
        {"no actions: 88 %", false, 500, {0, 0}, {200, 40}, 440, 500, 40, 0, 0, 210, 20},
        {"no actions: at most 680", false, 1000, {0, 0}, {300, 40}, 680, 1000, 40, 0, 0, 310, 20},
        {"others with actions", false, 500, {60, 24}, {300, 40}, 370, 500, 40, 0, 0, 310, 8},
        {"the user with actions", true, 500, {60, 24}, {300, 40}, 370, 500, 40, 200, 0, 130, 8},
        {"actions taller than the bubble", true, 500, {60, 50}, {300, 30}, 370, 500, 50, 200, 10, 130, 0},
        {"very narrow: at least 1", false, 20, {60, 24}, {1, 10}, 1, 20, 24, 0, 7, 11, 0},
        {"no width offered: 760", false, std::nullopt, {0, 0}, {100, 20}, 668.8, 760, 20, 0, 0, 110, 10},
    };
    for (const auto& c : cases) {
        double askedAt = -1;
        const auto row = transcriptBubbleLayout(c.isMe, bubbleActionsGap, c.width, c.actions, [&](double limit) {
            askedAt = limit;
            return c.bubble;
        });
        EXPECT_DOUBLE_EQ(row.bubbleWidthLimit, c.limit) << c.name;
        EXPECT_DOUBLE_EQ(askedAt, c.limit) << c.name;
        EXPECT_EQ(row.size, QSizeF(c.rowWidth, c.rowHeight)) << c.name;
        EXPECT_EQ(row.bubble, QRectF(QPointF(c.bubbleX, c.bubbleY), c.bubble)) << c.name;
        EXPECT_EQ(row.actions, QRectF(QPointF(c.actionsX, c.actionsY), c.actions)) << c.name;
    }
}

TEST(TranscriptBubbleLayout, RadiiFollowAppearanceSideAndTurnPosition) {
    struct Case {
        bool notebook, isMe, starts, ends;
        CornerRadii want;  // top-left, top-right, bottom-right, bottom-left
    };
    const std::vector<Case> cases = {
        {false, false, true, true, {14, 14, 14, 14}},
        {false, false, true, false, {14, 14, 14, 4}},
        {false, false, false, false, {4, 14, 14, 4}},
        {false, false, false, true, {4, 14, 14, 14}},
        {false, true, true, true, {14, 14, 14, 14}},
        {false, true, true, false, {14, 14, 4, 14}},
        {false, true, false, false, {14, 4, 4, 14}},
        {false, true, false, true, {14, 4, 14, 14}},
        {true, false, true, true, {6, 20, 20, 20}},
        {true, false, true, false, {6, 20, 20, 6}},
        {true, false, false, true, {6, 20, 20, 20}},
        {true, true, true, true, {20, 6, 20, 20}},
        {true, true, false, false, {20, 6, 20, 20}},
    };
    for (const auto& c : cases) {
        const CornerRadii r = bubbleRadii(c.notebook, c.isMe, c.starts, c.ends);
        EXPECT_EQ(r, c.want) << c.notebook << c.isMe << c.starts << c.ends << ": " << r.topLeft << " " << r.topRight << " "
                             << r.bottomRight << " " << r.bottomLeft;
    }
}

TEST(TranscriptBubbleLayout, AvatarInitial) {
    TranscriptLayout layout;
    for (const auto& [name, want] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("priya"), QStringLiteral("P")}, {QStringLiteral("  émile"), QStringLiteral("É")},
             {QString(), QString()}, {QStringLiteral("𝒜bc"), QStringLiteral("𝒜")}})
        EXPECT_EQ(layout.initial(name), want) << name.toStdString();
}
