// The pre-rendered shadow image: the colour's own opacity under the shape's flat inside, a fade to
// nothing within the blur's reach, the same on every side, and drawn once for each look.
#include "ui/kit/Shadow.h"

#include <gtest/gtest.h>

using namespace velto::ui::kit;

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

// A capsule's corners meet: along its short side the image is the capsule's own height, the same
// above and below its middle, and nothing stretches there.
TEST(ShadowImage, AShapeTooShortToStretchIsDrawnAtItsOwnHeight) {
    const QColor color = QColor::fromRgbF(0, 0, 0, 0.12f);
    const int height = 36;
    ASSERT_LT(height, shortestStretchedSide(18, 5.4));
    const ShadowImage made = shadowImage(18, 5.4, color, QSize(0, height));
    ASSERT_TRUE(made.exactHeight);
    ASSERT_FALSE(made.exactWidth);
    const QImage& image = made.image;
    ASSERT_EQ(image.height(), height + 2 * made.spread);
    ASSERT_EQ(image.width(), 2 * made.border + 1);
    const auto alpha = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
    const int middle = made.border, centre = image.height() / 2;
    EXPECT_NEAR(alpha(middle, centre), color.alpha(), 1);
    EXPECT_EQ(alpha(middle, 0), 0);
    for (int y = 0; y < image.height(); ++y) EXPECT_EQ(alpha(middle, y), alpha(middle, image.height() - 1 - y)) << y;
    // A shape that stretches both ways is the square image of the look, not another drawing.
    EXPECT_EQ(shadowImage(18, 5.4, color, QSize(0, 0)).image.cacheKey(), shadowImage(18, 5.4, color).image.cacheKey());
}

// The glow behind a control: the gradient inside the shape, full where the blur does not reach
// the outline, fading to nothing at the image's edges, the same above and below its middle; and
// without a blur the shape's own outline.
TEST(GlowImage, TheGradientInsideFadesToNothingAtTheEdges) {
    GlowLook look;
    look.size = QSize(240, 120);
    look.margin = 30;
    look.cornerRadius = 11;
    look.radius = 16;
    look.deviation = 6;
    look.startColor = QColor(200, 0, 0);
    look.middleColor = QColor(0, 0, 200);
    look.endColor = QColor(0, 200, 0);
    look.start = QPointF(0, 0.5);
    look.end = QPointF(1, 0.5);
    const QImage image = glowImage(look);
    ASSERT_EQ(image.size(), look.size);
    ASSERT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    const int middle = 60;
    const auto alpha = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(239, 119), 0);
    EXPECT_EQ(alpha(0, middle), 0) << "nothing beyond the blur's reach";
    EXPECT_EQ(alpha(120, middle), 255);
    for (int x = 1; x <= 60; ++x) EXPECT_GE(alpha(x, middle), alpha(x - 1, middle)) << "rises toward the inside";
    for (int y = 0; y < 120; ++y) EXPECT_NEAR(alpha(120, y), alpha(120, 119 - y), 1) << y;
    // Start, middle and end colours across the shape.
    const QRgb left = image.pixel(60, middle), centre = image.pixel(120, middle), right = image.pixel(180, middle);
    EXPECT_GT(qRed(left), qBlue(left));
    EXPECT_GT(qBlue(centre), 180);
    EXPECT_GT(qGreen(right), qBlue(right));

    look.radius = 0;
    const QImage sharp = glowImage(look);
    EXPECT_EQ(qAlpha(sharp.pixel(28, middle)), 0);
    EXPECT_EQ(qAlpha(sharp.pixel(32, middle)), 255);
}

