#include "uploads/RecordingTake.h"

#include "core/Ids.h"
#include "store/MeetingLibrary.h"
#include "store/StoreLogging.h"

#include <QDir>
#include <QFileInfo>

namespace velto::uploads {

using api::RecordingTrack;

QString trackFilePath(const QString& folder, const QUuid& takeId, RecordingTrack track) {
    return QDir(folder).filePath(core::ids::upper(takeId) + QLatin1Char('-') + api::rawValue(track) + QStringLiteral(".m4a"));
}

QString workingFilePath(const QString& m4aPath) {
    QFileInfo info(m4aPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".aac"));
}

bool isInsideRecordingsFolder(const QString& path, const QUuid& meetingId) {
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
    const QString folder = QDir::cleanPath(store::MeetingLibrary::recordingsFolder(meetingId));
    const auto directlyIn = [](const QString& file, const QString& dir) {
        const QString prefix = dir + QLatin1Char('/');
        return file.startsWith(prefix) && file.size() > prefix.size() && !file.mid(prefix.size()).contains(QLatin1Char('/'));
    };
    if (!directlyIn(QDir::cleanPath(path), folder)) return false;
    // A link in the folder must not lead out of it: the file read or uploaded is where it points.
    const QFileInfo file(path);
    if (!file.isSymLink()) return true;
    const QString real = file.canonicalFilePath(), realFolder = QFileInfo(folder).canonicalFilePath();
    return !real.isEmpty() && !realFolder.isEmpty() && directlyIn(real, realFolder);
}

QString MeetingRecordingTake::fileURL() const {
    return trackFilePath(store::MeetingLibrary::recordingsFolder(meetingId), id, RecordingTrack::mixed);
}

bool MeetingRecordingTake::needsMixing() const { return systemAudioFile && !QFileInfo::exists(fileURL()); }

std::optional<MeetingRecordingTake> MeetingRecordingTake::fromRow(const store::Row& row) {
    try {
        const auto idText = row.get<std::optional<QString>>("id");
        const auto meetingText = row.get<std::optional<QString>>("meeting_id");
        const auto id = idText ? core::ids::parse(*idText) : std::nullopt;
        const auto meetingId = meetingText ? core::ids::parse(*meetingText) : std::nullopt;
        const auto microphone = row.get<std::optional<QString>>("microphone_audio_file");
        if (!id || !meetingId || !microphone) return std::nullopt;
        MeetingRecordingTake take;
        take.id = *id;
        take.meetingId = *meetingId;
        take.start = row.get<double>("start_seconds");
        take.end = row.get<double>("end_seconds");
        take.microphoneAudioFile = *microphone;
        take.systemAudioFile = row.get<std::optional<QString>>("system_audio_file");
        for (const auto& file : {std::optional<QString>(take.microphoneAudioFile), take.systemAudioFile}) {
            if (!file || isInsideRecordingsFolder(*file, take.meetingId)) continue;
            qCWarning(store::lcStore, "A recording take whose track lies outside its meeting's recordings folder was refused: %s",
                      qUtf8Printable(*file));
            return std::nullopt;
        }
        take.uploadedAt = row.get<std::optional<QDateTime>>("uploaded_at");
        take.uploadError = row.get<std::optional<QString>>("upload_error");
        take.nextUploadAt = row.get<std::optional<QDateTime>>("next_upload_at");
        for (auto track : {RecordingTrack::microphone, RecordingTrack::system, RecordingTrack::mixed}) {
            const std::string column = api::rawValue(track).toStdString() + "_uploaded_at";
            if (!row.isNull(*row.indexOf(column))) take.uploadedTracks.insert(track);
        }
        return take;
    } catch (const std::exception&) {
        return std::nullopt;  // a value that cannot be converted: not a take
    }
}

namespace {
struct TakeRow {
    std::optional<MeetingRecordingTake> take;
    static TakeRow decode(const store::Row& row) { return {MeetingRecordingTake::fromRow(row)}; }
};
}  // namespace

