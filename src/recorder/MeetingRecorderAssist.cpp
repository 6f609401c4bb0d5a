// Live assist: a local meeting moved to the service while it records. The meeting is created on
// the service under its local identifier (the on-device engine keeps transcribing), filed into its
// folders, and from then on its final lines go up live. Every step after a wait first checks that
// the same meeting still records: a move that comes back after the stop changes nothing, so no
// uploader of the old service meeting is left to take a later meeting's lines.
#include "recorder/RecorderFailures.h"
#include "recorder/MeetingRecorder.h"

#include "api/APIError.h"
#include "core/Logging.h"
#include "core/Strings.h"

Q_DECLARE_LOGGING_CATEGORY(lcRecorder)

namespace velto::recorder {

using store::model::AudioChannel;

QCoro::Task<void> MeetingService::fileMeeting(QString, QString) {
    throw std::runtime_error("this service files no meetings");
    co_return;
}

bool MeetingRecorder::canRecordAudio() const {
    return modes_.policy == Mode::cloud && remoteId_.has_value() && services_.policy->canRecordMeetings();
}

bool MeetingRecorder::canTurnOnLiveAssist() const {
    if (!isBusy()) return false;
    if (modes_.kind != RecordingKind::meeting) return false;
    if (modes_.policy != Mode::local) return false;
    if (services_.policy->blocks(PolicyFeatureKind::liveAssist)) return false;
    return services_.policy->canRecordMeetings();
}

QCoro::Task<void> MeetingRecorder::turnOnLiveAssist() {
    if (!canTurnOnLiveAssist() || state_.kind != RecorderState::Kind::recording || !meetingId_) co_return;
    QPointer<MeetingRecorder> self(this);
    const QUuid session = session_;
    const QUuid meetingId = *meetingId_;
    const QDateTime startedAt = state_.startedAt;
    // The same meeting records, still local: what every step after a wait needs.
    auto stillMoving = [self, session, meetingId] {
        return self && self->session_ == session && self->state_.kind == RecorderState::Kind::recording &&
               self->meetingId_ == meetingId && self->modes_.policy == Mode::local;
    };

    setAssistProblem(std::nullopt);
    bool allowed = false;
    {
        auto checking = services_.policy->refreshPolicyIfStale(PolicyFeatureKind::liveAssist);
        allowed = co_await checking;
    }
    if (!stillMoving()) co_return;
    if (!allowed) {
        if (services_.policy->couldNotCheckPolicy())
            setAssistProblem(core::strings::text("mac.meeting.policy.could_not_check_before_sending"));
        else
            setAssistProblem(services_.policy->blockedMessage(PolicyFeatureKind::liveAssist));
        co_return;
    }

    services_.library->markCloud(meetingId);
    const auto sent = callApp_;
    CreateMeetingRequest request;
    request.clientId = meetingId;
    request.title = title_;
    request.kind = RecordingKind::meeting;
    request.startedAt = startedAt;
    request.transcriberId = model_ == transcription::TranscriptionModel::whisperLargeTurbo ? whisperTranscriberId : builtInTranscriberId;
    request.transcriberIsLocal = true;
    request.folderId = folderIds_.empty() ? std::nullopt : std::optional<QString>(folderIds_.front());
    request.seriesUid = seriesUid_;
    request.channels = {AudioChannel::microphone, AudioChannel::system};
    request.callApp = sent;

    std::optional<QString> created;
    std::exception_ptr failure;
    try {
        auto creating = services_.service->createMeeting(std::move(request));
        created = co_await creating;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    if (failure) {
        // The row goes back to local unless it has a remote identifier meanwhile.
        services_.library->markLocal(meetingId);
        if (stillMoving()) setAssistProblem(describeFailure(failure));
        co_return;
    }
    if (!stillMoving()) {
        qCInfo(lcRecorder, "A move to the service came back after its meeting ended; nothing changes");
        co_return;
    }

    const QString remoteId = *created;
    setRemoteId(remoteId);
    services_.library->setRemoteIdLater(remoteId, meetingId);
    confirmCallApp(sent, meetingId);
    const std::vector<QString> folders = folderIds_;
    for (std::size_t i = 1; i < folders.size(); ++i) {
        try {
            auto filing = services_.service->fileMeeting(folders[i], remoteId);
            co_await filing;
        } catch (...) {
            // A folder that refuses the meeting does not keep it from the next one.
        }
        if (!self || self->session_ != session || self->state_.kind != RecorderState::Kind::recording ||
            self->meetingId_ != meetingId)
            co_return;
    }

    if (services_.liveSegments) {
        auto uploader = std::make_unique<uploads::LiveTranscriptUploader>(services_.liveSegments, remoteId, clock_);
        for (const auto& line : lines_) {
            if (line.isFinal && !heldBack_.contains(line.id)) uploader->append(liveLine(line));
        }
        setUploader(std::move(uploader));
    }
    setMode(Mode::cloud);
    services_.library->markCloud(meetingId);
    if (services_.extras) {
        auto uploading = services_.extras->uploadPendingAnnotations(meetingId, true);
        co_await uploading;
    }
}

}  // namespace velto::recorder
