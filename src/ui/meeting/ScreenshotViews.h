#pragma once
// What the screenshot views of a meeting page read and do: the screenshots as list rows, whether
// each file is still there (asked again on every refresh), the file actions (open, show in the
// file manager, copy the image) and the thumbnail, decoded off the main thread at most 640 pixels
// on its longer side.

#include "store/annotations/AnnotationQueue.h"

#include <QAbstractListModel>
#include <QImage>
#include <QObject>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <vector>

namespace velto::ui::meeting {

using store::annotations::MeetingScreenshot;

// The picture of a screenshot file scaled to at most the given size on its longer side, turned as
// the file says; a null image when the file is missing or unreadable.
QImage loadThumbnail(const QString& path, int greatestPixelSize);
// The offset to the nearest second: "m:ss", or "h:mm:ss" from an hour on.
QString screenshotTimeLabel(double at);
// The localized reason an upload was given up.
QString uploadErrorText(store::annotations::AnnotationUploadError error);

class ScreenshotFiles : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ScreenshotFiles(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE static bool exists(const QString& path);
    // Opens the file with the default application; nothing when it is gone.
    Q_INVOKABLE static void open(const QString& path);
    Q_INVOKABLE static void showInFolder(const QString& path);
    // Puts the picture on the clipboard; false (and the clipboard untouched) when it does not load.
    Q_INVOKABLE static bool copyImage(const QString& path);
};

class ScreenshotListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Raised by refresh(): views ask again whether the files exist.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        PathRole,
        TimeLabelRole,
        WaitingRole,
        UploadErrorRole,
        AtRole,
    };

    explicit ScreenshotListModel(QObject* parent = nullptr);
    void setScreenshots(std::vector<MeetingScreenshot> screenshots);
    [[nodiscard]] const std::vector<MeetingScreenshot>& screenshots() const { return screenshots_; }
    [[nodiscard]] int count() const { return static_cast<int>(screenshots_.size()); }
    [[nodiscard]] int revision() const { return revision_; }

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // The page shows again.
    Q_INVOKABLE void refresh();
    // Adds a screenshot of a file (previews and tests).
    Q_INVOKABLE void append(const QString& path, double at, bool waitingForUpload, const QString& uploadError);

signals:
    void countChanged();
    void revisionChanged();

private:
    std::vector<MeetingScreenshot> screenshots_;
    int revision_ = 0;
};

// The thumbnail picture: loads its file each time the path changes, then draws it to fill its
// area (the card's rounded clip cuts what overflows).
class ScreenshotThumbnailImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY statusChanged)
    Q_PROPERTY(qreal cornerRadius MEMBER cornerRadius_ NOTIFY cornerRadiusChanged)

public:
    enum class Status { Loading, Ready, Missing };
    Q_ENUM(Status)
    static constexpr int kGreatestPixelSize = 640;

    explicit ScreenshotThumbnailImage(QQuickItem* parent = nullptr);
    [[nodiscard]] QString path() const { return path_; }
    void setPath(const QString& path);
    [[nodiscard]] Status status() const { return status_; }
    [[nodiscard]] QSize imageSize() const { return image_.size(); }
    void paint(QPainter* painter) override;

signals:
    void pathChanged();
    void statusChanged();
    void cornerRadiusChanged();

private:
    void load();
    qreal cornerRadius_ = 0;

    QString path_;
    QImage image_;
    Status status_ = Status::Loading;
    quint64 generation_ = 0;
};

}  // namespace velto::ui::meeting
