#pragma once
// The audio takes of one account's meetings beside its MeetingLibrary, on the main thread: reading
// and deleting takes (also on the service), mixing each take once into its mixed file, repairing
// takes a crash left open, and the recording upload queue.
//
// Upload queue: requests are merged into one waiting RecordingUploadRequest and served by a single
// drain loop, one pass at a time; each pass selects the due takes of completed cloud meetings of
// the owner and sends their tracks one after another (mixed, microphone, system). Transient
// failures retry after 60, 300, 900 and then 3600 s; a refusal, a deleted meeting or a missing
// file stops a take until the user retries. Durable state lives in the take rows.

#include "api/MeetingUpload.h"
#include "audio/RecordingMixer.h"
#include "core/Clock.h"
#include "core/SerialQueue.h"
#include "store/MeetingLibrary.h"
#include "uploads/RecordingTake.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

namespace velto::api {
class VeltoClient;
}

namespace velto::uploads {

// What the queue needs of the service; VeltoClient implements it through ClientRecordingService.
class RecordingService {
public:
    virtual ~RecordingService() = default;
    virtual QCoro::Task<void> uploadRecordingTrack(QString remoteId, QString clientId, api::RecordingTrack track,
                                                   int64_t startMs, int64_t endMs, QString file) = 0;
    virtual QCoro::Task<void> deleteRecordings(QString remoteId) = 0;
};

// An upload called off before it ended (not refused, not failed): it is no attempt, and the take
// stays as it was for the next pass.
class UploadCancelled : public std::runtime_error {
public:
    UploadCancelled() : std::runtime_error("the upload was cancelled") {}
};

class ClientRecordingService final : public RecordingService {
public:
    explicit ClientRecordingService(api::VeltoClient& client) : client_(client) {}
    QCoro::Task<void> uploadRecordingTrack(QString remoteId, QString clientId, api::RecordingTrack track,
                                           int64_t startMs, int64_t endMs, QString file) override;
    QCoro::Task<void> deleteRecordings(QString remoteId) override;

private:
    api::VeltoClient& client_;
};

struct RecordingUploadRequest {
    bool everyMeeting = false;
    std::set<QUuid> meetings;
    bool forceEvery = false;
    std::set<QUuid> forced;
    friend bool operator==(const RecordingUploadRequest&, const RecordingUploadRequest&) = default;
    // Merges one ask (a meeting or all of them, forced or not) into this request.
    void merge(const std::optional<QUuid>& meeting, bool force);
};

// The retry delay after the n-th failed attempt: 60, 300, 900, then 3600 s.
int recordingRetryDelaySeconds(int attempt);

class RecordingLibrary : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool drainingRecordings READ drainingRecordings NOTIFY drainingRecordingsChanged)

