#include "ui/kit/Shadow.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QLinearGradient>
#include <QSGImageNode>
#include <QSGNinePatchNode>
#include <QSGTexture>
#include <algorithm>
#include <cmath>
#include <vector>

namespace velto::ui::kit {

namespace {

// One pass of a Gaussian blur along rows (or columns) of a coverage map.
void blurPass(std::vector<float>& values, int width, int height, const std::vector<float>& kernel, bool rows) {
    const int reach = int(kernel.size() / 2);
    std::vector<float> out(values.size(), 0.0f);
    const int lines = rows ? height : width, length = rows ? width : height;
    for (int line = 0; line < lines; ++line)
        for (int i = 0; i < length; ++i) {
            float sum = 0;
            for (int k = -reach; k <= reach; ++k) {
                const int j = i + k;
                if (j < 0 || j >= length) continue;
                sum += kernel[size_t(k + reach)] * values[size_t(rows ? line * width + j : j * width + line)];
            }
            out[size_t(rows ? line * width + i : i * width + line)] = sum;
        }
    values.swap(out);
}

// A Gaussian blur of a map: taps a pixel apart out to `reach`, weighted by a normal curve of
// `sigma` and summing to one, along rows, then columns (the map's edges clear).
void gaussianBlur(std::vector<float>& values, int width, int height, int reach, double sigma) {
    std::vector<float> kernel(size_t(2 * reach + 1));
    float total = 0;
    for (int k = -reach; k <= reach; ++k) total += kernel[size_t(k + reach)] = float(std::exp(-(k * k) / (2 * sigma * sigma)));
    for (float& weight : kernel) weight /= total;
    blurPass(values, width, height, kernel, true);
    blurPass(values, width, height, kernel, false);
}

double deviation(qreal blurRadius) { return std::max(0.0, double(blurRadius)) / 2.0; }
int spreadOf(qreal blurRadius) { return int(std::ceil(3.0 * deviation(blurRadius))); }
// How far inside the shape its outline and the blur still bend the shadow.
int insideOf(qreal cornerRadius, qreal blurRadius) {
    return int(std::ceil(std::max(double(cornerRadius), 3.0 * deviation(blurRadius)))) + 1;
}

ShadowImage render(qreal cornerRadius, qreal blurRadius, const QColor& color, QSize exact) {
    const double sigma = deviation(blurRadius);
    const int spread = spreadOf(blurRadius);
    const int border = spread + insideOf(cornerRadius, blurRadius);
    const int side = 2 * border + 1;
    const int width = exact.width() > 0 ? exact.width() + 2 * spread : side;
    const int height = exact.height() > 0 ? exact.height() + 2 * spread : side;

    // The shape's coverage, antialiased, then blurred.
    QImage mask(width, height, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const QRectF outline(spread, spread, width - 2 * spread, height - 2 * spread);
        const qreal corner = std::min({qreal(cornerRadius), outline.width() / 2, outline.height() / 2});
        shape.addRoundedRect(outline, corner, corner);
        painter.fillPath(shape, QColor(0, 0, 0, 255));
    }
    std::vector<float> coverage(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < width; ++x) coverage[size_t(y * width + x)] = float(line[x]) / 255.0f;
    }
    if (sigma > 0) gaussianBlur(coverage, width, height, spread, sigma);

    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const double r = color.redF(), g = color.greenF(), b = color.blueF(), a = color.alphaF();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double alpha = std::clamp(double(coverage[size_t(y * width + x)]), 0.0, 1.0) * a;
            line[x] = qRgba(int(std::lround(r * alpha * 255)), int(std::lround(g * alpha * 255)),
                            int(std::lround(b * alpha * 255)), int(std::lround(alpha * 255)));
        }
    }
    return {image, border, spread, exact.width() > 0, exact.height() > 0};
}

QString lookKey(qreal cornerRadius, qreal blurRadius, const QColor& color, QSize exact) {
    return QStringLiteral("%1/%2/%3/%4x%5")
        .arg(cornerRadius)
        .arg(blurRadius)
        .arg(color.name(QColor::HexArgb))
        .arg(exact.width())
        .arg(exact.height());
}

