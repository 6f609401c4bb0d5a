#include "app/wiring/MeetingExtrasPort.h"

#include "api/VeltoClient.h"
#include "core/Logging.h"
#include "store/MeetingLibrary.h"
#include "store/annotations/AnnotationQueue.h"
#include "store/notebook/MeetingNotebooks.h"

#include <QPointer>
#include <QUrl>

VELTO_LOGGING_CATEGORY(lcMeetingExtras, "velto.app.extras")

namespace velto::app::wiring {

namespace {

store::annotations::MeetingScreenshot storedScreenshot(const recorder::MeetingScreenshot& shot) {
    store::annotations::MeetingScreenshot stored;
    stored.id = shot.id;
    stored.at = shot.at;
    stored.fileURL = QUrl::fromLocalFile(shot.filePath);
    stored.takenAt = shot.takenAt;
    stored.uploadedAt = shot.uploadedAt;
    stored.belongsToCloudMeeting = shot.belongsToCloudMeeting;
    return stored;
}

}  // namespace

LibraryMeetingExtras::LibraryMeetingExtras(store::MeetingLibrary& library, std::shared_ptr<api::VeltoClient> client)
    : library_(library) {
    store::annotations::AnnotationQueue::attach(library_, std::move(client));
}

void LibraryMeetingExtras::insertScreenshot(const recorder::MeetingScreenshot& screenshot, const QUuid& meetingId) {
    const store::annotations::MeetingScreenshot stored = storedScreenshot(screenshot);
    try {
        library_.database().queue().write(
            [&](store::Database& db) { store::annotations::AnnotationQueue::insertScreenshot(db, stored, meetingId); });
    } catch (const std::exception& error) {
        qCWarning(lcMeetingExtras, "A screenshot could not be stored: %s", error.what());
        throw;
    }
}

QCoro::Task<void> LibraryMeetingExtras::uploadPendingAnnotations(std::optional<QUuid> meetingId, bool ignoringSchedule) {
    QPointer<store::annotations::AnnotationQueue> queue(store::annotations::AnnotationQueue::of(library_));
    if (!queue) co_return;
    auto uploading = queue->uploadPendingAnnotations(meetingId, ignoringSchedule);
    co_await uploading;
}

void LibraryMeetingExtras::saveNotebook(const QString& text, const QUuid& meetingId,
                                        std::function<void(std::optional<QString>)> done) {
    store::annotations::AnnotationQueue* queue = store::annotations::AnnotationQueue::of(library_);
    store::notebook::MeetingNotebooks* notebooks = queue ? queue->notebooks() : nullptr;
    if (!notebooks) {
        if (done) done(QStringLiteral("The notebook store is not available"));
        return;
    }
    notebooks->saveNotebook(text, meetingId, std::move(done));
}

QCoro::Task<void> LibraryMeetingExtras::rename(const QUuid& meetingId, const QString& title) {
    auto renaming = library_.rename(title, meetingId);
    co_await renaming;
}

QCoro::Task<void> LibraryMeetingExtras::pushPendingTitles() {
    auto pushing = library_.pushPendingTitles();
    co_await pushing;
}

}  // namespace velto::app::wiring
