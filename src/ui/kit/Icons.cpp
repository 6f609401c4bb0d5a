#include "ui/kit/Icons.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <mutex>
#include <utility>

static void initIconResources() { Q_INIT_RESOURCE(velto_icons); }

namespace velto::ui::kit {
namespace {

struct Entry {
    const char* systemName;
    const char* iconSetName;
};

constexpr Entry iconMap[] = {
#include "ui/kit/IconMapTable.inc"
};

QString imagePath(const QString& iconSetName) {
    static std::once_flag once;
    std::call_once(once, [] { initIconResources(); });
    return QStringLiteral(":/velto/icons/ph-") + iconSetName + QStringLiteral(".svg");
}

}  // namespace

QString PhIcon::iconName(const QString& systemName) {
    // A plain chain of comparisons: the table is small and read on every draw.
    for (const Entry& e : iconMap)
        if (systemName == QLatin1String(e.systemName)) return QString::fromLatin1(e.iconSetName);
    return systemName;
}

QStringList PhIcon::symbolNames() {
    QStringList names;
    for (const Entry& e : iconMap) names << QString::fromLatin1(e.systemName);
    return names;
}

bool PhIcon::hasImage(const QString& iconSetName) {
    return !iconSetName.isEmpty() && !iconSetName.contains(QLatin1Char('/')) && QFile::exists(imagePath(iconSetName));
}

QImage PhIcon::render(const QString& iconSetName, const QSize& size, const QColor& color) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!hasImage(iconSetName) || size.isEmpty()) return image;
    QSvgRenderer renderer(imagePath(iconSetName));
    if (!renderer.isValid()) return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // A template: the drawing's own colours are replaced, its coverage is kept.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

QImage PhIconImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // id: "<icon-set name>/<colour as hex digits, without '#'>", either part may be empty.
    const int slash = id.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? id : id.left(slash);
    QColor color = slash < 0 ? QColor(Qt::black) : QColor(QLatin1Char('#') + id.mid(slash + 1));
    if (!color.isValid()) color = Qt::black;
    QSize wanted = requestedSize;
    if (wanted.width() <= 0 && wanted.height() <= 0) wanted = QSize(24, 24);
    if (wanted.width() <= 0) wanted.setWidth(wanted.height());
    if (wanted.height() <= 0) wanted.setHeight(wanted.width());
    if (size) *size = wanted;
    return PhIcon::render(name, wanted, color);
}

void installIconProvider(QQmlEngine& engine) {
    if (!engine.imageProvider(QString::fromLatin1(PhIconImageProvider::id)))
        engine.addImageProvider(QString::fromLatin1(PhIconImageProvider::id), new PhIconImageProvider);
}

PhIcons* PhIcons::create(QQmlEngine* engine, QJSEngine*) {
    if (engine) installIconProvider(*engine);
    return new PhIcons(nullptr);
}

}  // namespace velto::ui::kit
