#include "uploads/RecordingLibrary.h"
#include "api/MeetingClient.h"

#include "api/APIError.h"
#include "audio/AacFile.h"
#include "audio/RecordingTrack.h"
#include "core/Ids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <cmath>
#include <qcoro/qcorosignal.h>

namespace velto::uploads {

using store::model::TranscriptSegment;

using api::RecordingTrack;

namespace {

QString describe(const std::exception& error) {
    if (const auto* mix = dynamic_cast<const audio::MixError*>(&error)) return mix->localizedDescription();
    return api::describeError(error);
}

audio::RecordingTakeFiles filesOf(const MeetingRecordingTake& take) {
    return {take.id, take.meetingId, take.start, take.end, take.microphoneAudioFile, take.systemAudioFile};
}

// One row of the upload selection.
struct PassRow {
    std::optional<MeetingRecordingTake> take;
    std::optional<QString> remoteId;
    int attempts = 0;
    static PassRow decode(const store::Row& row) {
        PassRow out{MeetingRecordingTake::fromRow(row), std::nullopt, 0};
        try {
            out.remoteId = row.get<std::optional<QString>>("remote_id");
            out.attempts = row.get<int>("upload_attempts");
        } catch (const std::exception&) {
            out.take.reset();
        }
        return out;
    }
};

struct TakeOnly {
    std::optional<MeetingRecordingTake> take;
    static TakeOnly decode(const store::Row& row) { return {MeetingRecordingTake::fromRow(row)}; }
};

const char* const kSelectionBase =
    "SELECT r.*, m.remote_id FROM meeting_recordings r JOIN meetings m ON m.id = r.meeting_id\n"
    "WHERE r.uploaded_at IS NULL AND r.upload_error IS NULL AND r.end_seconds > r.start_seconds\n"
    "  AND m.mode = 'cloud' AND m.remote_id IS NOT NULL AND m.owner_user_id = ?\n"
    "  AND m.completed_at IS NOT NULL AND ";

QString placeholders(std::size_t count) {
    QStringList marks;
    for (std::size_t i = 0; i < count; ++i) marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

}  // namespace

// A mix under way; later callers for the same take wait for `done`.
struct RecordingLibrary::Mix : public QObject {
    Q_OBJECT
public:
    bool finished = false;
    bool result = false;
signals:
    void done();
};

QCoro::Task<void> ClientRecordingService::uploadRecordingTrack(QString remoteId, QString clientId, RecordingTrack track,
                                                               int64_t startMs, int64_t endMs, QString file) {
    auto upload = api::areaOf<api::MeetingClient>(&client_)->uploadRecordingTrack(remoteId, clientId, track, startMs, endMs, file);
    try {
        co_await upload;
    } catch (const api::RequestCancelled&) {
        throw UploadCancelled();
    }
}

QCoro::Task<void> ClientRecordingService::deleteRecordings(QString remoteId) {
    auto request = api::areaOf<api::MeetingClient>(&client_)->deleteRecordings(remoteId);
    co_await request;
}

void RecordingUploadRequest::merge(const std::optional<QUuid>& meeting, bool force) {
    if (!meeting) {
        everyMeeting = true;
        if (force) forceEvery = true;
        return;
    }
    meetings.insert(*meeting);
    if (force) forced.insert(*meeting);
}

int recordingRetryDelaySeconds(int attempt) {
    if (attempt <= 1) return 60;
    if (attempt == 2) return 300;
    if (attempt == 3) return 900;
    return 3600;
}

RecordingLibrary::RecordingLibrary(store::MeetingLibrary& library, std::shared_ptr<RecordingService> service,
                                   QObject* parent)
    : QObject(parent),
      library_(library),
      service_(std::move(service)),
      mixer_([](const audio::RecordingTakeFiles& take, std::span<const TranscriptSegment> segments) {
          audio::RecordingMixer::mix(take, segments);
      }),
      finisher_([](const QString& m4a) { audio::exportTrackFile(m4a); }) {}

RecordingLibrary::~RecordingLibrary() = default;

// ---- Takes store ----

std::vector<MeetingRecordingTake> RecordingLibrary::recordingTakes(const QUuid& meetingId) const {
    try {
        return queue().read([&](store::Database& db) { return RecordingTakeStore::readRecordingTakes(db, meetingId); });
    } catch (const std::exception&) {
        return {};
    }
}

void RecordingLibrary::deleteRecordingTake(const MeetingRecordingTake& take) {
    try {
        queue().write([&](store::Database& db) { RecordingTakeStore::deleteRecordingTakeRow(db, take.id); });
    } catch (const std::exception&) {
    }
    std::vector<QString> files{take.microphoneAudioFile};
    if (take.systemAudioFile) files.push_back(*take.systemAudioFile);
    for (const auto& file : files) {
        if (!isInsideRecordingsFolder(file, take.meetingId)) continue;
        QFile::remove(file);
        QFile::remove(workingFilePath(file));
    }
}

QCoro::Task<> RecordingLibrary::deleteRecordings(QUuid meetingId) {
    QPointer<RecordingLibrary> self(this);
    const auto takes = recordingTakes(meetingId);
    if (takes.empty()) co_return;

    // No upload of this meeting may start from now on, and one in flight is waited for, so the
    // service never gets a track back after its recordings were deleted.
    deleting_.insert(meetingId);
    struct Release {
        QPointer<RecordingLibrary> owner;
        QUuid id;
        ~Release() {
            if (owner) owner->deleting_.erase(id);
        }
    } release{self, meetingId};
    while (self && uploadingOf_ == meetingId) {
        auto changed = qCoro(this, &RecordingLibrary::uploadingRecordingsOfChanged);
        co_await changed;
    }
    if (!self) co_return;
    const auto current = recordingTakes(meetingId);  // the upload that ended may have marked tracks
    const auto& takesNow = current.empty() ? takes : current;

    if (library_.isCloudMeeting(meetingId)) {
        std::optional<QString> remoteId;
        try {
            if (auto stored = library_.storedMeeting(meetingId)) remoteId = stored->remoteId;
        } catch (const std::exception&) {
        }
        const bool anyUploaded = std::any_of(takesNow.begin(), takesNow.end(), [](const MeetingRecordingTake& t) {
            return t.uploadedAt || !t.uploadedTracks.empty();
        });
        if (remoteId && anyUploaded && service_) {
            std::exception_ptr failure;
            bool offline = false;
            try {
                auto request = service_->deleteRecordings(*remoteId);
                co_await request;
            } catch (const api::APIError& error) {
                if (error.kind() == api::APIError::Kind::network)
                    offline = true;
                else if (error.kind() != api::APIError::Kind::notFound)
                    failure = std::current_exception();
            } catch (...) {
                failure = std::current_exception();
            }
            if (offline) throw store::DeleteError(store::DeleteError::Kind::offline);
            if (failure) std::rethrow_exception(failure);
            if (!self) co_return;
        }
    }

    auto removal = queue().writeAsync(
        [meetingId](store::Database& db) { RecordingTakeStore::deleteRecordingRows(db, meetingId); });
    co_await removal;
    QDir(recordingsFolder(meetingId)).removeRecursively();
}

QCoro::Task<std::optional<double>> RecordingLibrary::finishTake(MeetingRecordingTake take, double microphoneSeconds,
                                                                std::optional<double> systemSeconds) {
    QPointer<RecordingLibrary> self(this);
    const double length = std::max(microphoneSeconds, systemSeconds.value_or(0.0));
    if (length < 0.5) {
        deleteRecordingTake(take);
        co_return std::nullopt;
    }
    std::vector<QString> files{take.microphoneAudioFile};
    if (take.systemAudioFile) files.push_back(*take.systemAudioFile);
    for (const auto& file : files) {
        if (!self) co_return std::nullopt;
        auto finish = work_.run([file, length]() -> std::optional<QString> {
            try {
                audio::exportTrackFile(file, length);
                return std::nullopt;
            } catch (const std::exception& error) {
                return describe(error);
            }
        });
        if (auto error = co_await finish)
            qWarning().noquote() << QStringLiteral("Velto couldn't finish recording %1: %2")
                                        .arg(QFileInfo(file).fileName(), *error);
    }
    if (!self) co_return std::nullopt;
    const double end = take.start + length;
    try {
        queue().write([&](store::Database& db) { RecordingTakeStore::sealRecordingTake(db, take.id, end); });
    } catch (const std::exception&) {
    }
    co_return end;
}

// ---- Mixing ----

void RecordingLibrary::mixedRecording(const QUuid& meetingId) {
    auto takes = recordingTakes(meetingId);
    std::erase_if(takes, [](const MeetingRecordingTake& t) { return t.isOpen() || !t.needsMixing(); });
    if (!takes.empty()) {
        for (const auto& take : takes) unmixableRecordings_.erase(take.id);
        emit unmixableRecordingsChanged();
    }
    mixPendingTakes(meetingId);  // runs on; not awaited
}

QCoro::Task<> RecordingLibrary::mixPendingTakes(QUuid meetingId) {
    QPointer<RecordingLibrary> self(this);
    // Every take of the pass is known as coming before the first mix runs, and a take still open
    // now is not finished by anyone in this run: a page showing it says so instead of waiting.
    const auto takes = recordingTakes(meetingId);
    bool changed = false;
    for (const auto& take : takes) {
        if (take.isOpen())
            changed |= unfinishedRecordings_.insert(take.id).second;
        else
            changed |= unfinishedRecordings_.erase(take.id) > 0;
        if (!take.isOpen() && take.needsMixing()) changed |= queuedMixes_.insert(take.id).second;
    }
    if (changed) emit mixingRecordingsChanged(meetingId);
    for (const auto& take : takes) {
        if (!self) co_return;
        if (take.isOpen() || !take.needsMixing()) continue;
        auto mixing = mixRecordingTake(take);
        co_await mixing;
        if (!self) co_return;
        // Mixed elsewhere meanwhile, or joined to a mix that ran already.
        if (queuedMixes_.erase(take.id)) emit mixingRecordingsChanged(meetingId);
    }
}

QCoro::Task<bool> RecordingLibrary::mixRecordingTake(MeetingRecordingTake take) {
    QPointer<RecordingLibrary> self(this);
    if (!take.needsMixing()) co_return true;
    if (auto running = recordingMixes_.find(take.id); running != recordingMixes_.end()) {
        const std::shared_ptr<Mix> mix = running->second;
        if (!mix->finished) {
            auto done = qCoro(mix.get(), &Mix::done);
            co_await done;
        }
        const bool shared = mix->result;
        co_return shared;
    }

    std::vector<TranscriptSegment> segments;
    try {
        segments = library_.transcript(take.meetingId).segments;
    } catch (const std::exception&) {
    }
    auto mix = std::make_shared<Mix>();
    recordingMixes_[take.id] = mix;
    queuedMixes_.erase(take.id);
    if (unmixableRecordings_.erase(take.id)) emit unmixableRecordingsChanged();

    auto run = work_.run([mixer = mixer_, files = filesOf(take), segments = std::move(segments)]() -> std::optional<QString> {
        try {
            mixer(files, segments);
            return std::nullopt;
        } catch (const std::exception& error) {
            return describe(error);
        }
    });
    const std::optional<QString> error = co_await run;
    mix->finished = true;
    mix->result = !error;
    emit mix->done();
    if (!self) co_return !error.has_value();

    recordingMixes_.erase(take.id);
    if (error) {
        qWarning().noquote() << QStringLiteral("Velto couldn't mix recording %1: %2").arg(core::ids::upper(take.id), *error);
        unmixableRecordings_.insert(take.id);
        emit unmixableRecordingsChanged();
    }
    ++recordingMixRevision_[take.meetingId];
    emit recordingMixRevisionChanged(take.meetingId);
    if (!error) {
        auto requeue = requeueMixedUpload(take);
        co_await requeue;
    }
    co_return !error.has_value();
}

int RecordingLibrary::recordingMixRevision(const QUuid& meetingId) const {
    auto it = recordingMixRevision_.find(meetingId);
    return it == recordingMixRevision_.end() ? 0 : it->second;
}

QCoro::Task<> RecordingLibrary::requeueMixedUpload(MeetingRecordingTake take) {
    QPointer<RecordingLibrary> self(this);
    int changed = 0;
    try {
        auto reset = queue().writeAsync(
            [id = take.id](store::Database& db) { return RecordingTakeStore::resetUploadForMix(db, id); });
        changed = co_await reset;
    } catch (const std::exception&) {
        co_return;
    }
    if (self && changed > 0) uploadPendingRecordings(take.meetingId, true);  // runs on; not awaited
}

QCoro::Task<> RecordingLibrary::cleanUpEmptyTakes(std::optional<QUuid> leaveAlone) {
    QPointer<RecordingLibrary> self(this);
    // Only the signed-in owner's takes: another account's files are not this library's to change.
    const auto owner = library_.ownerId();
    if (!owner) co_return;
    std::vector<TakeOnly> rows;
    try {
        auto read = queue().readAsync([owner = *owner](store::Database& db) {
            return db.fetchAll<TakeOnly>(
                "SELECT r.* FROM meeting_recordings r JOIN meetings m ON m.id = r.meeting_id\n"
                "WHERE r.end_seconds <= r.start_seconds AND m.owner_user_id = ?",
                owner);
        });
        rows = co_await read;
    } catch (const std::exception&) {
        co_return;
    }
    std::set<QUuid> asked;  // meetings with a take a pass found open, sealed here
    for (const auto& row : rows) {
        if (!self) co_return;
        if (!row.take) continue;
        const MeetingRecordingTake& take = *row.take;
        if (leaveAlone && take.meetingId == *leaveAlone) continue;
        std::vector<QString> files{take.microphoneAudioFile};
        if (take.systemAudioFile) files.push_back(*take.systemAudioFile);
        for (const auto& file : files) {
            if (!self) co_return;
            auto finish = work_.run([finisher = finisher_, file]() -> std::optional<QString> {
                try {
                    finisher(file);
                    return std::nullopt;
                } catch (const std::exception& error) {
                    return describe(error);
                }
            });
            if (auto error = co_await finish)
                qWarning().noquote() << QStringLiteral("Velto couldn't recover recording %1: %2")
                                            .arg(QFileInfo(file).fileName(), *error);
        }
        if (!self) co_return;
        auto measure = work_.run([file = take.microphoneAudioFile]() -> double {
            try {
                if (!QFileInfo::exists(file)) return -1;
                const auto audio = audio::decodeAudioFile(file, audio::trackFileSettings().sampleRate);
                return audio.sampleRate > 0 ? double(audio.samples.size()) / audio.sampleRate : -1;
            } catch (const std::exception&) {
                return -1;
            }
        });
        const double length = co_await measure;
        if (!self) co_return;
        if (length > 0.5) {
            try {
                queue().write([&](store::Database& db) {
                    RecordingTakeStore::sealRecordingTake(db, take.id, take.start + length);
                });
                if (unfinishedRecordings_.erase(take.id)) {
                    asked.insert(take.meetingId);
                    emit mixingRecordingsChanged(take.meetingId);
                }
            } catch (const std::exception&) {
            }
        } else {
            deleteRecordingTake(take);
        }
    }
    // A page that asked for these takes' mixes while they were open waits for them no longer.
    for (const auto& meeting : asked) mixPendingTakes(meeting);  // runs on; not awaited
}

// ---- Upload queue ----

int RecordingLibrary::recordingUploadRevision(const QUuid& meetingId) const {
    auto it = recordingUploadRevision_.find(meetingId);
    return it == recordingUploadRevision_.end() ? 0 : it->second;
}

void RecordingLibrary::bumpUploadRevision(const QUuid& meetingId) {
    ++recordingUploadRevision_[meetingId];
    emit recordingUploadRevisionChanged(meetingId);
}

void RecordingLibrary::setUploadingOf(std::optional<QUuid> meeting) {
    if (uploadingOf_ == meeting) return;
    uploadingOf_ = meeting;
    emit uploadingRecordingsOfChanged();
}

QCoro::Task<> RecordingLibrary::uploadPendingRecordings(std::optional<QUuid> meetingId, bool force) {
    QPointer<RecordingLibrary> self(this);
    RecordingUploadRequest request = queued_.value_or(RecordingUploadRequest{});
    request.merge(meetingId, force);
    queued_ = request;
    if (draining_) co_return;
    draining_ = true;
    emit drainingRecordingsChanged();
    while (self && queued_) {
        RecordingUploadRequest next = *queued_;
        queued_.reset();
        auto pass = runRecordingUploadPass(std::move(next));
        co_await pass;
    }
    if (!self) co_return;
    draining_ = false;
    emit drainingRecordingsChanged();
}

RecordingLibrary::Selection RecordingLibrary::selection(const RecordingUploadRequest& request) const {
    Selection out;
    QString sql = QString::fromUtf8(kSelectionBase);
    out.arguments.emplace_back(library_.ownerId().value_or(QString()));
    const auto scope = library_.scopeClause(QStringLiteral("m.organization_id"));
    sql += scope.condition;
    for (const auto& a : scope.arguments) out.arguments.push_back(a);
    if (!request.everyMeeting) {
        sql += QStringLiteral(" AND r.meeting_id IN (") + placeholders(request.meetings.size()) + QLatin1Char(')');
        for (const auto& id : request.meetings) out.arguments.emplace_back(core::ids::upper(id));
    }
    if (!request.forceEvery) {
        sql += QStringLiteral(" AND (r.next_upload_at IS NULL OR r.next_upload_at <= ?");
        out.arguments.emplace_back(now());
        if (!request.forced.empty()) {
            sql += QStringLiteral(" OR r.meeting_id IN (") + placeholders(request.forced.size()) + QLatin1Char(')');
            for (const auto& id : request.forced) out.arguments.emplace_back(core::ids::upper(id));
        }
        sql += QLatin1Char(')');
    }
    sql += QStringLiteral(" ORDER BY r.created_at");
    out.sql = sql;
    return out;
}

QCoro::Task<> RecordingLibrary::runRecordingUploadPass(RecordingUploadRequest request) {
    QPointer<RecordingLibrary> self(this);
    if (!library_.syncEnabled() || !library_.ownerId() || !isOnline() || !service_) co_return;
    Selection chosen = selection(request);
    std::vector<PassRow> rows;
    try {
        auto read = queue().readAsync([sql = chosen.sql.toStdString(), args = chosen.arguments](store::Database& db) {
            return db.fetchAllArguments<PassRow>(sql, args);
        });
        rows = co_await read;
    } catch (const std::exception&) {
        co_return;
    }
    for (auto& row : rows) {
        if (!self) co_return;
        if (!row.take || !row.remoteId) continue;
        if (!isOnline()) co_return;  // the network went: the rest waits for its return
        auto upload = uploadTake(std::move(*row.take), *row.remoteId, row.attempts);
        co_await upload;
    }
}

QCoro::Task<> RecordingLibrary::uploadTake(MeetingRecordingTake take, QString remoteId, int attempts) {
    QPointer<RecordingLibrary> self(this);
    if (deleting_.contains(take.meetingId)) co_return;
    const auto startMs = static_cast<int64_t>(std::llround(take.start * 1000));
    const auto endMs = static_cast<int64_t>(std::llround(take.end * 1000));
    if (take.needsMixing()) {
        auto mixing = mixRecordingTake(take);
        co_await mixing;
        if (!self) co_return;
    }
    const auto plan = RecordingUploadPlan::tracks(take.systemAudioFile.has_value(), QFileInfo::exists(take.fileURL()),
                                                  take.uploadedTracks);
    setUploadingOf(take.meetingId);
    bool complete = true;
    for (const auto track : plan) {
        if (deleting_.contains(take.meetingId)) {
            complete = false;
            break;
        }
        std::optional<QString> file;
        if (track == RecordingTrack::microphone) file = take.microphoneAudioFile;
        if (track == RecordingTrack::system) file = take.systemAudioFile;
        if (track == RecordingTrack::mixed) file = take.fileURL();
        if (!file || !QFileInfo::exists(*file)) {
            auto stop = stopRecordingUpload(take, QStringLiteral("file_missing"));
            co_await stop;
            complete = false;
            break;
        }
        std::optional<QString> stopReason;
        std::optional<QString> retryReason;
        bool cancelled = false;
        try {
            auto upload = service_->uploadRecordingTrack(remoteId, core::ids::upper(take.id) + QLatin1Char(':') + api::rawValue(track),
                                                         track, startMs, endMs, *file);
            co_await upload;
        } catch (const api::APIError& error) {
            using Kind = api::APIError::Kind;
            const int s = error.status();
            if (error.kind() == Kind::forbidden ||
                (error.kind() == Kind::server && (s == 400 || s == 413 || s == 415 || s == 422)))
                stopReason = QStringLiteral("refused");
            else if (error.kind() == Kind::notFound)
                stopReason = QStringLiteral("meeting_deleted");
            else
                retryReason = error.localizedDescription();
        } catch (const api::SingleSignOnRequired& error) {
            retryReason = error.localizedDescription();
        } catch (const UploadCancelled&) {
            cancelled = true;
        } catch (const std::exception& error) {
            retryReason = describe(error);
        }
        if (!self) co_return;
        if (cancelled) {
            // No attempt: the take keeps its attempts and its next-attempt time.
            complete = false;
            break;
        }
        if (stopReason) {
            auto stop = stopRecordingUpload(take, *stopReason);
            co_await stop;
            complete = false;
            break;
        }
        if (retryReason) {
            scheduleRetry(take, attempts, *retryReason);
            complete = false;
            break;
        }
        try {
            auto mark = queue().writeAsync([sql = "UPDATE meeting_recordings SET " + api::rawValue(track).toStdString() +
                                                  "_uploaded_at = ? WHERE id = ?",
                                            at = now(), id = core::ids::upper(take.id)](store::Database& db) {
                db.execute(sql, at, id);
            });
            co_await mark;
        } catch (const std::exception&) {
        }
        if (!self) co_return;
    }
    if (complete) {
        try {
            auto mark = queue().writeAsync([at = now(), id = core::ids::upper(take.id)](store::Database& db) {
                db.execute("UPDATE meeting_recordings SET uploaded_at = ? WHERE id = ?", at, id);
            });
            co_await mark;
        } catch (const std::exception&) {
        }
    }
    if (!self) co_return;
    setUploadingOf(std::nullopt);
    bumpUploadRevision(take.meetingId);
}

// Both by value: callers pass temporaries, and the coroutine uses them after it suspends.
QCoro::Task<> RecordingLibrary::stopRecordingUpload(MeetingRecordingTake take, QString reason) {
    const QString id = core::ids::upper(take.id);
    try {
        auto write = queue().writeAsync([reason, id](store::Database& db) {
            db.execute("UPDATE meeting_recordings SET upload_error = ? WHERE id = ?", reason, id);
        });
        co_await write;
    } catch (const std::exception&) {
    }
    qWarning().noquote() << QStringLiteral("Velto stopped uploading recording %1: %2").arg(id, reason);
}

void RecordingLibrary::scheduleRetry(const MeetingRecordingTake& take, int attempts, const QString& description) {
    const int attempt = attempts + 1;
    const QDateTime next = now().addSecs(recordingRetryDelaySeconds(attempt));
    try {
        queue().write([&](store::Database& db) {
            db.execute(
                "UPDATE meeting_recordings SET upload_attempts = upload_attempts + 1, next_upload_at = ? WHERE id = ?",
                next, core::ids::upper(take.id));
        });
    } catch (const std::exception&) {
    }
    qWarning().noquote() << QStringLiteral("Velto recording upload failed (attempt %1), retrying: %2")
                                .arg(attempt)
                                .arg(description);
}

QCoro::Task<> RecordingLibrary::retryRecordingUpload(QUuid meetingId) {
    QPointer<RecordingLibrary> self(this);
    try {
        auto write = queue().writeAsync([id = core::ids::upper(meetingId)](store::Database& db) {
            db.execute(
                "UPDATE meeting_recordings SET upload_error = NULL, next_upload_at = NULL WHERE meeting_id = ? AND "
                "uploaded_at IS NULL",
                id);
        });
        co_await write;
    } catch (const std::exception&) {
    }
    if (!self) co_return;
    bumpUploadRevision(meetingId);
    auto ask = uploadPendingRecordings(meetingId, true);
    co_await ask;
}

bool RecordingLibrary::hasPendingRecordingUploads() const {
    if (!library_.syncEnabled() || !library_.ownerId()) return false;
    const auto scope = library_.scopeClause(QStringLiteral("m.organization_id"));
    const std::string sql =
        "SELECT EXISTS (SELECT 1 FROM meeting_recordings r JOIN meetings m ON m.id = r.meeting_id\n"
        "WHERE r.uploaded_at IS NULL AND r.upload_error IS NULL AND r.end_seconds > r.start_seconds\n"
        "  AND m.mode = 'cloud' AND m.remote_id IS NOT NULL AND m.owner_user_id = ?\n"
        "  AND m.completed_at IS NOT NULL AND " +
        scope.condition.toStdString() + ")";
    store::Arguments args{store::Argument(*library_.ownerId())};
    for (const auto& a : scope.arguments) args.push_back(a);
    try {
        return queue().read([&](store::Database& db) { return db.fetchOneArguments<bool>(sql, args).value_or(false); });
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace velto::uploads

#include "RecordingLibrary.moc"
