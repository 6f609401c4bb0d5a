#pragma once
// The files of meeting screenshots: one folder per meeting under Pictures/Velto, named by the
// meeting's start and title ("2025-03-04 09.05 – Design- review-Q2"), one PNG per screenshot named
// by its offset into the meeting ("01.05.png", "1.02.05.png"; "01.05 2.png" on a clash).
#include "core/Clock.h"
#include "platform/screen/ScreenCapture.h"
#include "recorder/MeetingScreenshot.h"

#include <QDateTime>
#include <QString>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace velto::recorder {

class ScreenshotCaptureError : public std::runtime_error {
public:
    enum class Kind { needsPermission, noDisplay, failed };
    explicit ScreenshotCaptureError(Kind kind);
    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] QString localizedDescription() const;

private:
    Kind kind_;
};

// A folder or file could not be made or written; the text is the file system's.
class ScreenshotFileError : public std::runtime_error {
public:
    explicit ScreenshotFileError(QString description)
        : std::runtime_error(description.toStdString()), description_(std::move(description)) {}
    [[nodiscard]] const QString& localizedDescription() const { return description_; }

private:
    QString description_;
};

namespace MeetingScreenshots {

// At most this many user-perceived characters of a title name a folder.
inline constexpr int maxTitleCharacters = 80;
// A folder name holds at most 255 bytes on the usual file systems: the date and separator take 21.
inline constexpr int maxFolderNameBytes = 255;

// "/" and ":" become "-", white space trimmed, cut to 80 characters and to what fits the folder
// name's 255 bytes, never inside a character; the fallback name when nothing is left.
[[nodiscard]] QString folderTitle(const QString& title);
// "yyyy-MM-dd HH.mm – <folder title>", in the local time zone.
[[nodiscard]] QString folderName(const QDateTime& start, const QString& title);
// `base` (Pictures/Velto when empty) and the folder name.
[[nodiscard]] QString folderPath(const QDateTime& start, const QString& title, const QString& base = {});
// Pictures/Velto.
[[nodiscard]] QString baseFolder();
// By the whole seconds of `offset`: "%02d.%02d" below an hour, "%d.%02d.%02d" from one on.
[[nodiscard]] QString fileName(double offset);
// The folder's file of that name, or "<base> 2.png", "<base> 3.png"… when it exists.
[[nodiscard]] QString uniqueFilePath(const QString& folder, const QString& name);

struct Devices {
    platform::screen::ScreenGrabber* grabber = nullptr;
    platform::screen::OwnWindows* windows = nullptr;   // nothing hidden when null
    platform::screen::ShutterSound* sound = nullptr;   // silent when null
    core::Clock* clock = nullptr;                            // the system clock when null
    QString base;                                      // Pictures/Velto when empty
};

// Grabs the display under the pointer with the application's windows hidden, writes the PNG
// atomically into the meeting's folder, plays the shutter sound. Throws ScreenshotCaptureError or
// ScreenshotFileError.
QCoro::Task<MeetingScreenshot> capture(Devices devices, QString title, QDateTime start, double offset);

}  // namespace MeetingScreenshots

}  // namespace velto::recorder
