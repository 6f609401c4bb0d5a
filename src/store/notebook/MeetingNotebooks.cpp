#include "store/notebook/MeetingNotebooks.h"

#include "api/NoteClient.h"
#include "core/Ids.h"
#include "core/Logging.h"
#include "store/MeetingLibrary.h"

#include <qcoro/qcorosignal.h>

namespace velto::store::notebook {

VELTO_LOGGING_CATEGORY(lcNotebook, "velto.MeetingNotebook")

namespace {

constexpr const char* kUpsert =
    "INSERT INTO meeting_notes (meeting_id, text, updated_at, revision, synced_revision, finalized)\n"
    "VALUES (?, ?, ?, 1, 0, ?)\n"
    "ON CONFLICT(meeting_id) DO UPDATE SET\n"
    "    revision = meeting_notes.revision + (meeting_notes.text != excluded.text),\n"
    "    text = excluded.text, updated_at = excluded.updated_at,\n"
    "    finalized = excluded.finalized, sync_error = NULL";

constexpr const char* kPending =
    "SELECT n.meeting_id FROM meeting_notes n JOIN meetings m ON m.id = n.meeting_id\n"
    "WHERE n.finalized = 1 AND n.revision > n.synced_revision AND m.mode = 'cloud'\n"
    "  AND m.remote_id IS NOT NULL AND m.owner_user_id = ? AND ";

constexpr const char* kPushRow =
    "SELECT n.*, m.remote_id FROM meeting_notes n JOIN meetings m ON m.id = n.meeting_id\n"
    "WHERE n.meeting_id = ? AND n.finalized = 1 AND n.revision > n.synced_revision\n"
    "  AND m.mode = 'cloud' AND m.owner_user_id = ?";

constexpr const char* kSyncState =
    "SELECT n.sync_error FROM meeting_notes n JOIN meetings m ON m.id = n.meeting_id\n"
    "WHERE n.meeting_id = ? AND m.mode = 'cloud' AND n.revision > n.synced_revision";

struct PushRow {
    QString remoteId;
    QString text;
    int64_t revision = 0;
    int64_t remoteRevision = 0;
};

QString describe(const std::exception& error) {
    if (const auto* library = dynamic_cast<const LibraryError*>(&error)) return library->localizedDescription();
    return api::describeError(error);
}

QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return describe(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Waits until a running push has finished.
QCoro::Task<> waitFor(std::shared_ptr<NotebookPush> push) {
    if (!push || push->finished) co_return;
    auto done = qCoro(push.get(), &NotebookPush::done);
    co_await done;
}

// Hands the outcome of a queued save to its completion, on the thread that saved.
QCoro::Task<> completeSave(QCoro::Task<> write, std::function<void(std::optional<QString>)> completion) {
    std::optional<QString> error;
    try {
        co_await write;
    } catch (const std::exception& e) {
        error = describe(e);
    }
    if (completion) completion(error);
}

}  // namespace

MeetingNotebooks::MeetingNotebooks(MeetingLibrary& library, std::shared_ptr<api::VeltoClient> client, QObject* parent)
    : QObject(parent), library_(&library), client_(std::move(client)) {}

MeetingNotebooks::~MeetingNotebooks() = default;

std::optional<QString> MeetingNotebooks::notebookText(Database& db, const QUuid& meetingId) {
    return db.fetchOne<QString>("SELECT text FROM meeting_notes WHERE meeting_id = ?", core::ids::upper(meetingId));
}

void MeetingNotebooks::upsertNotebook(Database& db, const QString& text, const QUuid& meetingId, bool finalized,
                                      const QDateTime& now, const std::optional<QString>& ownerId) {
    const QString id = core::ids::upper(meetingId);
    if (!ownerId) throw LibraryError(LibraryError::Kind::signedOut);
    if (text.isEmpty()) {
        const auto exists = db.fetchOne<std::optional<bool>>(
            "SELECT EXISTS(SELECT 1 FROM meeting_notes WHERE meeting_id = ?)", id);
        if (!exists || !*exists || !**exists) return;
    }
    MeetingLibrary::requireOwnedMeeting(db, meetingId, *ownerId);
    db.execute(kUpsert, id, text, now, finalized);
}

void MeetingNotebooks::saveNotebook(const QString& text, const QUuid& meetingId,
                                    std::function<void(std::optional<QString>)> completion) {
    if (!library_) return;
    const QDateTime stamp = now();
    // The write is queued now, so saves and finalisations apply in the order of their calls.
    auto write = library_->database().queue().writeAsync(
        [text, meetingId, stamp, owner = library_->ownerId()](Database& db) {
            upsertNotebook(db, text, meetingId, false, stamp, owner);
        });
    completeSave(std::move(write), std::move(completion));  // runs on; the task frees itself when done
}

QCoro::Task<> MeetingNotebooks::finalizeNotebook(QString text, QUuid meetingId) {
    if (!library_) co_return;
    const QDateTime stamp = now();
    auto write = library_->database().queue().writeAsync(
        [text, meetingId, stamp, owner = library_->ownerId()](Database& db) {
            upsertNotebook(db, text, meetingId, true, stamp, owner);
        });
    co_await write;
}

std::vector<QUuid> MeetingNotebooks::pendingNotebookMeetingIds(Database& db, const std::optional<QString>& ownerId,
                                                               const QString& scopeCondition,
                                                               const Arguments& scopeArguments) {
    std::vector<QUuid> out;
    if (!ownerId) return out;
    Arguments arguments{*ownerId};
    arguments.insert(arguments.end(), scopeArguments.begin(), scopeArguments.end());
    const std::string sql = std::string(kPending) + scopeCondition.toStdString();
    for (const auto& text : db.fetchAllArguments<std::optional<QString>>(sql, arguments))
        if (text)
            if (auto id = core::ids::parse(*text)) out.push_back(*id);
    return out;
}

bool MeetingNotebooks::stillCurrent(const QString& ownerId, const std::optional<QString>& organizationId) const {
    return library_ && library_->syncEnabled() && library_->ownerId() == ownerId &&
           library_->organizationId() == organizationId;
}

QCoro::Task<> MeetingNotebooks::pushPendingNotebooks(std::optional<QUuid> filter) {
    QPointer<MeetingNotebooks> self(this);
    if (!library_ || !library_->syncEnabled() || !library_->ownerId()) co_return;
    const QString ownerId = *library_->ownerId();
    const std::optional<QString> organizationId = library_->organizationId();

    if (filter) {
        if (auto running = syncing_.find(*filter); running != syncing_.end()) {
            auto wait = waitFor(running->second);
            co_await wait;
            co_return;
        }
    }

    const MeetingLibrary::Scope scope = library_->scopeClause(QStringLiteral("m.organization_id"));
    std::vector<QUuid> pending;
    bool readFailed = false;
    QString readError;
    try {
        auto read = library_->database().queue().readAsync([ownerId, scope](Database& db) {
            return pendingNotebookMeetingIds(db, ownerId, scope.condition, scope.arguments);
        });
        pending = co_await read;
    } catch (const std::exception& e) {
        readFailed = true;
        readError = describe(e);
    }
    if (!self) co_return;
    if (readFailed) {
        qCCritical(lcNotebook).noquote() << QStringLiteral("Could not read pending notebooks: %1").arg(readError);
        co_return;
    }

    for (const QUuid& meetingId : pending) {
        if (!self) co_return;
        if (filter && meetingId != *filter) continue;
        if (!stillCurrent(ownerId, organizationId)) co_return;
        if (auto running = syncing_.find(meetingId); running != syncing_.end()) {
            auto wait = waitFor(running->second);
            co_await wait;
            continue;
        }
        auto push = std::make_shared<NotebookPush>();
        syncing_[meetingId] = push;
        auto run = pushNotebook(meetingId, ownerId, organizationId);
        co_await run;
        push->finished = true;
        if (self) {
            auto entry = syncing_.find(meetingId);
            if (entry != syncing_.end() && entry->second == push) syncing_.erase(entry);
        }
        emit push->done();
    }
}

QCoro::Task<> MeetingNotebooks::pushNotebook(QUuid meetingId, QString ownerId, std::optional<QString> organizationId) {
    QPointer<MeetingNotebooks> self(this);
    if (!library_) co_return;
    const QString id = core::ids::upper(meetingId);

    std::optional<PushRow> row;
    std::optional<QString> failure;
    try {
        auto read = library_->database().queue().readAsync([id, ownerId](Database& db) -> std::optional<PushRow> {
            Statement& statement = db.cached(kPushRow);
            statement.bind(id, ownerId);
            std::optional<PushRow> found;
            if (statement.step()) {
                const Row r = statement.row();
                if (auto remote = r.get<std::optional<QString>>("remote_id"))
                    found = PushRow{*remote, r.get<QString>("text"), r.get<int64_t>("revision"),
                                    r.get<int64_t>("remote_revision")};
            }
            statement.reset();
            return found;
        });
        row = co_await read;
    } catch (const std::exception& e) {
        failure = describe(e);
    }
    if (!self) co_return;

    if (!failure && row && stillCurrent(ownerId, organizationId)) {
        try {
            auto save = api::areaOf<api::NoteClient>(client_.get())->saveMeetingNotebook(row->remoteId, row->text, row->remoteRevision);
            const api::MeetingNotebook saved = co_await save;
            if (!self) co_return;
            if (saved.text != row->text) {
                failure = api::APIError::server(502).localizedDescription();
            } else {
                const int64_t accepted = row->revision;
                auto write = library_->database().queue().writeAsync([saved, accepted, id](Database& db) {
                    db.execute("UPDATE meeting_notes SET remote_revision = ?, synced_revision = ?, sync_error = NULL WHERE meeting_id = ?",
                               saved.revision, accepted, id);
                });
                co_await write;
            }
        } catch (const std::exception& e) {
            failure = describe(e);
        } catch (...) {
            failure = describe(std::current_exception());
        }
    }
    if (!self) co_return;
    if (failure) {
        auto record = recordNotebookSyncFailure(meetingId, *failure);
        co_await record;
        if (!self) co_return;
    }
    bumpNotebookSyncRevision(meetingId);
}

QCoro::Task<> MeetingNotebooks::recordNotebookSyncFailure(QUuid meetingId, QString description) {
    if (!library_) co_return;
    const QString id = core::ids::upper(meetingId);
    try {
        auto write = library_->database().queue().writeAsync([description, id](Database& db) {
            db.execute("UPDATE meeting_notes SET sync_error = ? WHERE meeting_id = ?", description, id);
        });
        co_await write;
    } catch (const std::exception& e) {
        qCCritical(lcNotebook).noquote() << QStringLiteral("Could not record notebook sync failure: %1").arg(describe(e));
    }
}

QCoro::Task<MeetingNotebooks::SyncState> MeetingNotebooks::notebookSyncError(QUuid meetingId) {
    if (!library_) co_return SyncState{};
    const QString id = core::ids::upper(meetingId);
    auto read = library_->database().queue().readAsync([id](Database& db) {
        Statement& statement = db.cached(kSyncState);
        statement.bind(id);
        SyncState state;
        if (statement.step()) {
            state.pending = true;
            state.error = statement.row().get<std::optional<QString>>(0);
        }
        statement.reset();
        return state;
    });
    SyncState state = co_await read;
    co_return state;
}

int MeetingNotebooks::notebookSyncRevision(const QUuid& meetingId) const {
    auto found = syncRevisions_.find(meetingId);
    return found == syncRevisions_.end() ? 0 : found->second;
}

void MeetingNotebooks::bumpNotebookSyncRevision(const QUuid& meetingId) {
    emit notebookSyncRevisionAboutToChange(meetingId);
    ++syncRevisions_[meetingId];
    emit notebookSyncRevisionChanged(meetingId);
}

}  // namespace velto::store::notebook
