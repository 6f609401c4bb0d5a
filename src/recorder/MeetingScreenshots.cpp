#include "recorder/MeetingScreenshots.h"

#include "core/Paths.h"
#include "core/Strings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <cmath>

namespace velto::recorder {

using namespace std::chrono_literals;

// ---- Values

QString rawValue(AnnotationUploadError error) {
    switch (error) {
    case AnnotationUploadError::fileMissing: return QStringLiteral("file_missing");
    case AnnotationUploadError::meetingDeleted: return QStringLiteral("meeting_deleted");
    case AnnotationUploadError::refused: return QStringLiteral("refused");
    }
    return {};
}

std::optional<AnnotationUploadError> annotationUploadError(const QString& raw) {
    for (auto error : {AnnotationUploadError::fileMissing, AnnotationUploadError::meetingDeleted,
                       AnnotationUploadError::refused}) {
        if (rawValue(error) == raw) return error;
    }
    return std::nullopt;
}

QString message(AnnotationUploadError error) {
    return core::strings::text(("mac.screenshots.upload." + rawValue(error)).toUtf8().constData());
}

QString MeetingScreenshot::offsetLabel() const {
    const auto total = static_cast<long long>(std::llround(std::max(at, 0.0)));
    const long long hours = total / 3600, minutes = (total % 3600) / 60, seconds = total % 60;
    if (at >= 3600) return QString::asprintf("%lld:%02lld:%02lld", hours, minutes, seconds);
    return QString::asprintf("%lld:%02lld", total / 60, seconds);
}

namespace {

const char* errorKey(ScreenshotCaptureError::Kind kind) {
    switch (kind) {
    case ScreenshotCaptureError::Kind::needsPermission: return "mac.screenshots.error.needs_permission";
    case ScreenshotCaptureError::Kind::noDisplay: return "mac.screenshots.error.no_display";
    case ScreenshotCaptureError::Kind::failed: return "mac.screenshots.error.failed";
    }
    return "mac.screenshots.error.failed";
}

const QString separator = QStringLiteral(" \u2013 ");

QString dateText(const QDateTime& start) {
    return QLocale::c().toString(start.toLocalTime(), QStringLiteral("yyyy-MM-dd HH.mm"));
}

// The longest prefix of `text` made of whole user-perceived characters, at most `characters` of
// them and at most `bytes` bytes of UTF-8.
QString cutAtCharacters(const QString& text, int characters, int bytes) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int end = 0;
    int count = 0;
    int used = 0;
    while (count < characters) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0 || next <= end) break;
        const int size = int(text.mid(end, next - end).toUtf8().size());
        if (used + size > bytes) break;
        used += size;
        end = int(next);
        ++count;
    }
    return text.left(end);
}

}  // namespace

ScreenshotCaptureError::ScreenshotCaptureError(Kind kind) : std::runtime_error(errorKey(kind)), kind_(kind) {}

QString ScreenshotCaptureError::localizedDescription() const { return core::strings::text(errorKey(kind_)); }

namespace MeetingScreenshots {

QString folderTitle(const QString& title) {
    QString cleaned = title;
    cleaned.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    cleaned = cleaned.trimmed();
    if (cleaned.isEmpty()) cleaned = core::strings::text("mac.screenshots.folder_fallback_name");
    const int prefixBytes = int((QStringLiteral("0000-00-00 00.00") + separator).toUtf8().size());
    return cutAtCharacters(cleaned, maxTitleCharacters, maxFolderNameBytes - prefixBytes);
}

QString folderName(const QDateTime& start, const QString& title) { return dateText(start) + separator + folderTitle(title); }

QString baseFolder() { return QDir(core::paths::picturesDirectory()).filePath(QStringLiteral("Velto")); }

QString folderPath(const QDateTime& start, const QString& title, const QString& base) {
    return QDir(base.isEmpty() ? baseFolder() : base).filePath(folderName(start, title));
}

QString fileName(double offset) {
    const auto total = static_cast<long long>(std::floor(std::max(offset, 0.0)));
    const long long hours = total / 3600, minutes = (total % 3600) / 60, seconds = total % 60;
    if (total < 3600) return QString::asprintf("%02lld.%02lld.png", minutes, seconds);
    return QString::asprintf("%lld.%02lld.%02lld.png", hours, minutes, seconds);
}

QString uniqueFilePath(const QString& folder, const QString& name) {
    const QDir dir(folder);
    const QString base = QFileInfo(name).completeBaseName();
    QString candidate = dir.filePath(name);
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = dir.filePath(base + QLatin1Char(' ') + QString::number(n) + QStringLiteral(".png"));
    return candidate;
}

QCoro::Task<MeetingScreenshot> capture(Devices devices, QString title, QDateTime start, double offset) {
    core::Clock& clock = devices.clock ? *devices.clock : core::Clock::system();
    if (!devices.grabber) throw ScreenshotCaptureError(ScreenshotCaptureError::Kind::noDisplay);

    QByteArray png;
    std::optional<platform::screen::GrabError::Kind> failure;
    try {
        platform::screen::ScreenGrabber* grabber = devices.grabber;
        auto grabbing = platform::screen::withOwnWindowsHidden(devices.windows, [grabber, &png]() -> QCoro::Task<> {
            auto capturing = grabber->captureDisplayPNG();
            png = co_await capturing;
        });
        co_await grabbing;
    } catch (const platform::screen::GrabError& error) {
        failure = error.kind();
    } catch (...) {
        failure = platform::screen::GrabError::Kind::failed;
    }
    if (failure) {
        using G = platform::screen::GrabError::Kind;
        using K = ScreenshotCaptureError::Kind;
        throw ScreenshotCaptureError(*failure == G::needsPermission ? K::needsPermission
                                     : *failure == G::noDisplay     ? K::noDisplay
                                                                    : K::failed);
    }
    if (png.isEmpty()) throw ScreenshotCaptureError(ScreenshotCaptureError::Kind::failed);

    const QString folder = folderPath(start, title, devices.base);
    if (!QDir().mkpath(folder)) throw ScreenshotFileError(QStringLiteral("Couldn't create the folder %1.").arg(folder));
    const QString path = uniqueFilePath(folder, fileName(offset));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw ScreenshotFileError(file.errorString());
    if (file.write(png) != png.size() || !file.commit()) throw ScreenshotFileError(file.errorString());

    if (devices.sound) devices.sound->play();
    MeetingScreenshot shot;
    shot.id = QUuid::createUuid();
    shot.at = offset;
    shot.filePath = path;
    shot.takenAt = clock.now();
    co_return shot;
}

}  // namespace MeetingScreenshots

}  // namespace velto::recorder
