#include "recorder/LibraryRecorderFinishing.h"

#include "diagnostics/DiagnosticsQueue.h"
#include "store/MeetingLibrary.h"
#include "uploads/RecordingLibrary.h"
#include "uploads/RecordingTake.h"

namespace velto::recorder {

LibraryRecorderFinishing::LibraryRecorderFinishing(store::MeetingLibrary& library, uploads::RecordingLibrary& recordings,
                                                   diagnostics::DiagnosticsQueue* diagnostics)
    : library_(&library), recordings_(&recordings), diagnostics_(diagnostics) {}

uploads::MeetingRecordingTake LibraryRecorderFinishing::storedTake(const RecorderTake& take) {
    uploads::MeetingRecordingTake stored;
    stored.id = take.id;
    stored.meetingId = take.meetingId;
    stored.start = take.start;
    stored.end = take.end;
    stored.microphoneAudioFile = take.microphoneAudioFile;
    stored.systemAudioFile = take.systemAudioFile;
    return stored;
}

QCoro::Task<void> LibraryRecorderFinishing::finalizeNotebook(QString text, QUuid meetingId) {
    if (!notebookFinalizer) co_return;
    auto finalizing = notebookFinalizer(std::move(text), meetingId);
    co_await finalizing;
}

QCoro::Task<void> LibraryRecorderFinishing::discardAbandonedQuickThought(QUuid meetingId) {
    if (!library_) co_return;
    auto discarding = library_->discardAbandonedQuickThought(meetingId);
    co_await discarding;
}

QString LibraryRecorderFinishing::recordingsFolder(const QUuid& meetingId) {
    return uploads::RecordingLibrary::recordingsFolder(meetingId);
}

void LibraryRecorderFinishing::insertRecordingTake(const RecorderTake& take) {
    if (!library_) return;
    const auto stored = storedTake(take);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    library_->database().queue().write(
        [&](store::Database& db) { uploads::RecordingTakeStore::insertRecordingTake(db, stored, now); });
}

void LibraryRecorderFinishing::deleteRecordingTake(const RecorderTake& take) {
    if (recordings_) recordings_->deleteRecordingTake(storedTake(take));
}

QCoro::Task<void> LibraryRecorderFinishing::sealRecordingTake(QUuid takeId, double end) {
    if (!library_) co_return;
    auto sealing = library_->database().queue().writeAsync(
        [takeId, end](store::Database& db) { uploads::RecordingTakeStore::sealRecordingTake(db, takeId, end); });
    co_await sealing;
}

QCoro::Task<void> LibraryRecorderFinishing::uploadMeeting(QUuid meetingId) {
    if (!meetingUploader) co_return;
    auto uploading = meetingUploader(meetingId);
    co_await uploading;
}

QCoro::Task<void> LibraryRecorderFinishing::mixPendingTakes(QUuid meetingId) {
    if (!recordings_) co_return;
    auto mixing = recordings_->mixPendingTakes(meetingId);
    co_await mixing;
}

QCoro::Task<void> LibraryRecorderFinishing::uploadPendingRecordings(QUuid meetingId, bool force) {
    if (!recordings_) co_return;
    auto uploading = recordings_->uploadPendingRecordings(meetingId, force);
    co_await uploading;
}

QCoro::Task<void> LibraryRecorderFinishing::uploadPendingDiagnostics() {
    if (!diagnostics_) co_return;
    auto uploading = diagnostics_->uploadPendingDiagnostics();
    co_await uploading;
}

QCoro::Task<void> LibraryRecorderFinishing::reportMeetingTimes() {
    if (!library_) co_return;
    auto reporting = library_->reportMeetingTimes();
    co_await reporting;
}

}  // namespace velto::recorder
