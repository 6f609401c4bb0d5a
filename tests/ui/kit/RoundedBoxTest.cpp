// The rounded box's image: filled inside, clear outside each corner's own arc, the outline only
// along the edge, radii cut to half the shorter side, drawn at the window's pixel density.
#include "ui/kit/RoundedBox.h"

#include <gtest/gtest.h>

using namespace velto::ui::kit;

TEST(RoundedBoxImage, EachCornerItsOwnRadiusAndTheOutlineInsideTheEdge) {
    const QColor fill(40, 60, 200), outline(250, 250, 250);
    struct Case {
        RoundedBoxLook look;
        QSizeF size;
        qreal scale;
    };
    const Case cases[] = {
        {{14, 4, 14, 0, fill, outline, false}, {120, 40}, 1},
        {{14, 14, 14, 14, fill, outline, true}, {80, 36}, 1},
        {{6, 18, 2, 10, fill, outline, false}, {60, 50}, 2},
        {{40, 40, 40, 40, fill, outline, false}, {100, 20}, 1},  // cut to a capsule's ends
    };
    for (const Case& c : cases) {
        const QImage image = roundedBoxImage(c.look, c.size, c.scale);
        ASSERT_EQ(image.size(), (c.size * c.scale).toSize());
        EXPECT_EQ(image.devicePixelRatio(), c.scale);
        const auto alpha = [&](qreal x, qreal y) { return qAlpha(image.pixel(int(x * c.scale), int(y * c.scale))); };
        const qreal w = c.size.width(), h = c.size.height(), most = std::min(w, h) / 2;
        const qreal corners[4] = {std::min(c.look.topLeft, most), std::min(c.look.topRight, most),
                                  std::min(c.look.bottomRight, most), std::min(c.look.bottomLeft, most)};
        // The pixel at each corner's tip: clear under a rounded corner, filled under a square one.
        const QPointF tips[4] = {{0.2, 0.2}, {w - 0.3, 0.2}, {w - 0.3, h - 0.3}, {0.2, h - 0.3}};
        for (int i = 0; i < 4; ++i) {
            if (corners[i] >= 2) EXPECT_EQ(alpha(tips[i].x(), tips[i].y()), 0) << i;
            else if (corners[i] == 0) EXPECT_EQ(alpha(tips[i].x(), tips[i].y()), 255) << i;
        }
        // Where the arc of a corner passes: half way along its diagonal inside, beyond it clear.
        const qreal r = corners[1];
        const qreal off = r * (1 - 1 / std::sqrt(2.0));  // from the corner to the arc along the diagonal
        if (r >= 6) {
            EXPECT_EQ(alpha(w - off + 1.5, off - 1.5), 0);
            EXPECT_EQ(alpha(w - off - 1.5, off + 1.5), 255);
        }
        const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
        EXPECT_EQ(middle, fill.rgba()) << "the fill inside";
        const QRgb edge = image.pixel(image.width() / 2, 0);
        if (c.look.outlined) EXPECT_EQ(edge, outline.rgba()) << "the outline on the edge's pixel row";
        else EXPECT_EQ(edge, fill.rgba());
    }
}
