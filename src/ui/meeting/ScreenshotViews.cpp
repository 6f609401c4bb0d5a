#include "ui/meeting/ScreenshotViews.h"

#include "core/SerialQueue.h"
#include "core/Strings.h"
#include "platform/files/FileLocations.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace velto::ui::meeting {

namespace {
core::SerialQueue& thumbnailQueue() {
    static core::SerialQueue queue(QStringLiteral("velto.screenshots.thumbnails"));
    return queue;
}
}  // namespace

QImage loadThumbnail(const QString& path, int greatestPixelSize) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead()) return {};
    QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > greatestPixelSize) {
        size.scale(greatestPixelSize, greatestPixelSize, Qt::KeepAspectRatio);
        reader.setScaledSize(size);
    }
    QImage image = reader.read();
    if (image.isNull()) return {};
    if (std::max(image.width(), image.height()) > greatestPixelSize) {
        // Turned pictures report their size before the turn; scale what came out.
        image = image.scaled(greatestPixelSize, greatestPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

QString screenshotTimeLabel(double at) {
    const long long total = std::llround(std::max(0.0, at));
    const long long hours = total / 3600, minutes = (total % 3600) / 60, seconds = total % 60;
    if (total < 3600) return QString::asprintf("%lld:%02lld", minutes, seconds);
    return QString::asprintf("%lld:%02lld:%02lld", hours, minutes, seconds);
}

QString uploadErrorText(store::annotations::AnnotationUploadError error) {
    switch (error) {
    case store::annotations::AnnotationUploadError::fileMissing: return core::strings::appText("mac.screenshots.upload.file_missing");
    case store::annotations::AnnotationUploadError::meetingDeleted: return core::strings::appText("mac.screenshots.upload.meeting_deleted");
    case store::annotations::AnnotationUploadError::refused: return core::strings::appText("mac.screenshots.upload.refused");
    }
    return {};
}

bool ScreenshotFiles::exists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

void ScreenshotFiles::open(const QString& path) {
    if (exists(path)) platform::files::openWithDefaultApplication(path);
}

void ScreenshotFiles::showInFolder(const QString& path) { platform::files::showInFileManager({path}); }

bool ScreenshotFiles::copyImage(const QString& path) {
    const QImage image(path);
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (image.isNull() || !app) return false;
    app->clipboard()->clear();
    app->clipboard()->setImage(image);
    return true;
}

ScreenshotListModel::ScreenshotListModel(QObject* parent) : QAbstractListModel(parent) {}

void ScreenshotListModel::setScreenshots(std::vector<MeetingScreenshot> screenshots) {
    const int before = count();
    beginResetModel();
    screenshots_ = std::move(screenshots);
    endResetModel();
    if (before != count()) emit countChanged();
    refresh();
}

int ScreenshotListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant ScreenshotListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    const MeetingScreenshot& shot = screenshots_[static_cast<size_t>(index.row())];
    switch (role) {
    case IdRole: return shot.id.toString(QUuid::WithoutBraces);
    case PathRole: return shot.fileURL.toLocalFile();
    case TimeLabelRole: return screenshotTimeLabel(shot.at);
    case WaitingRole: return shot.belongsToCloudMeeting && !shot.uploadedAt && !shot.uploadError;
    case UploadErrorRole: return shot.uploadError ? uploadErrorText(*shot.uploadError) : QString();
    case AtRole: return shot.at;
    default: return {};
    }
}

QHash<int, QByteArray> ScreenshotListModel::roleNames() const {
    return {{IdRole, "screenshotId"},   {PathRole, "path"},
            {TimeLabelRole, "timeLabel"}, {WaitingRole, "waitingForUpload"},
            {UploadErrorRole, "uploadError"}, {AtRole, "at"}};
}

void ScreenshotListModel::refresh() {
    ++revision_;
    emit revisionChanged();
}

void ScreenshotListModel::append(const QString& path, double at, bool waitingForUpload, const QString& uploadError) {
    MeetingScreenshot shot;
    shot.id = QUuid::createUuid();
    shot.at = at;
    shot.fileURL = QUrl::fromLocalFile(path);
    shot.belongsToCloudMeeting = waitingForUpload;
    shot.uploadError = store::annotations::annotationUploadErrorFromText(uploadError.isEmpty() ? std::nullopt : std::optional(uploadError));
    beginInsertRows({}, count(), count());
    screenshots_.push_back(shot);
    endInsertRows();
    emit countChanged();
}

ScreenshotThumbnailImage::ScreenshotThumbnailImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &ScreenshotThumbnailImage::cornerRadiusChanged, this, [this] { update(); });
}

void ScreenshotThumbnailImage::setPath(const QString& path) {
    if (path == path_) return;
    path_ = path;
    emit pathChanged();
    load();
}

void ScreenshotThumbnailImage::load() {
    const quint64 generation = ++generation_;
    image_ = QImage();
    if (status_ != Status::Loading) {
        status_ = Status::Loading;
        emit statusChanged();
    }
    update();
    QPointer<ScreenshotThumbnailImage> self(this);
    const QString path = path_;
    [](QPointer<ScreenshotThumbnailImage> self, QString path, quint64 generation) -> QCoro::Task<> {
        auto decoding = thumbnailQueue().run([path] { return loadThumbnail(path, kGreatestPixelSize); });
        QImage image = co_await decoding;
        if (!self || self->generation_ != generation) co_return;  // gone, or a newer file asked for
        self->image_ = std::move(image);
        self->status_ = self->image_.isNull() ? Status::Missing : Status::Ready;
        emit self->statusChanged();
        self->update();
    }(self, path, generation);
}

void ScreenshotThumbnailImage::paint(QPainter* painter) {
    if (image_.isNull() || width() <= 0 || height() <= 0) return;
    // Scaled to fill: the picture covers the whole area, its overflow cut.
    const QSizeF area(width(), height());
    QSizeF drawn = QSizeF(image_.size()).scaled(area, Qt::KeepAspectRatioByExpanding);
    const QRectF target((area.width() - drawn.width()) / 2, (area.height() - drawn.height()) / 2, drawn.width(), drawn.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(), area), cornerRadius_, cornerRadius_);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(clip);
    painter->drawImage(target, image_);
}

}  // namespace velto::ui::meeting