namespace RecordingTakeStore {

void insertRecordingTake(store::Database& db, const MeetingRecordingTake& take, const QDateTime& now) {
    db.execute(
        "INSERT INTO meeting_recordings (id, meeting_id, kind, start_seconds, end_seconds,\n"
        "    microphone_audio_file, system_audio_file, created_at)\n"
        "VALUES (?, ?, 'audio', ?, ?, ?, ?, ?)",
        core::ids::upper(take.id), core::ids::upper(take.meetingId), take.start, take.start, take.microphoneAudioFile,
        take.systemAudioFile, now);
}

void sealRecordingTake(store::Database& db, const QUuid& takeId, double end) {
    db.execute("UPDATE meeting_recordings SET end_seconds = ? WHERE id = ?", end, core::ids::upper(takeId));
}

void deleteRecordingTakeRow(store::Database& db, const QUuid& takeId) {
    db.execute("DELETE FROM meeting_recordings WHERE id = ?", core::ids::upper(takeId));
}

void deleteRecordingRows(store::Database& db, const QUuid& meetingId) {
    db.execute("DELETE FROM meeting_recordings WHERE meeting_id = ?", core::ids::upper(meetingId));
}

std::vector<MeetingRecordingTake> readRecordingTakes(store::Database& db, const QUuid& meetingId) {
    std::vector<MeetingRecordingTake> takes;
    for (auto& row : db.fetchAll<TakeRow>("SELECT * FROM meeting_recordings WHERE meeting_id = ? ORDER BY start_seconds",
                                          core::ids::upper(meetingId)))
        if (row.take) takes.push_back(std::move(*row.take));
    return takes;
}

int resetUploadForMix(store::Database& db, const QUuid& takeId) {
    db.execute(
        "UPDATE meeting_recordings SET uploaded_at = NULL, next_upload_at = NULL\n"
        "WHERE id = ? AND uploaded_at IS NOT NULL AND mixed_uploaded_at IS NULL",
        core::ids::upper(takeId));
    return static_cast<int>(db.changes());
}

}  // namespace RecordingTakeStore

QString RecordingUploadStatus::textKey(const QDateTime& now) const {
    if (std::holds_alternative<Uploading>(value)) return QStringLiteral("mac.recording.upload.uploading");
    if (std::holds_alternative<WaitingForConnection>(value))
        return QStringLiteral("mac.recording.upload.waiting_connection");
    if (const auto* failed = std::get_if<Failed>(&value)) {
        if (failed->reason == QLatin1String("file_missing")) return QStringLiteral("mac.recording.upload.failed_file_missing");
        if (failed->reason == QLatin1String("meeting_deleted"))
            return QStringLiteral("mac.recording.upload.failed_meeting_deleted");
        return QStringLiteral("mac.recording.upload.failed_refused");
    }
    const auto& waiting = std::get<WaitingToRetry>(value);
    if (waiting.next && *waiting.next > now) return QStringLiteral("mac.recording.upload.waiting_retry");
    return QStringLiteral("mac.recording.upload.waiting");
}

namespace RecordingUploadPlan {

std::vector<RecordingTrack> tracks(bool hasSystemFile, bool mixedFileExists, const std::set<RecordingTrack>& uploaded) {
    std::vector<RecordingTrack> plan;
    if (mixedFileExists) plan.push_back(RecordingTrack::mixed);
    plan.push_back(RecordingTrack::microphone);
    if (hasSystemFile) plan.push_back(RecordingTrack::system);
    std::erase_if(plan, [&](RecordingTrack t) { return uploaded.contains(t); });
    return plan;
}

std::optional<RecordingUploadStatus> status(bool pending, bool uploading, bool online,
                                            const std::optional<QString>& stopReason,
                                            const std::optional<QDateTime>& nextAttempt) {
    if (!pending) return std::nullopt;
    if (uploading) return RecordingUploadStatus{RecordingUploadStatus::Uploading{}};
    if (stopReason) return RecordingUploadStatus{RecordingUploadStatus::Failed{*stopReason}};
    if (online) return RecordingUploadStatus{RecordingUploadStatus::WaitingToRetry{nextAttempt}};
    return RecordingUploadStatus{RecordingUploadStatus::WaitingForConnection{}};
}

}  // namespace RecordingUploadPlan
}  // namespace velto::uploads
