#pragma once
// Timed annotations of a meeting (screenshots, and personal notes that older databases hold) in
// `meeting_annotations`, and the queue that sends those of the owner's cloud meetings to the
// service. The queue keeps its state in the row: attempts, the earliest next attempt and a final
// error, so retries survive a restart and a final error ends all attempts for that annotation.
//
// Failures: the service not knowing the meeting (404) → "meeting_deleted"; access refused (403)
// or a request refused for good (400, 413, 415, 422) → "refused"; an unreadable screenshot file
// → "file_missing". Everything else is retried after 60, 300, 900 and then 3600 s, without end.
//
// One queue per meeting library, on the main thread. `drainingScreenshots` guards a pass: a second
// pass started while one runs only pushes the notebooks and returns.
#include "core/Clock.h"
#include "store/Database.h"

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::api {
class VeltoClient;
}

namespace velto::store {
class MeetingLibrary;
}  // namespace velto::store

namespace velto::store::notebook {
class MeetingNotebooks;
}  // namespace velto::store::notebook

namespace velto::store::annotations {

// The final failure of an annotation upload: "file_missing", "meeting_deleted", "refused".
enum class AnnotationUploadError { fileMissing, meetingDeleted, refused };
QString rawText(AnnotationUploadError error);
// Any other text, or none, reads as no error.
std::optional<AnnotationUploadError> annotationUploadErrorFromText(const std::optional<QString>& text);

struct MeetingScreenshot {
    QUuid id;
    double at = 0;  // seconds into the meeting
    QUrl fileURL;
    QDateTime takenAt;
    std::optional<QDateTime> uploadedAt;
    bool belongsToCloudMeeting = false;
    std::optional<AnnotationUploadError> uploadError;
    friend bool operator==(const MeetingScreenshot&, const MeetingScreenshot&) = default;
};

struct PersonalNote {
    QUuid id;
    double at = 0;  // seconds into the meeting
    QString text;
    QDateTime writtenAt;
    std::optional<QDateTime> uploadedAt;
    bool belongsToCloudMeeting = false;
    std::optional<AnnotationUploadError> uploadError;
    friend bool operator==(const PersonalNote&, const PersonalNote&) = default;

    // The offset rounded down to whole seconds, as h:mm:ss when `at` is an hour or more (before
    // rounding), else as m:ss; the separators are those of the locale's positional time format.
    [[nodiscard]] QString timeLabel() const;
    // A cloud meeting's note that has neither reached the service nor failed for good.
    [[nodiscard]] bool isWaitingForUpload() const { return belongsToCloudMeeting && !uploadedAt && !uploadError; }
};

// The positional label of an offset in seconds, rounded down (PersonalNote::timeLabel).
QString positionalTimeLabel(double seconds, const QLocale& locale = QLocale());

class AnnotationQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool drainingScreenshots READ drainingScreenshots NOTIFY drainingScreenshotsChanged)

public:
    // notebooks: pushed at the start of every pass (may be null).
    AnnotationQueue(MeetingLibrary& library, std::shared_ptr<api::VeltoClient> client, notebook::MeetingNotebooks* notebooks,
                    QObject* parent = nullptr);
    ~AnnotationQueue() override;

    void setClock(const core::Clock* clock) { clock_ = clock ? clock : &core::Clock::system(); }

    // Inside the caller's write: a new screenshot, pending at once. Throws the write's error.
    static void insertScreenshot(Database& db, const MeetingScreenshot& screenshot, const QUuid& meetingId);
    // The meeting's screenshots by position; a failed read gives an empty list.
    [[nodiscard]] std::vector<MeetingScreenshot> screenshots(const QUuid& meetingId) const;
    // Inside the caller's read: the meeting's personal notes by position. Throws the read's error.
    static std::vector<PersonalNote> personalNotes(Database& db, const QUuid& meetingId);

    // One pass of the queue: the meeting's annotations only when one is given; rows waiting to
    // retry are sent at once when ignoreRetryTimes is set. Never throws.
    QCoro::Task<> uploadPendingAnnotations(std::optional<QUuid> meetingId = std::nullopt, bool ignoreRetryTimes = false);
    // Stores a final error for an annotation; a failed write is ignored.
    QCoro::Task<> markAnnotationFailed(QString annotationId, AnnotationUploadError error);

    // Installs the pass (no meeting, retry times respected) as the library's annotation pass.
    void installAsLibraryPass();

    // Gives the library its notebook and annotation queue (children of the library, so they live
    // as long as it does) and installs the pass. Once per library; a second call answers the
    // queue already attached.
    static AnnotationQueue& attach(MeetingLibrary& library, std::shared_ptr<api::VeltoClient> client);
    // The queue attached to the library, if any.
    static AnnotationQueue* of(const MeetingLibrary& library);
    [[nodiscard]] notebook::MeetingNotebooks* notebooks() const;

    // The wait after the n-th failed attempt: 60, 300, 900, then 3600 s.
    static int retryDelaySeconds(int64_t attempt);

    [[nodiscard]] bool drainingScreenshots() const { return draining_; }

signals:
    void drainingScreenshotsChanged();

private:
    QCoro::Task<> markAnnotationUploaded(QString annotationId);
    QCoro::Task<> scheduleAnnotationRetry(QString annotationId, QDateTime next);
    void setDraining(bool draining);
    [[nodiscard]] QDateTime now() const { return clock_->now(); }

    QPointer<MeetingLibrary> library_;
    std::shared_ptr<api::VeltoClient> client_;
    QPointer<notebook::MeetingNotebooks> notebooks_;
    const core::Clock* clock_ = &core::Clock::system();
    bool draining_ = false;
};

}  // namespace velto::store::annotations
