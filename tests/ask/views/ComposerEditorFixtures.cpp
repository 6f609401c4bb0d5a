#include "ComposerEditorFixtures.h"

#include "ui/QmlFixtures.h"

#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

namespace velto::ask::views::testing {

namespace {
QImage picture() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}
QByteArray encoded(const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture().save(&buffer, format);
    return bytes;
}
void put(QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard); }
// Enters, moves over and drops on the item's window at the item's point, as a drag from another
// application arrives.
void dropOn(QObject* object, qreal x, qreal y, const QMimeData& data) {
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item || !item->window()) return;
    const QPoint at = item->mapToScene(QPointF(x, y)).toPoint();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(item->window(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(item->window(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(item->window(), &drop);
}
}  // namespace

void ComposerEditorKit::copyFiles(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    QStringList names;
    for (const QString& path : paths) {
        urls.append(QUrl::fromLocalFile(path));
        names.append(path.section(QLatin1Char('/'), -1));
    }
    data->setUrls(urls);
    data->setText(names.join(QLatin1Char('\n')));
    put(data);
}

void ComposerEditorKit::copyPng() {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"), encoded("PNG"));
    put(data);
}

void ComposerEditorKit::copyBitmap() {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/bmp"), encoded("BMP"));
    put(data);
}

void ComposerEditorKit::copyTextWithImage(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    data->setHtml(QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>"));
    data->setData(QStringLiteral("image/png"), encoded("PNG"));
    put(data);
}

void ComposerEditorKit::copyText(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    put(data);
}

void ComposerEditorKit::compose(QObject* item, const QString& preedit) {
    QInputMethodEvent event(preedit, {});
    QCoreApplication::sendEvent(item, &event);
}

void ComposerEditorKit::commit(QObject* item, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(item, &event);
}

void ComposerEditorKit::dropFiles(QObject* item, qreal x, qreal y, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
    data.setUrls(urls);
    dropOn(item, x, y, data);
}

void ComposerEditorKit::dropText(QObject* item, qreal x, qreal y, const QString& text) {
    QMimeData data;
    data.setText(text);
    dropOn(item, x, y, data);
}

bool ComposerEditorKit::isCopiedPicture(const QByteArray& png) const {
    const QImage image = QImage::fromData(png, "PNG");
    return !png.isEmpty() && png.startsWith("\x89PNG") && image.size() == QSize(4, 3);
}

}  // namespace velto::ask::views::testing

VELTO_QML_FIXTURES(composerEditorFixtures) {
    static auto* kit = new velto::ask::views::testing::ComposerEditorKit;
    qmlRegisterSingletonInstance("Velto.Fixtures", 1, 0, "ComposerEditorKit", kit);
}
