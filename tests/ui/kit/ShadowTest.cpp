// The pre-rendered shadow image: the colour's own opacity under the shape's flat inside, a fade to
// nothing within the blur's reach, the same on every side, and drawn once for each look.
#include "ui/kit/Shadow.h"

#include <gtest/gtest.h>

using namespace velto::ui;

TEST(ShadowImage, FadesFromTheColourToNothingAndIsDrawnOnce) {
    struct Case {
        qreal corner, blur, alpha;
    };
    const Case cases[] = {{9, 8, 0.18}, {12, 8, 0.055}, {12, 3, 0.018}, {4, 0, 0.5}};
    for (const Case& c : cases) {
        const QColor color = QColor::fromRgbF(0, 0, 0, float(c.alpha));
        const ShadowImage made = shadowImage(c.corner, c.blur, color);
        const QImage& image = made.image;
        const int side = image.width();
        ASSERT_EQ(image.height(), side);
        ASSERT_EQ(side, 2 * made.border + 1) << "one stretchable middle row and column";
        EXPECT_GE(made.spread, int(std::ceil(1.5 * c.blur)));
        const auto alpha = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
        const int middle = made.border;
        EXPECT_NEAR(alpha(middle, middle), color.alpha(), 1) << c.blur;
        EXPECT_EQ(alpha(0, 0), 0) << "the corner is clear";
        if (c.blur > 0) EXPECT_LE(alpha(0, middle), 1) << "nothing at the blur's reach";
        for (int x = 1; x <= middle; ++x) EXPECT_GE(alpha(x, middle), alpha(x - 1, middle)) << "rises toward the inside";
        for (int i = 0; i < side; ++i) {
            EXPECT_EQ(alpha(i, middle), alpha(side - 1 - i, middle));
            EXPECT_EQ(alpha(middle, i), alpha(i, middle));
        }
        EXPECT_EQ(qRed(image.pixel(middle, middle)), 0);
        // The same look again is the image already drawn.
        EXPECT_EQ(shadowImage(c.corner, c.blur, color).image.cacheKey(), image.cacheKey());
    }
}
