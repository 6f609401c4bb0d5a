// Audio takes of a recording. The recording tracks follow their channel's timeline all the time;
// opening a take makes them write files from one point of that timeline on, closing it measures
// what they wrote. A closed take is sealed in the background (each track's working file becomes
// its ".m4a", then the row gets its end), one sealing after the other in the order the takes
// closed; a take whose tracks wrote less than half a second is deleted with its files.
#include "recorder/MeetingRecorder.h"
#include "recorder/RecorderFailures.h"

#include "audio/AacFile.h"
#include "audio/RecordingTrack.h"
#include "core/Ids.h"
#include "core/Paths.h"
#include "core/Strings.h"

#include <QDir>
#include <QLoggingCategory>
#include <qcoro/qcorosignal.h>

namespace velto::recorder {

Q_LOGGING_CATEGORY(lcTakes, "velto.recorder")

namespace {

// Takes shorter than this are not kept.
constexpr double kShortestTake = 0.5;

QString trackFile(const QString& folder, const QUuid& take, const char* role) {
    return QDir(folder).filePath(QStringLiteral("%1-%2.m4a").arg(core::ids::upper(take), QLatin1String(role)));
}

// The seconds a track wrote since its file was opened; none for a missing track or one whose
// writing failed (its error is dropped).
// The seconds the track wrote; none, with `failed` set, when it could not write them all.
std::optional<double> closeTrack(const std::shared_ptr<audio::RecordingTrack>& track, bool& failed) {
    if (!track) return std::nullopt;
    try {
        return track->close();
    } catch (...) {
        failed = true;
        return std::nullopt;
    }
}

std::optional<double> closeTrack(const std::shared_ptr<audio::RecordingTrack>& track) {
    bool failed = false;
    return closeTrack(track, failed);
}

}  // namespace

// One sealing in flight; the next one and the stop wait for its `done`.
class MeetingRecorder::Sealing : public QObject {
    Q_OBJECT
public:
    bool finished = false;
signals:
    void done();
};

void MeetingRecorder::setAudioTake(std::optional<RecorderTake> take, std::optional<QDateTime> startedAt) {
    if (audioTake_ == take && audioTakeStartedAt_ == startedAt) return;
    audioTake_ = std::move(take);
    audioTakeStartedAt_ = std::move(startedAt);
    emit audioTakeChanged();
}

void MeetingRecorder::startAudioTake() {
    if (state_.kind != RecorderState::Kind::recording || audioTake_ || !meetingId_ || !micTrack_) return;
    if (!services_.finishing) return;
    auto& finishing = *services_.finishing;

    RecorderTake take;
    take.id = QUuid::createUuid();
    take.meetingId = *meetingId_;
    // From the recording's start when the tracks held what they heard until now (the take that
    // opens with every recording), else from now.
    take.start = std::max(micTrack_->earliestStart(), systemTrack_ ? systemTrack_->earliestStart() : 0.0);
    take.end = take.start;
    const QString folder = finishing.recordingsFolder(*meetingId_);
    take.microphoneAudioFile = trackFile(folder, take.id, "microphone");
    if (systemTrack_) take.systemAudioFile = trackFile(folder, take.id, "system");

    try {
        if (!core::paths::makePrivateFolder(folder))
            throw audio::TrackFileError("The folder " + folder.toStdString() + " could not be created");
        micTrack_->open(take.microphoneAudioFile, take.start);
        if (take.systemAudioFile) systemTrack_->open(*take.systemAudioFile, take.start);
        finishing.insertRecordingTake(take);
    } catch (...) {
        const QString reason = describeFailure(std::current_exception());
        closeTrack(micTrack_);
        if (take.systemAudioFile) closeTrack(systemTrack_);
        finishing.deleteRecordingTake(take);
        setWarning(core::strings::format("mac.recording.warning.start_failed", {reason}));
        return;
    }
    setAudioTake(take, clock_.now());
}

void MeetingRecorder::stopAudioTake() {
    if (!audioTake_) return;
    RecorderTake take = *audioTake_;
    setAudioTake(std::nullopt, std::nullopt);

    bool failed = false;
    const std::optional<double> microphone = closeTrack(micTrack_, failed);
    // Only a track opened for this take is asked: a closed track still answers its last take's length.
    const std::optional<double> system = take.systemAudioFile ? closeTrack(systemTrack_, failed) : std::nullopt;
    if (failed) {
        // A track that could not be written to its end (a full disk) keeps what reached the disk:
        // the take's row stays open, and the repair of the next start seals it from its files.
        qCWarning(lcTakes, "A track of take %s could not be written to its end; the take is kept for the repair",
                  qPrintable(core::ids::upper(take.id)));
        return;
    }
    std::optional<double> longest;
    for (const auto& seconds : {microphone, system})
        if (seconds) longest = std::max(longest.value_or(*seconds), *seconds);

    if (longest && *longest >= kShortestTake) {
        take.end = take.start + *longest;
        startSealing(take, microphone, system);
    } else if (services_.finishing) {
        services_.finishing->deleteRecordingTake(take);
    }
}

void MeetingRecorder::startSealing(RecorderTake take, std::optional<double> microphoneSeconds,
                                   std::optional<double> systemSeconds) {
    auto previous = std::exchange(sealing_, std::make_shared<Sealing>());
    [](QPointer<MeetingRecorder> self, std::shared_ptr<RecorderFinishing> finishing,
       std::shared_ptr<core::SerialQueue> files, std::shared_ptr<Sealing> previous, std::shared_ptr<Sealing> sealing,
       RecorderTake take, std::optional<double> microphoneSeconds,
       std::optional<double> systemSeconds) -> QCoro::Task<void> {
        if (previous && !previous->finished) {
            auto before = qCoro(previous.get(), &Sealing::done);
            co_await before;
        }
        std::optional<QString> failure;
        // Each working file becomes its ".m4a", cut to the seconds written (its own length when unknown).
        auto exporting = files->run([take, microphoneSeconds, systemSeconds]() -> std::optional<QString> {
            try {
                audio::exportTrackFile(take.microphoneAudioFile, microphoneSeconds);
                if (take.systemAudioFile) audio::exportTrackFile(*take.systemAudioFile, systemSeconds);
                return std::nullopt;
            } catch (...) {
                return describeFailure(std::current_exception());
            }
        });
        failure = co_await exporting;
        if (!failure && finishing) {
            try {
                auto sealingRow = finishing->sealRecordingTake(take.id, take.end);
                co_await sealingRow;
            } catch (...) {
                failure = describeFailure(std::current_exception());
            }
        }
        if (failure && self) self->setWarning(core::strings::format("mac.recording.warning.save_failed", {*failure}));
        sealing->finished = true;
        emit sealing->done();
    }(QPointer<MeetingRecorder>(this), services_.finishing, takeFiles_, std::move(previous), sealing_, std::move(take),
      microphoneSeconds, systemSeconds);
}

void MeetingRecorder::discardAudioTake() {
    if (!audioTake_) return;
    const RecorderTake take = *audioTake_;
    setAudioTake(std::nullopt, std::nullopt);
    closeTrack(micTrack_);
    if (take.systemAudioFile) closeTrack(systemTrack_);
    if (services_.finishing) services_.finishing->deleteRecordingTake(take);
}

QString MeetingRecorder::recordingsFolderOf(const QUuid& meetingId) const {
    if (services_.finishing) return services_.finishing->recordingsFolder(meetingId);
    return QDir(core::paths::appSupportDirectory()).filePath(QStringLiteral("Recordings/") + core::ids::upper(meetingId));
}

QString MeetingRecorder::rawMicrophoneFile(const QUuid& meetingId, const QDateTime& startedAt) const {
    // Inside the meeting's folder, so that deleting the meeting deletes it too.
    return QDir(recordingsFolderOf(meetingId))
        .filePath(QStringLiteral("%1-raw-microphone.m4a").arg(startedAt.toSecsSinceEpoch()));
}

void MeetingRecorder::removeRecordingsFolder(const QUuid& meetingId) const {
    QDir(recordingsFolderOf(meetingId)).removeRecursively();
}

QCoro::Task<void> MeetingRecorder::waitForSealing() {
    // Hold the latest sealing itself: the recorder may start another or be gone meanwhile.
    const std::shared_ptr<Sealing> latest = sealing_;
    if (latest && !latest->finished) {
        auto done = qCoro(latest.get(), &Sealing::done);
        co_await done;
    }
}

}  // namespace velto::recorder

#include "MeetingRecorderTakes.moc"