// The scene graph's part of one shadow: the stretched image, which owns the texture made from it
// (setting a new texture deletes the one before).
class ShadowNode final : public QSGNode {
public:
    QSGNinePatchNode* patch = nullptr;
    QString key;
    int spread = 0;
};

}  // namespace

ShadowImage shadowImage(qreal cornerRadius, qreal blurRadius, const QColor& color, QSize exact) {
    static QMutex mutex;
    static QHash<QString, ShadowImage> images;
    exact = QSize(std::max(0, exact.width()), std::max(0, exact.height()));
    const QString key = lookKey(cornerRadius, blurRadius, color, exact);
    QMutexLocker lock(&mutex);
    auto it = images.find(key);
    if (it == images.end()) {
        // Shapes drawn at their own length come and go with sizes: those kept are bounded.
        if (!exact.isNull() && images.size() > 256) images.clear();
        it = images.insert(key, render(cornerRadius, blurRadius, color, exact));
    }
    return *it;
}

int shortestStretchedSide(qreal cornerRadius, qreal blurRadius) { return 2 * insideOf(cornerRadius, blurRadius) + 1; }

VeltoShadow::VeltoShadow(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

void VeltoShadow::changed() {
    emit shapeChanged();
    update();
}

void VeltoShadow::setCornerRadius(qreal radius) {
    if (qFuzzyCompare(cornerRadius_, radius)) return;
    cornerRadius_ = radius;
    changed();
}

void VeltoShadow::setBlurRadius(qreal radius) {
    if (qFuzzyCompare(blurRadius_, radius)) return;
    blurRadius_ = radius;
    changed();
}

void VeltoShadow::setColor(const QColor& color) {
    if (color_ == color) return;
    color_ = color;
    changed();
}

void VeltoShadow::setOffsetY(qreal offset) {
    if (qFuzzyCompare(offsetY_, offset)) return;
    offsetY_ = offset;
    changed();
}

void VeltoShadow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) update();
}

QSGNode* VeltoShadow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<ShadowNode*>(old);
    if (color_.alpha() == 0 || width() <= 0 || height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new ShadowNode;
        node->patch = window()->createNinePatchNode();
        node->appendChildNode(node->patch);
    }
    // A side too short for the stretched image is drawn at its own length.
    const int shortest = shortestStretchedSide(cornerRadius_, blurRadius_);
    const QSize exact(width() < shortest ? int(std::lround(width())) : 0, height() < shortest ? int(std::lround(height())) : 0);
    const QString key = lookKey(cornerRadius_, blurRadius_, color_, exact);
    if (node->key != key) {
        // A new look only: the image comes from the process's store once it has been drawn.
        const ShadowImage made = shadowImage(cornerRadius_, blurRadius_, color_, exact);
        QSGTexture* texture = window()->createTextureFromImage(made.image);
        texture->setFiltering(QSGTexture::Linear);
        node->key = key;
        node->spread = made.spread;
        node->patch->setTexture(texture);
        node->patch->setDevicePixelRatio(1);
        const int across = made.exactWidth ? 0 : made.border, down = made.exactHeight ? 0 : made.border;
        node->patch->setPadding(across, down, across, down);
    }
    const qreal s = node->spread;
    node->patch->setBounds(QRectF(-s, offsetY_ - s, width() + 2 * s, height() + 2 * s));
    node->patch->update();
    return node;
}

QImage glowImage(const GlowLook& look) {
    const int width = std::max(1, look.size.width()), height = std::max(1, look.size.height());
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF shape(look.margin, look.margin, width - 2 * look.margin, height - 2 * look.margin);
        if (shape.width() > 0 && shape.height() > 0) {
            QLinearGradient gradient(shape.left() + look.start.x() * shape.width(), shape.top() + look.start.y() * shape.height(),
                                     shape.left() + look.end.x() * shape.width(), shape.top() + look.end.y() * shape.height());
            gradient.setColorAt(0.0, look.startColor);
            gradient.setColorAt(0.5, look.middleColor);
            gradient.setColorAt(1.0, look.endColor);
            QPainterPath path;
            const qreal corner = std::min({look.cornerRadius, shape.width() / 2, shape.height() / 2});
            path.addRoundedRect(shape, corner, corner);
            painter.fillPath(path, gradient);
        }
    }
    const int reach = int(std::lround(look.radius));
    if (reach <= 0 || look.deviation <= 0) return image;
    // Each premultiplied channel blurred along rows, then columns.
    std::vector<float> channels[4];
    for (auto& channel : channels) channel.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t at = size_t(y * width + x);
            channels[0][at] = float(qRed(line[x]));
            channels[1][at] = float(qGreen(line[x]));
            channels[2][at] = float(qBlue(line[x]));
            channels[3][at] = float(qAlpha(line[x]));
        }
    }
    for (auto& channel : channels) gaussianBlur(channel, width, height, reach, look.deviation);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const size_t at = size_t(y * width + x);
            const auto value = [&](int c) { return std::clamp(int(std::lround(channels[c][at])), 0, 255); };
            const int alpha = value(3);
            line[x] = qRgba(std::min(value(0), alpha), std::min(value(1), alpha), std::min(value(2), alpha), alpha);
        }
    }
    return image;
}

