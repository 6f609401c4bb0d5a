#pragma once
// The meeting notebook: the free text typed into a meeting while it records, one row per meeting
// in `meeting_notes`. Saves keep it as working text, the end of the meeting finalises it, and the
// push sends finalised, unsynced notebooks of the owner's cloud meetings to the service.
//
// Revisions: `revision` starts at 1 and grows by one with each save that changes the text;
// `synced_revision` is the local revision the service last accepted (0 for a new row) and
// `remote_revision` the service's own revision from that answer, sent back as the base of the
// next save. A notebook is pending while revision > synced_revision. A failed push leaves it
// pending with its error text in `sync_error`; every later pass tries again.
//
// One object per meeting library, on the main thread. It reads the library's owner, workspace
// and sync switch at each step, so a sign-out or workspace switch stops a pass before its next
// meeting.
#include "core/Clock.h"
#include "store/Database.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <map>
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

// A running push of one meeting, for the passes that find it running and wait for it.
class NotebookPush : public QObject {
    Q_OBJECT
public:
    bool finished = false;
signals:
    void done();
};

class MeetingNotebooks : public QObject {
    Q_OBJECT

public:
    struct SyncState {
        bool pending = false;
        std::optional<QString> error;
        friend bool operator==(const SyncState&, const SyncState&) = default;
    };

    MeetingNotebooks(MeetingLibrary& library, std::shared_ptr<api::VeltoClient> client, QObject* parent = nullptr);
    ~MeetingNotebooks() override;

    void setClock(const core::Clock* clock) { clock_ = clock ? clock : &core::Clock::system(); }

    // Inside the caller's read: the notebook text, none without a row.
    static std::optional<QString> notebookText(Database& db, const QUuid& meetingId);
    // Inside the caller's write: stores the text with the finalized flag for a meeting of the
    // owner. An empty text never creates a row; it only empties an existing one. Without an owner
    // it throws LibraryError; for a meeting that is missing or another owner's, the database's
    // error.
    static void upsertNotebook(Database& db, const QString& text, const QUuid& meetingId, bool finalized,
                               const QDateTime& now, const std::optional<QString>& ownerId);

    // The recorder's save while the meeting records (working text), for the library's owner at
    // the time of the call. Returns at once; the completion runs later on this thread with none
    // on success or the error's description.
    void saveNotebook(const QString& text, const QUuid& meetingId,
                      std::function<void(std::optional<QString>)> completion = {});
    // The end of the meeting: stores the text as final, for the library's owner. A database
    // error is thrown.
    QCoro::Task<> finalizeNotebook(QString text, QUuid meetingId);

    // One push pass; with a filter, only that meeting. Never throws.
    QCoro::Task<> pushPendingNotebooks(std::optional<QUuid> filter = std::nullopt);
    // The finalised notebooks waiting for the service among the owner's cloud meetings with a
    // service id in the scope; nothing without an owner.
    static std::vector<QUuid> pendingNotebookMeetingIds(Database& db, const std::optional<QString>& ownerId,
                                                        const QString& scopeCondition, const Arguments& scopeArguments);

    // Whether a cloud meeting's notebook is still waiting for the service, and its last error.
    // Throws the read's error.
    QCoro::Task<SyncState> notebookSyncError(QUuid meetingId);

    // Raised by one at the end of every push attempt of a meeting (0 before the first): a change
    // signal for the views, which read notebookSyncError again.
    [[nodiscard]] int notebookSyncRevision(const QUuid& meetingId) const;
    [[nodiscard]] const std::map<QUuid, int>& notebookSyncRevisions() const { return syncRevisions_; }
    // Whether a push of the meeting is running now.
    [[nodiscard]] bool isSyncing(const QUuid& meetingId) const { return syncing_.contains(meetingId); }

signals:
    void notebookSyncRevisionAboutToChange(const QUuid& meetingId);
    void notebookSyncRevisionChanged(const QUuid& meetingId);

private:
    QCoro::Task<> pushNotebook(QUuid meetingId, QString ownerId, std::optional<QString> organizationId);
    QCoro::Task<> recordNotebookSyncFailure(QUuid meetingId, QString description);
    void bumpNotebookSyncRevision(const QUuid& meetingId);
    [[nodiscard]] bool stillCurrent(const QString& ownerId, const std::optional<QString>& organizationId) const;
    [[nodiscard]] QDateTime now() const { return clock_->now(); }

    QPointer<MeetingLibrary> library_;
    std::shared_ptr<api::VeltoClient> client_;
    const core::Clock* clock_ = &core::Clock::system();
    std::map<QUuid, int> syncRevisions_;
    std::map<QUuid, std::shared_ptr<NotebookPush>> syncing_;
};

}  // namespace velto::store::notebook
