#pragma once
// The recorder's finishing port over the meeting library, the takes store beside it and the
// diagnostics queue. The notebook and the meeting upload are reached through hooks the
// application sets (their owners live elsewhere); without a hook that step does nothing.
// Main thread only. The stop runs on after a quit, so the objects are held by guarded
// pointers: once one is gone, the steps that need it do nothing.
#include "recorder/RecorderServices.h"

#include <QPointer>

#include <functional>

namespace velto::diagnostics {
class DiagnosticsQueue;
}
namespace velto::store {
class MeetingLibrary;
}
namespace velto::uploads {
class RecordingLibrary;
struct MeetingRecordingTake;
}  // namespace velto::uploads

namespace velto::recorder {

class LibraryRecorderFinishing final : public RecorderFinishing {
public:
    LibraryRecorderFinishing(store::MeetingLibrary& library, uploads::RecordingLibrary& recordings,
                             diagnostics::DiagnosticsQueue* diagnostics = nullptr);

    // Stores the notebook text as final (the notebook's store). Throws its error.
    std::function<QCoro::Task<void>(QString text, QUuid meetingId)> notebookFinalizer;
    // Sends the finished meeting to the service (the meeting upload). Never throws.
    std::function<QCoro::Task<void>(QUuid meetingId)> meetingUploader;

    QCoro::Task<void> finalizeNotebook(QString text, QUuid meetingId) override;
    QCoro::Task<void> discardAbandonedQuickThought(QUuid meetingId) override;
    QString recordingsFolder(const QUuid& meetingId) override;
    void insertRecordingTake(const RecorderTake& take) override;
    void deleteRecordingTake(const RecorderTake& take) override;
    QCoro::Task<void> sealRecordingTake(QUuid takeId, double end) override;
    QCoro::Task<void> uploadMeeting(QUuid meetingId) override;
    QCoro::Task<void> mixPendingTakes(QUuid meetingId) override;
    QCoro::Task<void> uploadPendingRecordings(QUuid meetingId, bool force) override;
    QCoro::Task<void> uploadPendingDiagnostics() override;
    QCoro::Task<void> reportMeetingTimes() override;

    // The store's form of a take the recorder opened.
    static uploads::MeetingRecordingTake storedTake(const RecorderTake& take);

private:
    QPointer<store::MeetingLibrary> library_;
    QPointer<uploads::RecordingLibrary> recordings_;
    QPointer<diagnostics::DiagnosticsQueue> diagnostics_;
};

}  // namespace velto::recorder
