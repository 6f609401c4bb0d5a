#include "ComposerEditorFixtures.h"

#include "ui/QmlFixtures.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QUrl>

namespace velto::ui::ask::testing {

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

bool ComposerEditorKit::isCopiedPicture(const QByteArray& png) const {
    const QImage image = QImage::fromData(png, "PNG");
    return !png.isEmpty() && png.startsWith("\x89PNG") && image.size() == QSize(4, 3);
}

}  // namespace velto::ui::ask::testing

VELTO_QML_FIXTURES(composerEditorFixtures) {
    static auto* kit = new velto::ui::ask::testing::ComposerEditorKit;
    qmlRegisterSingletonInstance("Velto.Fixtures", 1, 0, "ComposerEditorKit", kit);
}