namespace {

// The scene graph's part of one glow: the image's texture (owned by the node) and the look it shows.
class GlowNode final : public QSGNode {
public:
    QSGImageNode* image = nullptr;
    GlowLook look;
};

}  // namespace

VeltoGlow::VeltoGlow(QQuickItem* parent) : VeltoLookItem(parent) {}

QSGNode* VeltoGlow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<GlowNode*>(old);
    if (width() <= 0 || height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new GlowNode;
        node->image = window()->createImageNode();
        node->image->setOwnsTexture(true);
        node->image->setFiltering(QSGTexture::Linear);
        node->appendChildNode(node->image);
    }
    // Drawn again only when the look or the size changes (a card that grows redraws it on each
    // frame of its growth). A glow is so soft that it holds nothing finer than a few pixels: it
    // is drawn at up to a quarter of the window's pixels, with a blur as many times narrower, and
    // stretched back by the texture's filtering (a sixteenth of the work per quarter).
    const qreal devicePixels = window()->effectiveDevicePixelRatio();
    const int coarse = std::clamp(int(look_.deviation * devicePixels / 2), 1, 4);
    const qreal scale = devicePixels / coarse;
    GlowLook pixels = look_;
    pixels.size = QSize(int(std::ceil(width() * scale)), int(std::ceil(height() * scale)));
    pixels.margin *= scale;
    pixels.cornerRadius *= scale;
    pixels.radius *= scale;
    pixels.deviation *= scale;
    if (!node->image->texture() || !(node->look == pixels)) {
        node->image->setTexture(window()->createTextureFromImage(glowImage(pixels)));
        node->look = pixels;
    }
    // The image's last pixel may reach past the item's edge (where the glow is clear).
    node->image->setRect(QRectF(0, 0, pixels.size.width() / scale, pixels.size.height() / scale));
    return node;
}

}  // namespace velto::ui::kit

