// The sign-in frame's measures for the space it is given.
#include "ui/signin/AuthLayout.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velto::ui::signin {
namespace {

struct LayoutCase {
    const char* what;
    double width, height;
    bool artwork;
    double padding, spacing, rowMax, cardWidth, cardHeight, inner;
};

TEST(AuthLayout, MeasuresForTheOfferedSize) {
    const LayoutCase cases[] = {
        {"just narrow", 799, 700, false, 16, 0, 500, 456, 668, 24},
        {"just wide", 800, 700, true, 24, 42, 1090, 384, 652, 28},
        {"wide, card width capped", 1200, 700, true, 24, 42, 1090, 456, 652, 28},
        {"narrow and slim", 400, 600, false, 16, 0, 500, 368, 568, 24},
        {"wide, 560 tall", 1000, 560, true, 24, 42, 1090, 456, 512, 28},
        {"wide, 800 tall", 1000, 800, true, 24, 42, 1090, 456, 752, 28},
        {"wide, very tall", 1000, 1400, true, 24, 42, 1090, 456, 752, 28},
        {"narrow, very tall", 640, 1400, false, 16, 0, 500, 456, 752, 24},
        {"shorter than the padding, wide", 900, 40, true, 24, 42, 1090, 432, 0, 28},
        {"shorter than the padding, narrow", 700, 20, false, 16, 0, 500, 456, 0, 24},
        {"no space", 0, 0, false, 16, 0, 500, 0, 0, 24},
    };
    for (const auto& c : cases) {
        const AuthLayout l = AuthLayout::forSize(c.width, c.height);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(l.showsArtwork, c.artwork);
        EXPECT_EQ(l.wide, c.artwork);
        EXPECT_DOUBLE_EQ(l.padding, c.padding);
        EXPECT_DOUBLE_EQ(l.spacing, c.spacing);
        EXPECT_DOUBLE_EQ(l.rowMaxWidth, c.rowMax);
        EXPECT_DOUBLE_EQ(l.cardWidth, c.cardWidth);
        EXPECT_DOUBLE_EQ(l.cardHeight, c.cardHeight);
        EXPECT_DOUBLE_EQ(l.innerPadding, c.inner);
    }
}

TEST(AuthLayout, TheModelFollowsTheSizeAndSignalsOnlyRealChanges) {
    AuthLayoutModel model;
    QSignalSpy changed(&model, &AuthLayoutModel::changed);
    model.setAvailableHeight(700);
    model.setAvailableWidth(799);
    EXPECT_FALSE(model.showsArtwork());
    EXPECT_DOUBLE_EQ(model.cardWidth(), 456);
    const int before = int(changed.size());
    model.setAvailableWidth(799);  // the same size again
    EXPECT_EQ(changed.size(), before);
    model.setAvailableWidth(800);
    EXPECT_EQ(changed.size(), before + 1);
    EXPECT_TRUE(model.showsArtwork());
    EXPECT_DOUBLE_EQ(model.cardWidth(), 384);
    EXPECT_DOUBLE_EQ(model.padding(), 24);
    EXPECT_DOUBLE_EQ(model.cardHeight(), 652);
}

}  // namespace
}  // namespace velto::ui::signin
