// The images a window painted in software shows in place of custom geometry and masks: strokes
// filled as the graphics hardware fills triangles (shared edges once, colours interpolated), and
// a card's corner backdrop clear inside the corner's curve.
#include "ui/kit/CornerBackdrop.h"
#include "ui/kit/StrokeGeometry.h"

#include <gtest/gtest.h>

using namespace velto::ui::kit;

namespace {
QSGGeometry::ColoredPoint2D point(float x, float y, uchar grey, uchar alpha) {
    QSGGeometry::ColoredPoint2D p;
    p.set(x, y, grey, grey, grey, alpha);
    return p;
}
}  // namespace

TEST(StrokeRaster, TrianglesSharingAnEdgeCoverEachPixelOnceAndBlendInOrder) {
    // A half-opaque square of two triangles, one wound each way; the shared diagonal runs through
    // pixel centres, the place where a naive fill blends twice or leaves a gap.
    const uchar half = 128;
    StrokeVertices v = {point(0, 0, half, half), point(8, 0, half, half), point(8, 8, half, half),
                        point(0, 0, half, half), point(0, 8, half, half), point(8, 8, half, half)};
    for (const double scale : {1.0, 2.0}) {
        const QImage image = rasterizeStrokes(v, QRectF(0, 0, 8, 8), scale);
        ASSERT_EQ(image.size(), QSize(int(8 * scale), int(8 * scale)));
        EXPECT_EQ(image.devicePixelRatio(), scale);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ASSERT_EQ(qAlpha(image.pixel(x, y)), half) << x << "," << y << " at " << scale;
    }
    // Drawn again over itself: source over what is there, 1 - (1 - a)².
    StrokeVertices twice = v;
    twice.insert(twice.end(), v.begin(), v.end());
    EXPECT_NEAR(qAlpha(rasterizeStrokes(twice, QRectF(0, 0, 8, 8), 1).pixel(4, 2)), 192, 1);
}

TEST(StrokeRaster, ColoursInterpolateAcrossATriangleAndBoundsOffsetTheImage) {
    // Opaque at the left edge, clear at the right: a feather's ramp, in an image whose origin lies
    // at the bounds' corner.
    const StrokeVertices v = {point(10, 10, 255, 255), point(10, 20, 255, 255), point(20, 10, 0, 0),
                              point(10, 20, 255, 255), point(20, 20, 0, 0), point(20, 10, 0, 0)};
    const QImage image = rasterizeStrokes(v, QRectF(10, 10, 10, 10), 1);
    ASSERT_EQ(image.size(), QSize(10, 10));
    int previous = 256;
    for (int x = 0; x < 10; ++x) {
        const int a = qAlpha(image.pixel(x, 5));
        EXPECT_LT(a, previous) << x;
        EXPECT_NEAR(a, 255 * (1 - (x + 0.5) / 10), 1.5) << x;
        previous = a;
    }
    EXPECT_TRUE(rasterizeStrokes({}, QRectF(0, 0, 4, 4), 1).pixel(1, 1) == 0u) << "nothing drawn is clear";
}

TEST(CornerBackdrop, BackdropOutsideTheCurveClearInsideAndTheShadowAlongIt) {
    const QColor backdrop(230, 230, 226);
    for (int corner = 0; corner < 4; ++corner)
        for (const qreal scale : {1.0, 2.0}) {
            const CornerBackdropLook look{corner, 16, 64, backdrop, QColor(0, 0, 0, 200), 9, 4};
            const QImage image = cornerBackdropImage(look, QSizeF(16, 16), scale);
            ASSERT_EQ(image.size(), QSize(int(16 * scale), int(16 * scale)));
            const bool right = corner % 2 == 1, bottom = corner >= 2;
            // (x, y) measured from the card's corner towards its inside.
            const auto at = [&](qreal x, qreal y) {
                return image.pixel(int((right ? 16 - x : x) * scale), int((bottom ? 16 - y : y) * scale));
            };
            EXPECT_EQ(qAlpha(at(0.2, 0.2)), 255) << "the corner's tip shows what is behind the card";
            EXPECT_EQ(at(15.5, 15.5), 0u) << "inside the curve the card shows";
            EXPECT_EQ(at(3, 15.5), 0u) << "near the card's edge, inside the curve";
            // Just outside the curve the shadow darkens the backdrop; at the tip, far from the
            // shape, less so.
            const qreal off = 16 * (1 - 1 / std::sqrt(2.0));
            const QRgb near = at(off - 1, off - 1), tip = at(0.2, 0.2);
            EXPECT_EQ(qAlpha(near), 255);
            EXPECT_LT(qRed(near), qRed(tip)) << corner;
            EXPECT_LT(qRed(tip), backdrop.red()) << corner;
        }
    // Without a shadow the backdrop stands as it is.
    const QImage flat = cornerBackdropImage({0, 16, 64, backdrop, QColor(0, 0, 0, 0), 9, 4}, QSizeF(16, 16), 1);
    EXPECT_EQ(flat.pixel(0, 0), backdrop.rgba());
}