namespace velto::ui::kit {

namespace {

double smoothStep(double edge, double x) {
    if (edge <= 0) return x > 0 ? 1.0 : 0.0;
    const double t = std::clamp(x / edge, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// The eased fade along one side of `count` pixels: at each pixel's centre, by its distance from
// the nearer end.
std::vector<double> fadeAlong(int count, double fade) {
    std::vector<double> values(size_t(std::max(1, count)));
    for (int i = 0; i < int(values.size()); ++i) {
        const double centre = i + 0.5;
        values[size_t(i)] = smoothStep(fade, std::min(centre, double(values.size()) - centre));
    }
    return values;
}

QString glowKey(const RectangularGlowLook& look, int width, int height) {
    return QStringLiteral("%1/%2/%3/%4/%5x%6")
        .arg(look.glowRadius)
        .arg(look.spread)
        .arg(look.cornerRadius)
        .arg(look.color.name(QColor::HexArgb))
        .arg(width)
        .arg(height);
}

class RectangularGlowNode final : public QSGNode {
public:
    QSGNinePatchNode* patch = nullptr;
    QString key;
};

}  // namespace

RectangularGlowImage rectangularGlowImage(const RectangularGlowLook& look, QSizeF size) {
    const double glow = std::max(0.0, double(look.glowRadius));
    const double corner =
        std::clamp(double(look.cornerRadius), 0.0, std::min(size.width(), size.height()) / 2.0 + glow);
    const double spread = std::clamp(double(look.spread), 0.0, 1.0);
    const double fade = (1.0 - spread) * (1.0 - spread) * glow + 2.0 * corner;
    RectangularGlowImage made;
    made.reach = glow + corner;
    made.border = int(std::ceil(fade)) + 1;
    const int stretched = 2 * made.border + 1;
    const double width = size.width() + 2 * made.reach, height = size.height() + 2 * made.reach;
    made.exactWidth = width < stretched;
    made.exactHeight = height < stretched;
    const std::vector<double> across = fadeAlong(made.exactWidth ? int(std::lround(width)) : stretched, fade);
    const std::vector<double> down = fadeAlong(made.exactHeight ? int(std::lround(height)) : stretched, fade);

    // The strength rises from spread / 2 of the eased product to one at 1 - spread / 2.
    const double low = spread / 2, high = 1.0 - spread / 2;
    made.image = QImage(int(across.size()), int(down.size()), QImage::Format_ARGB32_Premultiplied);
    const double r = look.color.redF(), g = look.color.greenF(), b = look.color.blueF(), a = look.color.alphaF();
    for (int y = 0; y < made.image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(made.image.scanLine(y));
        for (int x = 0; x < made.image.width(); ++x) {
            const double eased = across[size_t(x)] * down[size_t(y)];
            const double strength = high > low ? std::clamp((eased - low) / (high - low), 0.0, 1.0) : (eased >= low ? 1.0 : 0.0);
            const double alpha = a * strength * strength;
            line[x] = qRgba(int(std::lround(r * alpha * 255)), int(std::lround(g * alpha * 255)),
                            int(std::lround(b * alpha * 255)), int(std::lround(alpha * 255)));
        }
    }
    return made;
}

VeltoRectangularGlow::VeltoRectangularGlow(QQuickItem* parent) : VeltoLookItem(parent) {}

QSGNode* VeltoRectangularGlow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<RectangularGlowNode*>(old);
    if (look_.color.alpha() == 0 || width() <= 0 || height() <= 0 || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new RectangularGlowNode;
        node->patch = window()->createNinePatchNode();
        node->appendChildNode(node->patch);
    }
    // The stretched image serves every size but for the sides too short for it, drawn at their
    // own length; the images are kept for the process, by look.
    static QMutex mutex;
    static QHash<QString, RectangularGlowImage> images;
    RectangularGlowImage made;
    const QSizeF size(width(), height());
    const double glow = std::max(0.0, double(look_.glowRadius));
    const double corner = std::clamp(double(look_.cornerRadius), 0.0, std::min(size.width(), size.height()) / 2.0 + glow);
    const double spread = std::clamp(double(look_.spread), 0.0, 1.0);
    const int stretched = 2 * (int(std::ceil((1.0 - spread) * (1.0 - spread) * glow + 2.0 * corner)) + 1) + 1;
    const double reach = glow + corner;
    const int exactWidth = size.width() + 2 * reach < stretched ? int(std::lround(size.width() * 16)) : 0;
    const int exactHeight = size.height() + 2 * reach < stretched ? int(std::lround(size.height() * 16)) : 0;
    // The corner's clamp depends on the shorter side: a size that changes it is another look.
    const QString key = glowKey(look_, exactWidth, exactHeight) + QStringLiteral("/%1").arg(corner);
    {
        QMutexLocker lock(&mutex);
        auto it = images.find(key);
        if (it == images.end()) {
            if (images.size() > 256) images.clear();
            it = images.insert(key, rectangularGlowImage(look_, size));
        }
        made = *it;
    }
    if (node->key != key) {
        QSGTexture* texture = window()->createTextureFromImage(made.image);
        texture->setFiltering(QSGTexture::Linear);
        node->key = key;
        node->patch->setTexture(texture);
        node->patch->setDevicePixelRatio(1);
        const int across = made.exactWidth ? 0 : made.border, down = made.exactHeight ? 0 : made.border;
        node->patch->setPadding(across, down, across, down);
    }
    const qreal s = made.reach;
    node->patch->setBounds(QRectF(-s, -s, width() + 2 * s, height() + 2 * s));
    node->patch->update();
    return node;
}

}  // namespace velto::ui::kit