public:
    // The mixing of one take (run off the main thread, one take at a time).
    using Mixer = std::function<void(const audio::RecordingTakeFiles&, std::span<const store::model::TranscriptSegment>)>;
    // Finishes a track's working file into its ".m4a" (run off the main thread).
    using TrackFinisher = std::function<void(const QString& m4aPath)>;

    RecordingLibrary(store::MeetingLibrary& library, std::shared_ptr<RecordingService> service,
                     QObject* parent = nullptr);
    ~RecordingLibrary() override;

    void setClock(const core::Clock* clock) { clock_ = clock ? clock : &core::Clock::system(); }
    void setMixer(Mixer mixer) { mixer_ = std::move(mixer); }
    void setTrackFinisher(TrackFinisher finisher) { finisher_ = std::move(finisher); }

    // Takes store.
    static QString recordingsFolder(const QUuid& meetingId) { return store::MeetingLibrary::recordingsFolder(meetingId); }
    [[nodiscard]] std::vector<MeetingRecordingTake> recordingTakes(const QUuid& meetingId) const;
    // Removes one take's row, its track files and their working files (never the mixed file).
    void deleteRecordingTake(const MeetingRecordingTake& take);
    // Removes all takes of a meeting, first on the service when some went up; waits for an upload
    // of the meeting in flight. Throws store::DeleteError(offline) or the service's error.
    QCoro::Task<> deleteRecordings(QUuid meetingId);

    // Closes a take the recorder stopped, given the seconds each track wrote: the take ends at
    // start + the longer track; a take shorter than 0.5 s is deleted with its files, otherwise the
    // tracks' working files become their ".m4a" files cut at that length and the row is sealed.
    // Returns the end, or none when the take was deleted.
    QCoro::Task<std::optional<double>> finishTake(MeetingRecordingTake take, double microphoneSeconds,
                                                  std::optional<double> systemSeconds);

    // Mixing.
    void mixedRecording(const QUuid& meetingId);
    QCoro::Task<> mixPendingTakes(QUuid meetingId);
    QCoro::Task<bool> mixRecordingTake(MeetingRecordingTake take);
    QCoro::Task<> requeueMixedUpload(MeetingRecordingTake take);
    // Seals or deletes the owner's open takes, leaving the meeting being recorded alone.
    QCoro::Task<> cleanUpEmptyTakes(std::optional<QUuid> leaveAlone);
    [[nodiscard]] const std::set<QUuid>& unmixableRecordings() const { return unmixableRecordings_; }
    // Whether the take's mix runs or waits its turn in a pass over its meeting.
    [[nodiscard]] bool isMixing(const QUuid& takeId) const {
        return recordingMixes_.contains(takeId) || queuedMixes_.contains(takeId);
    }
    // Takes that were still open when a pass over their meeting came: the recording stopped before
    // they were finished, and they wait for the repair of the next start (cleanUpEmptyTakes).
    [[nodiscard]] const std::set<QUuid>& unfinishedRecordings() const { return unfinishedRecordings_; }
    [[nodiscard]] int recordingMixRevision(const QUuid& meetingId) const;

    // Upload queue.
    QCoro::Task<> uploadPendingRecordings(std::optional<QUuid> meetingId, bool force);
    QCoro::Task<> runRecordingUploadPass(RecordingUploadRequest request);
    QCoro::Task<> retryRecordingUpload(QUuid meetingId);
    [[nodiscard]] bool hasPendingRecordingUploads() const;
    [[nodiscard]] bool drainingRecordings() const { return draining_; }
    [[nodiscard]] const std::optional<QUuid>& uploadingRecordingsOf() const { return uploadingOf_; }
    [[nodiscard]] int recordingUploadRevision(const QUuid& meetingId) const;
    [[nodiscard]] const std::optional<RecordingUploadRequest>& queuedRecordingUploads() const { return queued_; }
    // The network state the meeting library observes: a pass that starts offline sends nothing and
    // spends no attempt, and a pass stops when the network goes before its next take. The library
    // asks for a forced pass when the network comes back (MeetingLibrary::setForcedRecordingPass).
    [[nodiscard]] bool isOnline() const { return library_.isOnline(); }

    // The selection of one pass, with its arguments as text (for tests and logs).
    struct Selection {
        QString sql;
        store::Arguments arguments;
    };
    [[nodiscard]] Selection selection(const RecordingUploadRequest& request) const;

signals:
    void drainingRecordingsChanged();
    void uploadingRecordingsOfChanged();
    void recordingUploadRevisionChanged(const QUuid& meetingId);
    void unmixableRecordingsChanged();
    void recordingMixRevisionChanged(const QUuid& meetingId);
    // A take of the meeting was queued for its mix, began it, or was found unfinished.
    void mixingRecordingsChanged(const QUuid& meetingId);

private:
    struct Mix;
    QCoro::Task<> uploadTake(MeetingRecordingTake take, QString remoteId, int attempts);
    QCoro::Task<> stopRecordingUpload(MeetingRecordingTake take, QString reason);
    void scheduleRetry(const MeetingRecordingTake& take, int attempts, const QString& description);
    void setUploadingOf(std::optional<QUuid> meeting);
    void bumpUploadRevision(const QUuid& meetingId);
    [[nodiscard]] QDateTime now() const { return clock_->now(); }
    [[nodiscard]] store::DatabaseQueue& queue() const { return library_.database().queue(); }

    store::MeetingLibrary& library_;
    std::shared_ptr<RecordingService> service_;
    const core::Clock* clock_ = &core::Clock::system();
    Mixer mixer_;
    TrackFinisher finisher_;
    core::SerialQueue work_{"velto.recordings"};

    std::map<QUuid, std::shared_ptr<Mix>> recordingMixes_;
    std::set<QUuid> unmixableRecordings_;
    std::set<QUuid> queuedMixes_;
    std::set<QUuid> unfinishedRecordings_;
    std::map<QUuid, int> recordingMixRevision_;

    bool draining_ = false;
    std::optional<RecordingUploadRequest> queued_;
    std::optional<QUuid> uploadingOf_;
    std::map<QUuid, int> recordingUploadRevision_;
    std::set<QUuid> deleting_;  // meetings whose recordings are being deleted: no further uploads
};

}  // namespace velto::uploads
