#include "ui/kit/Shadow.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGNinePatchNode>
#include <QSGTexture>
#include <algorithm>
#include <cmath>
#include <vector>

namespace velto::ui {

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

ShadowImage render(qreal cornerRadius, qreal blurRadius, const QColor& color) {
    const double sigma = std::max(0.0, double(blurRadius)) / 2.0;
    const int spread = int(std::ceil(3.0 * sigma));
    const int inside = int(std::ceil(std::max(double(cornerRadius), 3.0 * sigma))) + 1;
    const int border = spread + inside;
    const int side = 2 * border + 1;

    // The shape's coverage, antialiased, then blurred.
    QImage mask(side, side, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const qreal extent = side - 2 * spread;
        shape.addRoundedRect(QRectF(spread, spread, extent, extent), cornerRadius, cornerRadius);
        painter.fillPath(shape, QColor(0, 0, 0, 255));
    }
    std::vector<float> coverage(size_t(side) * size_t(side));
    for (int y = 0; y < side; ++y) {
        const uchar* line = mask.constScanLine(y);
        for (int x = 0; x < side; ++x) coverage[size_t(y * side + x)] = float(line[x]) / 255.0f;
    }
    if (sigma > 0) {
        std::vector<float> kernel(size_t(2 * spread + 1));
        float total = 0;
        for (int k = -spread; k <= spread; ++k) total += kernel[size_t(k + spread)] = float(std::exp(-(k * k) / (2 * sigma * sigma)));
        for (float& weight : kernel) weight /= total;
        blurPass(coverage, side, side, kernel, true);
        blurPass(coverage, side, side, kernel, false);
    }

    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    const double r = color.redF(), g = color.greenF(), b = color.blueF(), a = color.alphaF();
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const double alpha = std::clamp(double(coverage[size_t(y * side + x)]), 0.0, 1.0) * a;
            line[x] = qRgba(int(std::lround(r * alpha * 255)), int(std::lround(g * alpha * 255)),
                            int(std::lround(b * alpha * 255)), int(std::lround(alpha * 255)));
        }
    }
    return {image, border, spread};
}

QString lookKey(qreal cornerRadius, qreal blurRadius, const QColor& color) {
    return QStringLiteral("%1/%2/%3").arg(cornerRadius).arg(blurRadius).arg(color.name(QColor::HexArgb));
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

ShadowImage shadowImage(qreal cornerRadius, qreal blurRadius, const QColor& color) {
    static QMutex mutex;
    static QHash<QString, ShadowImage> images;
    const QString key = lookKey(cornerRadius, blurRadius, color);
    QMutexLocker lock(&mutex);
    auto it = images.find(key);
    if (it == images.end()) it = images.insert(key, render(cornerRadius, blurRadius, color));
    return *it;
}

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
    const QString key = lookKey(cornerRadius_, blurRadius_, color_);
    if (node->key != key) {
        // A new look only: the image comes from the process's store once it has been drawn.
        const ShadowImage made = shadowImage(cornerRadius_, blurRadius_, color_);
        QSGTexture* texture = window()->createTextureFromImage(made.image);
        texture->setFiltering(QSGTexture::Linear);
        node->key = key;
        node->spread = made.spread;
        node->patch->setTexture(texture);
        node->patch->setDevicePixelRatio(1);
        node->patch->setPadding(made.border, made.border, made.border, made.border);
    }
    const qreal s = node->spread;
    node->patch->setBounds(QRectF(-s, offsetY_ - s, width() + 2 * s, height() + 2 * s));
    node->patch->update();
    return node;
}

}  // namespace velto::ui
