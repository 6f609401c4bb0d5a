#pragma once
// A screenshot taken during a meeting, as the meeting keeps it (an annotation at its offset into the
// meeting), and the final upload errors of annotations and recordings.
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace velto::recorder {

// Why an upload stopped for good; stored by its raw value.
enum class AnnotationUploadError { fileMissing, meetingDeleted, refused };
// "file_missing", "meeting_deleted", "refused".
[[nodiscard]] QString rawValue(AnnotationUploadError error);
// None for any other text.
[[nodiscard]] std::optional<AnnotationUploadError> annotationUploadError(const QString& raw);
[[nodiscard]] QString message(AnnotationUploadError error);

struct MeetingScreenshot {
    QUuid id;
    double at = 0;  // seconds from the recording's start to the request
    QString filePath;
    QDateTime takenAt;
    std::optional<QDateTime> uploadedAt;
    bool belongsToCloudMeeting = false;
    std::optional<AnnotationUploadError> uploadError;

    bool operator==(const MeetingScreenshot&) const = default;
    // `at` rounded to whole seconds: "m:ss", or "h:mm:ss" from an hour on.
    [[nodiscard]] QString offsetLabel() const;
    [[nodiscard]] bool isWaitingForUpload() const {
        return belongsToCloudMeeting && !uploadedAt && !uploadError;
    }
};

}  // namespace velto::recorder