// The glow of a raised surface: at each pixel the colour's opacity times the square of the eased
// fades across and down (a smooth step over (1 - spread)² · radius + 2 · corner from the glow's
// outer edge), reaching radius + corner beyond the item; a side long enough stretches its flat
// middle, a shorter one is drawn at its own length; spread strengthens the glow near the item.
TEST(RectangularGlowImage, FadesAsTheSmoothStepsOfBothSidesSquared) {
    const auto step = [](double fade, double x) {
        const double t = std::clamp(x / fade, 0.0, 1.0);
        return t * t * (3 - 2 * t);
    };
    struct Case {
        qreal glow, corner, spread;
        QSizeF size;
        bool exactWidth, exactHeight;
    };
    // A kit button, the sidebar's selected row, a prompt card, a corner clamped by a short side.
    const Case cases[] = {{9, 19, 0, {120, 32}, false, true},
                          {12, 24, 0, {200, 40}, false, true},
                          {16, 32, 0, {560, 140}, false, false},
                          {5, 40, 0, {300, 10}, false, true}};
    for (const Case& c : cases) {
        const QColor color = QColor::fromRgbF(0, 0, 0, 0.12f);
        const RectangularGlowImage made = rectangularGlowImage({c.glow, c.spread, c.corner, color}, c.size);
        const double corner = std::min(double(c.corner), std::min(c.size.width(), c.size.height()) / 2 + c.glow);
        const double fade = c.glow + 2 * corner;
        EXPECT_DOUBLE_EQ(made.reach, c.glow + corner);
        EXPECT_EQ(made.exactWidth, c.exactWidth) << c.size.width();
        EXPECT_EQ(made.exactHeight, c.exactHeight) << c.size.height();
        const QImage& image = made.image;
        const int across = made.exactWidth ? int(std::lround(c.size.width() + 2 * made.reach)) : 2 * made.border + 1;
        const int down = made.exactHeight ? int(std::lround(c.size.height() + 2 * made.reach)) : 2 * made.border + 1;
        ASSERT_EQ(image.size(), QSize(across, down));
        const auto expected = [&](int x, int y) {
            const double dx = std::min(x + 0.5, across - x - 0.5), dy = std::min(y + 0.5, down - y - 0.5);
            const double eased = step(fade, dx) * step(fade, dy);
            return color.alphaF() * eased * eased * 255;
        };
        for (int y = 0; y < down; y += 3)
            for (int x = 0; x < across; x += 3) {
                ASSERT_NEAR(qAlpha(image.pixel(x, y)), expected(x, y), 0.51) << x << "," << y;
                ASSERT_EQ(image.pixel(x, y), image.pixel(across - 1 - x, down - 1 - y)) << "the same on every side";
            }
        if (!made.exactWidth && !made.exactHeight) EXPECT_NEAR(qAlpha(image.pixel(made.border, made.border)), color.alphaF() * 255, 0.51);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    }
    // Spread: a shorter fade, no glow while the eased product is under spread / 2, full strength
    // from 1 - spread / 2.
    const QColor blue = QColor::fromRgbF(0.2f, 0.3f, 0.9f, 0.5f);
    const RectangularGlowImage plain = rectangularGlowImage({10, 0, 10, blue}, {200, 200});
    const RectangularGlowImage spread = rectangularGlowImage({10, 0.5, 10, blue}, {200, 200});
    ASSERT_EQ(spread.border, int(std::ceil(0.25 * 10 + 20)) + 1);
    const int middle = plain.border;
    for (int x = 0; x <= spread.border; ++x) {
        const double eased = step(0.25 * 10 + 20, x + 0.5);
        const double strength = std::clamp((eased - 0.25) / 0.5, 0.0, 1.0);
        EXPECT_NEAR(qAlpha(spread.image.pixel(x, spread.border)), blue.alphaF() * strength * strength * 255, 0.51) << x;
    }
    const QRgb inside = plain.image.pixel(middle, middle);
    EXPECT_NEAR(qAlpha(inside), 127.5, 0.51);
    EXPECT_NEAR(qBlue(inside), 0.9 * 0.5 * 255, 0.51) << "premultiplied";
}
