#pragma once
// One audio take of a meeting as the table "meeting_recordings" stores it, the statements on that
// table, and the two pure decisions shared by the upload queue and the meeting page: which tracks
// of a take still go up (RecordingUploadPlan::tracks) and what status a meeting's uploads show
// (RecordingUploadPlan::status).
//
// Files: "<app support>/Recordings/<MEETING>/<TAKE>-{microphone,system,mixed}.m4a"; while a take
// records each track writes "<TAKE>-<track>.aac" beside it; the mixer writes "<TAKE>-mixed.partial.m4a"
// and moves it into place. A row whose track paths point outside its meeting's recordings folder is
// never read as a take, so nothing here deletes or uploads a file elsewhere.

#include "api/MeetingUpload.h"
#include "store/Database.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace velto::uploads {

struct MeetingRecordingTake {
    QUuid id;
    QUuid meetingId;
    double start = 0;
    double end = 0;  // equal to start until the take is sealed
    QString microphoneAudioFile;
    std::optional<QString> systemAudioFile;
    std::optional<QDateTime> uploadedAt;
    std::optional<QString> uploadError;
    std::set<api::RecordingTrack> uploadedTracks;
    std::optional<QDateTime> nextUploadAt;

    friend bool operator==(const MeetingRecordingTake&, const MeetingRecordingTake&) = default;

    [[nodiscard]] bool isOpen() const { return !(end > start); }
    // "<recordings folder>/<TAKE>-mixed.m4a" (derived, never stored).
    [[nodiscard]] QString fileURL() const;
    // Has a system track and no mixed file on disk.
    [[nodiscard]] bool needsMixing() const;
    // The take of one row; none for a row without valid ids, without a microphone path, or with a
    // track path outside the meeting's recordings folder.
    static std::optional<MeetingRecordingTake> fromRow(const store::Row& row);
};

// "<dir>/<TAKE>-<track>.m4a"
QString trackFilePath(const QString& folder, const QUuid& takeId, api::RecordingTrack track);
// The working file of a track: the ".m4a" path with the extension "aac".
QString workingFilePath(const QString& m4aPath);
// Whether a path names a file directly inside the recordings folder of the meeting (after resolving
// "." and "..", and where a symbolic link points).
bool isInsideRecordingsFolder(const QString& path, const QUuid& meetingId);

namespace RecordingTakeStore {
void insertRecordingTake(store::Database& db, const MeetingRecordingTake& take, const QDateTime& now);
void sealRecordingTake(store::Database& db, const QUuid& takeId, double end);
void deleteRecordingTakeRow(store::Database& db, const QUuid& takeId);
void deleteRecordingRows(store::Database& db, const QUuid& meetingId);
std::vector<MeetingRecordingTake> readRecordingTakes(store::Database& db, const QUuid& meetingId);
// Clears uploaded_at and next_upload_at of an uploaded take that lacks its mixed track; rows changed.
int resetUploadForMix(store::Database& db, const QUuid& takeId);
}  // namespace RecordingTakeStore

struct RecordingUploadStatus {
    struct Uploading {
        friend bool operator==(const Uploading&, const Uploading&) = default;
    };
    struct WaitingForConnection {
        friend bool operator==(const WaitingForConnection&, const WaitingForConnection&) = default;
    };
    struct WaitingToRetry {
        std::optional<QDateTime> next;
        friend bool operator==(const WaitingToRetry&, const WaitingToRetry&) = default;
    };
    struct Failed {
        QString reason;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    std::variant<Uploading, WaitingForConnection, WaitingToRetry, Failed> value;
    friend bool operator==(const RecordingUploadStatus&, const RecordingUploadStatus&) = default;
    // The text key of the status line ("mac.recording.upload.*"), given the current time.
    [[nodiscard]] QString textKey(const QDateTime& now) const;
};

namespace RecordingUploadPlan {
// Tracks still to upload, in the order mixed, microphone, system.
std::vector<api::RecordingTrack> tracks(bool hasSystemFile, bool mixedFileExists,
                                        const std::set<api::RecordingTrack>& uploaded);
std::optional<RecordingUploadStatus> status(bool pending, bool uploading, bool online,
                                            const std::optional<QString>& stopReason,
                                            const std::optional<QDateTime>& nextAttempt);
}  // namespace RecordingUploadPlan

}  // namespace velto::uploads
