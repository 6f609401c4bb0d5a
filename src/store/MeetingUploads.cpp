// Meeting upload and sync: the pending pass, the upload of one meeting with its outcome kept in the
// meeting's row, the reconciliation of local meetings that hold a service copy, and the counts of
// waiting meetings.
#include "core/Ids.h"
#include "core/Strings.h"
#include "store/MeetingLibrary.h"
#include "store/ScopeArguments.h"
#include "store/StoreLogging.h"

#include <QFutureInterface>
#include <QPointer>
#include <map>
#include <qcoro/qcorofuture.h>

namespace velto::store {

using store::model::AudioChannel;
using store::model::CallApp;
using store::model::MeetingKind;
using store::model::MeetingTranscript;
using store::model::RecordedBy;
using store::model::normalizedMeetingTitle;

namespace {

// The on-device engines: the built-in recogniser (under the id earlier builds stored) and the
// Whisper model (under its one name, and the model name earlier builds stored beside it).
const QString kLocalTranscribers[] = {
    QStringLiteral("apple-speechtranscriber"),
    QStringLiteral("velto-whisper-large-v3-turbo"),
    QStringLiteral("whisper-large-v3-v20240930_turbo"),
};

// The end of each upload in progress, by meeting: a later upload of the same meeting waits for it
// (the note writer asks for the upload the recorder has just started, and reads its outcome).
std::map<QString, QFutureInterface<void>>& uploadEnds() {
    static std::map<QString, QFutureInterface<void>> ends;
    return ends;
}

// Removes the meeting from the uploads in progress on every way out of its upload, and lets those
// waiting for it go on.
struct UploadClaim {
    QString key;
    QFutureInterface<void> end;
    explicit UploadClaim(QString k) : key(std::move(k)) {
        end.reportStarted();
        uploadEnds()[key] = end;
    }
    ~UploadClaim() {
        MeetingLibrary::uploadingMeetingIds().erase(key);
        uploadEnds().erase(key);
        end.reportFinished();
    }
};

struct Failure {
    QString description;
    bool refused = false;
};

Failure failureOf(std::exception_ptr error, bool creating) {
    try {
        std::rethrow_exception(error);
    } catch (const ServiceError& e) {
        return {e.localizedDescription(), creating && e.refusesCreation()};
    } catch (const std::exception&) {
    }
    return {core::strings::text("core.api.error.unexpected_response"), false};
}

}  // namespace

bool MeetingLibrary::isLocalTranscriber(const QString& transcriberId) {
    return std::find(std::begin(kLocalTranscribers), std::end(kLocalTranscribers), transcriberId) !=
           std::end(kLocalTranscribers);
}

MeetingTranscript MeetingLibrary::readTranscript(Database& db, const QString& key) {
    MeetingTranscript t;
    for (const auto& s : db.fetchAll<SpeakerRecord>(records::selectSQL<SpeakerRecord>() + " WHERE meeting_id = ?", key))
        t.speakers.push_back(meetingSpeaker(s));
    for (const auto& s : db.fetchAll<SegmentRecord>(records::selectSQL<SegmentRecord>() +
                                                        " WHERE meeting_id = ? ORDER BY start_seconds",
                                                    key))
        t.segments.push_back(transcriptSegment(s));
    return t;
}

MeetingUpload MeetingLibrary::uploadBody(const MeetingRecord& r, MeetingTranscript transcript,
                                         const std::optional<RecordedBy>& recordedBy,
                                         const std::optional<CallApp>& callApp) {
    MeetingUpload upload;
    upload.title = normalizedMeetingTitle(r.title);
    upload.kind = r.kind == u"quick_thought" ? MeetingKind::voiceNote : MeetingKind::meeting;
    upload.startedAt = r.startedAt;
    upload.endedAt = r.endedAt;
    upload.transcriberId = r.transcriberId;
    upload.transcriberIsLocal = isLocalTranscriber(r.transcriberId);
    upload.segments = std::move(transcript.segments);
    upload.speakers = std::move(transcript.speakers);
    upload.seriesUid = r.seriesUid;
    upload.channels = {AudioChannel::microphone, AudioChannel::system};
    upload.clientId = core::ids::parse(r.id);
    upload.recordedBy = recordedBy;
    upload.callApp = callApp;
    return upload;
}

void MeetingLibrary::setDrainingPending(bool draining) {
    if (draining == drainingPending_) return;
    drainingPending_ = draining;
    emit drainingPendingChanged();
}

QCoro::Task<> MeetingLibrary::pushNotebook(QUuid meetingId) {
    if (!notebookPush_) co_return;
    try {
        auto push = notebookPush_(meetingId);
        co_await push;
    } catch (const std::exception&) {
    }
}

// The pending pass

QCoro::Task<> MeetingLibrary::uploadPendingMeetings() {
    if (drainingPending_) co_return;
    setDrainingPending(true);
    if (!ownerId_) {
        setDrainingPending(false);
        co_return;
    }
    QPointer<MeetingLibrary> self(this);
    const QString owner = *ownerId_;
    const Scope scope = scopeClause(QStringLiteral("organization_id"));
    std::vector<QUuid> pending;
    try {
        auto read = database_->queue().readAsync([owner, scope](Database& db) {
            const auto inScope = db.fetchAllArguments<QString>(
                "SELECT id FROM meetings WHERE mode = 'cloud' AND sync_refused_at IS NULL AND " +
                    scope.condition.toStdString(),
                scope.arguments);
            const std::set<QString> candidates(inScope.begin(), inScope.end());
            std::vector<QUuid> out;
            for (const auto& r : db.fetchAll<MeetingRecord>(
                     records::selectSQL<MeetingRecord>() + " WHERE owner_user_id = ? AND completed_at IS NOT NULL", owner)) {
                if (!candidates.contains(r.id)) continue;
                if (r.syncedAt && !(*r.syncedAt < r.updatedAt)) continue;
                if (auto id = core::ids::parse(r.id)) out.push_back(*id);
            }
            return out;
        });
        pending = co_await read;
    } catch (const std::exception&) {
        pending.clear();
    }
    for (const QUuid& id : pending) {
        if (!self) co_return;
        auto upload = self->uploadMeeting(id);
        co_await upload;
    }
    if (!self) co_return;
    {
        auto titles = self->pushPendingTitles();
        co_await titles;
    }
    if (!self) co_return;
    {
        auto apps = self->pushPendingCallApps();
        co_await apps;
    }
    if (self) self->setDrainingPending(false);
}

// One meeting

QCoro::Task<> MeetingLibrary::uploadMeeting(QUuid meetingId) {
    const QString key = core::ids::upper(meetingId);
    if (!uploadingMeetingIds().insert(key).second) {
        // Being sent already: the caller gets that upload's outcome, not a meeting still unsent.
        if (const auto under = uploadEnds().find(key); under != uploadEnds().end()) {
            const QFuture<void> ended = under->second.future();
            co_await ended;
        }
        co_return;
    }
    UploadClaim claim{key};
    if (!syncEnabled_ || !ownerId_ || !service_) co_return;
    QPointer<MeetingLibrary> self(this);
    const QString owner = *ownerId_;
    const auto database = database_;
    const auto service = service_;

    std::optional<MeetingRecord> record;
    try {
        auto read = database->queue().readAsync(
            [key](Database& db) { return records::fetchByKey<MeetingRecord>(db, key); });
        record = co_await read;
    } catch (const std::exception&) {
        co_return;
    }
    if (!record || !self) co_return;
    if (record->ownerUserId != owner || !record->completedAt) co_return;
    if (record->syncedAt && !(*record->syncedAt < record->updatedAt)) co_return;
    if (!self->organizationIdOfMeeting(meetingId) || !self->isCloudMeeting(meetingId)) co_return;
    try {
        const bool refused = database->queue().read([&](Database& db) {
            return db.fetchOne<std::optional<bool>>("SELECT sync_refused_at IS NOT NULL FROM meetings WHERE id = ?", key)
                .value_or(std::nullopt)
                .value_or(false);
        });
        if (refused) co_return;
    } catch (const std::exception&) {
        // A failed read counts as not refused.
    }

    // A transcript that cannot be read is not an empty one: sending no lines would replace the
    // service's copy of the transcript with nothing. The meeting stays pending for a later upload.
    MeetingTranscript transcript;
    try {
        auto read = database->queue().readAsync([key](Database& db) { return readTranscript(db, key); });
        transcript = co_await read;
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "Meeting upload postponed: its transcript could not be read:" << e.what();
        co_return;
    }
    if (!self) co_return;
    const QDateTime uploadTime = self->now();
    const MeetingUpload upload =
        uploadBody(*record, std::move(transcript), self->recordedBy_, self->callApp(meetingId));

    std::optional<QString> remoteId;
    std::exception_ptr failure;
    const bool creating = !record->remoteId.has_value();
    if (record->remoteId) {
        {
            auto push = self->pushNotebook(meetingId);
            co_await push;
        }
        if (!self || !self->organizationIdOfMeeting(meetingId)) co_return;  // the workspace changed meanwhile
        try {
            auto sync = service->syncMeeting(*record->remoteId, upload);
            co_await sync;
            remoteId = record->remoteId;
        } catch (...) {
            failure = std::current_exception();
        }
    } else {
        try {
            auto create = service->createMeeting(upload);
            remoteId = co_await create;
        } catch (...) {
            failure = std::current_exception();
        }
    }

    if (!remoteId) {
        const Failure f = failureOf(failure, creating);
        const std::optional<QDateTime> refusedAt =
            f.refused ? std::optional<QDateTime>(self ? self->now() : QDateTime::currentDateTimeUtc()) : std::nullopt;
        try {
            auto write = database->queue().writeAsync([key, f, refusedAt](Database& db) {
                db.execute("UPDATE meetings SET sync_error = ?, sync_refused_at = COALESCE(sync_refused_at, ?) WHERE id = ?",
                           f.description, refusedAt, key);
            });
            co_await write;
        } catch (const std::exception&) {
        }
        co_return;
    }

    const QDateTime syncedAt = uploadTime > record->updatedAt ? uploadTime : record->updatedAt;
    try {
        auto write = database->queue().writeAsync([key, id = *remoteId, syncedAt](Database& db) {
            db.execute("UPDATE meetings SET remote_id = ?, sync_error = NULL, synced_at = ? WHERE id = ?", id, syncedAt, key);
        });
        co_await write;
    } catch (const std::exception&) {
        // The meeting stays pending; the next attempt sends it again under the same client id.
    }
    if (!self) co_return;
    {
        auto push = self->pushNotebook(meetingId);
        co_await push;
    }
    std::vector<QString> folders;
    try {
        auto read = database->queue().readAsync([meetingId](Database& db) { return folderIds(db, meetingId); });
        folders = co_await read;
    } catch (const std::exception&) {
    }
    for (const QString& folder : folders) {
        try {
            auto file = service->fileMeeting(folder, *remoteId);
            co_await file;
        } catch (const std::exception&) {
            // The next folder follows.
        }
    }
}

// Local meetings that hold a service copy

QCoro::Task<> MeetingLibrary::syncLocalMeetingEnds() {
    if (!ownerId_ || !service_) co_return;
    const Scope scope = scopeClause(QStringLiteral("organization_id"));
    const std::string sql =
        "SELECT id, remote_id, ended_at FROM meetings WHERE mode = 'local' AND remote_id IS NOT NULL AND owner_user_id = ? "
        "AND " + scope.condition.toStdString();
    const Arguments args = withScope({*ownerId_}, scope);
    // What the pass uses is taken now: the library may be gone when a step resumes.
    const auto database = database_;
    const auto service = service_;
    struct Row3 {
        QString id;
        QString remoteId;
        QDateTime endedAt;
    };
    std::vector<Row3> rows;
    try {
        auto read = database->queue().readAsync([sql, args](Database& db) {
            std::vector<Row3> out;
            Statement& statement = db.cached(sql);
            statement.bindArguments(args);
            while (statement.step()) {
                const Row row = statement.row();
                try {
                    auto id = row.get<std::optional<QString>>(0);
                    auto remote = row.get<std::optional<QString>>(1);
                    auto ended = row.get<std::optional<QDateTime>>(2);
                    if (id && remote && ended) out.push_back({*id, *remote, *ended});
                } catch (const std::exception&) {
                    // A row that cannot be read is passed over.
                }
            }
            statement.reset();
            return out;
        });
        rows = co_await read;
    } catch (const std::exception&) {
    }
    auto run = [database](std::string sql, QString id) -> QCoro::Task<> {
        try {
            auto write = database->queue().writeAsync([sql, id](Database& db) { db.execute(sql, id); });
            co_await write;
        } catch (const std::exception&) {
        }
    };
    static const std::string forget = "UPDATE meetings SET remote_id = NULL WHERE id = ?";
    for (const auto& row : rows) {
        std::optional<QDateTime> createdAt;
        bool unknown = false;
        try {
            auto get = service->remoteMeetingCreatedAt(row.remoteId);
            createdAt = co_await get;
        } catch (const ServiceError& e) {
            unknown = e.kind() == ServiceError::Kind::notFound;
        } catch (const std::exception&) {
        }
        if (!createdAt) {
            // The service no longer knows the copy: forget it, nothing to delete.
            if (unknown) {
                auto write = run(forget, row.id);
                co_await write;
            }
            continue;
        }
        if (*createdAt < row.endedAt.addSecs(-10)) {
            auto write = run("UPDATE meetings SET mode = 'cloud' WHERE id = ?", row.id);
            co_await write;
            continue;
        }
        bool gone = false;
        try {
            auto remove = service->deleteMeeting(row.remoteId);
            const auto outcome = co_await remove;
            gone = outcome != MeetingService::DeleteOutcome::offline;
        } catch (const std::exception&) {
        }
        if (gone) {
            auto write = run(forget, row.id);
            co_await write;
        }
    }
}

// Counts

int MeetingLibrary::pendingCloudMeetingCount() const {
    if (!ownerId_ || !organizationId_) return 0;
    try {
        return int(database_->queue()
                       .read([&](Database& db) {
                           return db.fetchOne<std::optional<int64_t>>(
                               "SELECT COUNT(*) FROM meetings\nWHERE owner_user_id = ? AND mode = 'cloud' AND completed_at "
                               "IS NOT NULL AND sync_refused_at IS NULL\n  AND (synced_at IS NULL OR synced_at < "
                               "updated_at) AND organization_id = ?",
                               *ownerId_, *organizationId_);
                       })
                       .value_or(std::nullopt)
                       .value_or(0));
    } catch (const std::exception&) {
        return 0;
    }
}

std::map<QString, int> MeetingLibrary::pendingCloudMeetingsByOrganization() const {
    if (!ownerId_ || !organizationId_) return {};
    struct Count {
        QString organization;
        int64_t n;
        static Count decode(const Row& r) { return {r.get<QString>(0), r.get<int64_t>(1)}; }
    };
    try {
        std::map<QString, int> out;
        for (const auto& c : database_->queue().read([&](Database& db) {
                 return db.fetchAll<Count>(
                     "SELECT organization_id, COUNT(*) AS n FROM meetings\nWHERE owner_user_id = ? AND mode = 'cloud' AND "
                     "completed_at IS NOT NULL AND sync_refused_at IS NULL\n  AND (synced_at IS NULL OR synced_at < "
                     "updated_at) AND organization_id IS NOT NULL AND organization_id != ?\nGROUP BY organization_id",
                     *ownerId_, *organizationId_);
             }))
            out[c.organization] = int(c.n);
        return out;
    } catch (const std::exception&) {
        return {};
    }
}

bool MeetingLibrary::segmentsForNote(Database& db, const QUuid& meetingId) {
    return db.fetchOne<int64_t>("SELECT COUNT(*) FROM transcript_segments WHERE meeting_id = ?", core::ids::upper(meetingId))
               .value_or(0) > 0;
}

}  // namespace velto::store
