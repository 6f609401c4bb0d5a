#include "recorder/RecorderFailures.h"
#include "recorder/MeetingRecorder.h"

#include "api/APIError.h"
#include "core/Logging.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "diagnostics/Analytics.h"
#include "diagnostics/MeetingPerformance.h"
#include "transcription/ShiftedTranscriber.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <cmath>
#include <qcoro/qcorosignal.h>

VELTO_LOGGING_CATEGORY(lcRecorder, "velto.recorder")

namespace velto::recorder {

using store::model::AudioChannel;
using store::model::CallApp;

using namespace std::chrono_literals;

// ---- Values

QString Line::passageKeyWithoutLanguage() const {
    const QChar dot(0x00B7);
    return rawText(channel) + dot + speaker.value_or(QString()) + dot + speakerId.value_or(QString());
}

QString Line::passageKey() const {
    return passageKeyWithoutLanguage() + QChar(0x00B7) + language.value_or(QString());
}

bool containsAlphanumeric(const QString& text) {
    for (const char32_t scalar : text.toUcs4()) {
        if (QChar::isLetterOrNumber(scalar) || QChar::isMark(scalar)) return true;
    }
    return false;
}

namespace {

// The longest the tracks hold what they hear before the take that opens with every recording: a
// start waits at most 5 s for the policy, and for the service's meeting as long as its request
// lasts (60 s).
constexpr double kHeldBeforeTake = 70;

// First caller wins: of an operation's end and its time limit, only the first decides.
class FirstOf : public QObject {
    Q_OBJECT
public:
    bool claimed = false;
    bool result = false;
    void claim(bool value) {
        if (claimed) return;
        claimed = true;
        result = value;
        emit decided();
    }
signals:
    void decided();
};

QCoro::Task<void> runThenClaim(QCoro::Task<void> operation, std::shared_ptr<FirstOf> latch) {
    try {
        co_await operation;
    } catch (...) {
        // An operation's failure still ends it in time; its callers catch what matters to them.
    }
    latch->claim(true);
}

QCoro::Task<void> sleepThenClaim(core::Clock* clock, std::chrono::milliseconds limit, std::shared_ptr<FirstOf> latch) {
    auto sleep = clock->sleep(limit);
    co_await sleep;
    latch->claim(false);
}

diagnostics::analytics::RecordingKind analyticsKind(RecordingKind kind) {
    return kind == RecordingKind::voiceNote ? diagnostics::analytics::RecordingKind::voiceNote : diagnostics::analytics::RecordingKind::meeting;
}

// Tenths of a second, never negative.
double tenths(double seconds) { return std::round(std::max(seconds, 0.0) * 10.0) / 10.0; }

double secondsBetween(const QDateTime& from, const QDateTime& to) { return double(from.msecsTo(to)) / 1000.0; }

}  // namespace

QCoro::Task<bool> waitAtMost(double seconds, QCoro::Task<void> operation, core::Clock& clock) {
    auto latch = std::make_shared<FirstOf>();
    runThenClaim(std::move(operation), latch);
    const auto limit = std::chrono::milliseconds(std::llround(std::max(seconds, 0.0) * 1000.0));
    sleepThenClaim(&clock, limit, latch);
    if (!latch->claimed) {
        auto decided = qCoro(latch.get(), &FirstOf::decided);
        co_await decided;
    }
    co_return latch->result;
}

// The transcriber setup in flight; the teardown waits for its `done`.
class MeetingRecorder::SetupTask : public QObject {
    Q_OBJECT
public:
    bool finished = false;
signals:
    void done();
};

// One update reader.
class MeetingRecorder::Reader : public QObject {
    Q_OBJECT
public:
    transcription::TranscriptUpdates stream;
    bool finished = false;
    bool cancelled = false;
    void cancel() {
        cancelled = true;
        if (stream) stream->terminate();
    }
signals:
    void done();
};


// ---- Construction

MeetingRecorder::MeetingRecorder(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), clock_(services_.clock ? *services_.clock : core::Clock::system()) {
    inputMute_ = services_.inputMute ? services_.inputMute : std::make_shared<audio::SoundServerInputMute>();
    microphoneMute_ = std::make_unique<audio::MicrophoneMute>(inputMute_);
    // Derived values tell their readers when one of their inputs changed.
    for (auto input : {&MeetingRecorder::stateChanged, &MeetingRecorder::transcribesInCloudChanged,
                       &MeetingRecorder::transcriberIdChanged})
        connect(this, input, this, &MeetingRecorder::canForceLanguageChanged);
    for (auto input : {&MeetingRecorder::stateChanged, &MeetingRecorder::kindChanged, &MeetingRecorder::modeChanged,
                       &MeetingRecorder::inPersonChanged, &MeetingRecorder::transcribesInCloudChanged})
        connect(this, input, this, &MeetingRecorder::inPersonAvailabilityChanged);
}

MeetingRecorder::~MeetingRecorder() {
    *alive_ = false;
    if (deviceWatcher_) deviceWatcher_->stop();
    if (speakers_) speakers_->stop();
    stopCaptures();
    for (const auto& clock : clocks_) clock->stop();
    if (uploader_) uploader_->cancel();
    for (const auto& reader : readers_) reader->cancel();
}

// ---- Properties

bool MeetingRecorder::isBusy() const {
    using K = RecorderState::Kind;
    return state_.kind == K::preparing || state_.kind == K::recording || state_.kind == K::finishing;
}

bool MeetingRecorder::isRecordingMeeting() const {
    return state_.kind == RecorderState::Kind::recording && modes_.kind == RecordingKind::meeting;
}

QString MeetingRecorder::meetingIdText() const {
    return meetingId_ ? meetingId_->toString(QUuid::WithoutBraces).toUpper() : QString();
}

#define VELTO_SETTER(name, field, signal)      \
    if ((field) == (name)) return;             \
    field = std::move(name);                   \
    emit signal();

void MeetingRecorder::setState(RecorderState state) { VELTO_SETTER(state, state_, stateChanged) }
void MeetingRecorder::setKind(RecordingKind kind) { VELTO_SETTER(kind, modes_.kind, kindChanged) }
void MeetingRecorder::setMode(Mode mode) { VELTO_SETTER(mode, modes_.policy, modeChanged) }
void MeetingRecorder::setRemoteId(std::optional<QString> id) { VELTO_SETTER(id, remoteId_, remoteIdChanged) }
void MeetingRecorder::setMeetingId(std::optional<QUuid> id) { VELTO_SETTER(id, meetingId_, meetingIdChanged) }
void MeetingRecorder::setTitle(std::optional<QString> title) { VELTO_SETTER(title, title_, titleChanged) }
void MeetingRecorder::setWarning(std::optional<QString> text) { VELTO_SETTER(text, notices_.warning, warningChanged) }
void MeetingRecorder::setDeviceNotice(std::optional<QString> text) { VELTO_SETTER(text, notices_.device, deviceNoticeChanged) }
void MeetingRecorder::setTranscriptionNotice(std::optional<QString> text) {
    VELTO_SETTER(text, notices_.transcription, transcriptionNoticeChanged)
}
void MeetingRecorder::setAssistProblem(std::optional<QString> text) { VELTO_SETTER(text, notices_.assistProblem, assistProblemChanged) }
void MeetingRecorder::setMicrophoneLevel(double level) { VELTO_SETTER(level, microphoneLevel_, microphoneLevelChanged) }
void MeetingRecorder::setPreparingTranscription(bool value) {
    VELTO_SETTER(value, isPreparingTranscription_, isPreparingTranscriptionChanged)
}
void MeetingRecorder::setBacklogSeconds(double value) { VELTO_SETTER(value, backlogSeconds_, backlogSecondsChanged) }
void MeetingRecorder::setTranscriptionBehind(bool value) {
    VELTO_SETTER(value, transcriptionBehind_, transcriptionBehindChanged)
}

void MeetingRecorder::checkWhisperBacklog() {
    bool behind = false;
    for (const auto& pipeline : whisperPipelines_) behind = behind || pipeline->isBehind();
    setTranscriptionBehind(behind);
}
void MeetingRecorder::setTranscribesInCloud(bool value) { VELTO_SETTER(value, modes_.transcribesInCloud, transcribesInCloudChanged) }
void MeetingRecorder::setCallApp(std::optional<CallApp> app) {
    const bool online = app.has_value();
    if (callApp_ == app && isOnlineCall_ == online) return;
    callApp_ = app;
    isOnlineCall_ = online;
    emit callAppChanged();
}
void MeetingRecorder::setTranscriberId(QString id) { VELTO_SETTER(id, transcriberId_, transcriberIdChanged) }
#undef VELTO_SETTER

void MeetingRecorder::setUploader(std::unique_ptr<uploads::LiveTranscriptUploader> uploader) {
    // An object without equality: every assignment notifies.
    uploader_ = std::move(uploader);
    emit uploaderChanged();
}

NewMeeting MeetingRecorder::makeNewMeeting(const QUuid& id, const QDateTime& startedAt, const QDateTime& endedAt) const {
    return {id, title_, startedAt, endedAt, transcriberId_, modes_.kind, folderIds_, seriesUid_};
}

// ---- Start

QCoro::Task<void> MeetingRecorder::start(std::optional<QString> title, RecordingKind kind,
                                         std::optional<QString> folderId, std::optional<QString> seriesUid,
                                         std::optional<CallApp> callApp) {
    // A. Guard and reset, in one turn: a second start while this one runs finds the recorder busy.
    if (isBusy()) co_return;
    QPointer<MeetingRecorder> self(this);
    const bool meeting = kind == RecordingKind::meeting;
    // A dictation on its own microphone ends before the recording takes the microphone.
    if (auto dictation = dictation_.lock()) dictation->stop();

    roomSwitch_->setIgnoresMute(false);
    setCallApp(meeting ? callApp : std::nullopt);
    setKind(kind);
    folderIds_.clear();
    if (meeting && folderId) folderIds_.push_back(*folderId);
    seriesUid_ = meeting ? seriesUid : std::nullopt;
    setTitle(meeting && title && !title->trimmed().isEmpty() ? title : std::nullopt);

    model_ = services_.engines->selectedModel();
    setTranscriberId(model_ == transcription::TranscriptionModel::whisperLargeTurbo ? whisperTranscriberId : builtInTranscriberId);
    cloudSessions_.reset();
    cloudTranscribers_.clear();
    takeovers_.clear();
    takeoverPipeline_.reset();
    setTranscribesInCloud(false);
    setTranscriptionNotice(std::nullopt);
    language_ = services_.engines->language();
    setForcedLanguage(std::nullopt);

    const bool canRecord = services_.policy->canRecordMeetings();
    setMode(meeting && canRecord && services_.policy->effectiveMode() == Mode::cloud ? Mode::cloud : Mode::local);

    levelMeter_ = audio::MicrophoneLevelMeter();
    setMicrophoneLevel(0);
    try {
        microphoneMute_->setMuted(false);
    } catch (const std::exception&) {
        // The server refusing to clear the mute does not stop a recording.
    }
    setRemoteId(std::nullopt);
    setAssistProblem(std::nullopt);
    setState(RecorderState::preparing());
    setFinishingMeeting(std::nullopt);
    lines_.clear();
    emit linesChanged();
    setWarning(std::nullopt);
    volatile_.clear();
    heldBack_.clear();
    if (modes_.paused || pausedAt_) {
        modes_.paused = false;
        pausedAt_.reset();
        emit pausedChanged();
    }
    roomSpeakers_.clear();
    setConfirmedLocalSpeaker(std::nullopt);
    if (!channelLanguages_.empty()) {
        channelLanguages_.clear();
        emit channelLanguagesChanged();
    }
    resetInMeetingExtras();
    if (auto name = services_.policy->accountName()) accountName_ = name;

    // B. Permission and policy.
    if (!services_.permission->isAuthorized()) {
        setState(RecorderState::failed(audio::MicrophoneCaptureError(audio::MicrophoneCaptureError::Kind::denied)
                                           .localizedDescription()));
        co_return;
    }
    if (auto blocked = services_.policy->blockedMessage(PolicyFeatureKind::recording)) {
        setState(RecorderState::failed(*blocked));
        co_return;
    }

    // C. Building and starting the capture. The meeting's identifier is made first: the echo
    // stage's raw microphone file, when kept, goes in the meeting's recordings folder.
    const QUuid meetingId = QUuid::createUuid();
    services_.engines->refreshGlossary();
    const QDateTime startedAt = clock_.now();
    const auto hostAnchor = audio::hostTimeNow();
    session_ = QUuid::createUuid();
    const QUuid session = session_;
    setBacklogSeconds(0);

    auto micSlot = std::make_shared<transcription::TranscriberSlot>();
    auto systemSlot = std::make_shared<transcription::TranscriberSlot>();
    diagnostics::MeetingPerformance::shared().start();

    micGate_.reset();
    if (meeting && services_.speakerMonitor) {
        micGate_ = std::make_shared<audio::MicGate>();
        speakers_ = std::make_shared<speakers::readers::ActiveSpeakerMonitor>(
            micGate_,
            [this](CallApp app) {
                QMetaObject::invokeMethod(this, [this, app] { noteCall(app); }, Qt::QueuedConnection);
            },
            services_.monitorServices);
        speakers_->start(startedAt);
    } else if (meeting) {
        micGate_ = std::make_shared<audio::MicGate>();
    }
    anchor_ = hostAnchor;
    micTrack_ = std::make_shared<audio::RecordingTrack>();
    // The take that opens with every recording opens once the recording has started, after the
    // policy and the service's meeting (seconds when the service is slow): until then the tracks
    // hold what they hear, so that the take begins where the recording does.
    core::Preferences& takePreferences = services_.preferences ? *services_.preferences : core::Preferences::shared();
    const bool takeFromStart = takePreferences.boolValue("recording.audioInEveryMeeting").value_or(false);
    if (takeFromStart) micTrack_->holdUntilOpen(kHeldBeforeTake);
    micTrack_->setFailureHandler([this](const QString& reason) {
        QMetaObject::invokeMethod(this, [this, reason] { trackFailed(reason); }, Qt::QueuedConnection);
    });
    echoCanceller_.reset();
    if (meeting) {
        std::optional<QString> rawLocation;
        if (services_.keepsRawMicrophoneLocation) rawLocation = rawMicrophoneFile(meetingId, startedAt);
        auto track = micTrack_;
        echoCanceller_ = std::make_shared<audio::LiveEchoCanceller>(
            rawLocation,
            [micSlot, systemSlot](const audio::PcmBuffer& microphone, const audio::PcmBuffer& call) {
                micSlot->append(microphone);
                systemSlot->append(call);
            },
            [track](const audio::PcmBuffer& microphone) { track->write(microphone); });
    }
    micFormat_ = audio::MicrophoneCapture::currentInputFormat(*services_.soundServer);
    systemFormat_.reset();
    clocks_.clear();
    slots_.clear();
    {
        auto gate = micGate_;
        auto room = roomSwitch_;
        auto echo = echoCanceller_;
        auto track = micTrack_;
        micClock_ = std::make_shared<audio::ChannelClock>(hostAnchor, micFormat_, [gate, room, echo, track, micSlot](const audio::PcmBuffer& buffer) {
            const bool silenced = gate && gate->isMuted() && !room->ignoresMute();
            if (echo) {
                echo->acceptMicrophone(buffer, silenced);
                return;
            }
            if (silenced) {
                const auto silent = audio::makeSilentBuffer(buffer);
                track->write(silent);
                micSlot->append(silent);
            } else {
                track->write(buffer);
                micSlot->append(buffer);
            }
        });
    }
    clocks_.push_back(micClock_);
    slots_.push_back(micSlot);

    std::exception_ptr captureFailure;
    try {
        startMicrophone();
    } catch (...) {
        captureFailure = std::current_exception();
    }
    if (captureFailure) {
        auto failing = failStartAfterCapture(describeFailure(captureFailure), meetingId);
        co_await failing;
        co_return;
    }

    bool systemInUse = false;
    if (meeting) {
        auto track = std::make_shared<audio::RecordingTrack>();
        if (takeFromStart) track->holdUntilOpen(kHeldBeforeTake);
        track->setFailureHandler([this](const QString& reason) {
            QMetaObject::invokeMethod(this, [this, reason] { trackFailed(reason); }, Qt::QueuedConnection);
        });
        auto echo = echoCanceller_;
        systemClock_ = std::make_shared<audio::ChannelClock>(hostAnchor, std::nullopt, [track, echo](const audio::PcmBuffer& buffer) {
            track->write(buffer);
            if (echo) echo->acceptCall(buffer);
        });
        try {
            startSystemAudio();
            clocks_.push_back(systemClock_);
            slots_.push_back(systemSlot);
            systemTrack_ = track;
            systemInUse = true;
        } catch (...) {
            const QString reason = describeFailure(std::current_exception());
            qCWarning(lcRecorder, "System audio did not start; recording the microphone only: %s", qUtf8Printable(reason));
            systemClock_->stop();
            systemClock_.reset();
            systemSlot->discard();
            if (echoCanceller_) echoCanceller_->flushEchoCanceller();
            setWarning(core::strings::format("mac.recording.warning.microphone_only", {reason}));
            systemTrack_.reset();
        }
    } else {
        systemClock_.reset();
        systemTrack_.reset();
    }
    const double captureSeconds = secondsBetween(startedAt, clock_.now());

    // D. Storing the meeting.
    try {
        services_.library->assignWorkspaceAndFolders(makeNewMeeting(meetingId, startedAt, startedAt));
    } catch (...) {
        captureFailure = std::current_exception();
    }
    if (captureFailure) {
        auto failing = failStartAfterCapture(describeFailure(captureFailure), meetingId);
        co_await failing;
        co_return;
    }
    setMeetingId(meetingId);
    if (callApp_) services_.library->setCallApp(*callApp_, meetingId);

    // E. Policy and mode: a fresh policy, waited for at most 5 s.
    {
        auto refresh = services_.policy->refreshPolicy();
        auto waited = waitAtMost(5, std::move(refresh), clock_);
        co_await waited;
    }
    if (!self || session_ != session) co_return;
    if (auto blocked = services_.policy->blockedMessage(PolicyFeatureKind::recording)) {
        auto abandoning = abandonStart(meetingId, *blocked);
        co_await abandoning;
        co_return;
    }
    std::shared_ptr<CloudSessions> sessions;
    if (modes_.policy == Mode::cloud) {
        auto check = services_.policy->refreshPolicyIfStale(PolicyFeatureKind::cloudMeetings);
        const bool allowed = co_await check;
        if (!self || session_ != session) co_return;
        if (!allowed) {
            setMode(Mode::local);
            if (services_.policy->couldNotCheckPolicy())
                setAssistProblem(core::strings::text("mac.meeting.policy.meeting_stays_local"));
        }
    } else if (!meeting && canRecord && services_.engines->prefersCloud() &&
               services_.policy->effectiveMode() == Mode::cloud) {
        auto check = services_.policy->refreshPolicyIfStale(PolicyFeatureKind::cloudMeetings);
        const bool allowed = co_await check;
        if (!self || session_ != session) co_return;
        if (allowed) {
            auto making = makeCloudSessions();
            auto made = co_await making;
            if (!self || session_ != session) co_return;
            if (made) {
                cloudSessions_ = made;
                setTranscriberId(made->endpointSlug());
                services_.library->setTranscriberIdLater(transcriberId_, meetingId);
            }
        }
    }

    // F. The cloud meeting.
    if (modes_.policy == Mode::cloud) {
        services_.library->markCloud(meetingId);
        {
            auto making = makeCloudSessions();
            sessions = co_await making;
        }
        if (!self || session_ != session) co_return;
        const QString modelId = transcriberId_;
        if (sessions) services_.library->setTranscriberIdLater(sessions->endpointSlug(), meetingId);
        const auto sentCallApp = callApp_;
        CreateMeetingRequest request;
        request.clientId = meetingId;
        request.title = title_;
        request.kind = modes_.kind;
        request.startedAt = startedAt;
        request.transcriberId = sessions ? sessions->endpointSlug() : modelId;
        request.transcriberIsLocal = !sessions;
        request.folderId = folderIds_.empty() ? std::nullopt : std::optional<QString>(folderIds_.front());
        request.seriesUid = seriesUid_;
        request.channels = {AudioChannel::microphone, AudioChannel::system};
        request.callApp = sentCallApp;

        std::optional<QString> created;
        std::exception_ptr creationFailure;
        try {
            auto creating = services_.service->createMeeting(std::move(request));
            created = co_await creating;
        } catch (...) {
            creationFailure = std::current_exception();
        }
        if (!self || session_ != session) co_return;
        if (created) {
            setRemoteId(created);
            services_.library->setRemoteIdLater(*created, meetingId);
            confirmCallApp(sentCallApp, meetingId);
            if (services_.liveSegments)
                setUploader(std::make_unique<uploads::LiveTranscriptUploader>(services_.liveSegments, *created, clock_));
            if (sessions) {
                auto naming = sessions->setMeetingId(*created);
                co_await naming;
                if (!self || session_ != session) co_return;
                cloudSessions_ = sessions;
                setTranscriberId(sessions->endpointSlug());
            }
        } else {
            bool forbidden = false;
            try {
                std::rethrow_exception(creationFailure);
            } catch (const api::APIError& failure) {
                forbidden = failure.kind() == api::APIError::Kind::forbidden;
            } catch (...) {
            }
            if (forbidden) {
                auto refresh = services_.policy->refreshPolicy();
                co_await refresh;
                if (!self || session_ != session) co_return;
                if (auto blocked = services_.policy->blockedMessage(PolicyFeatureKind::recording)) {
                    auto abandoning = abandonStart(meetingId, *blocked);
                    co_await abandoning;
                    co_return;
                }
            }
            setMode(Mode::local);
            services_.library->markLocal(meetingId);
            if (sessions) {
                services_.library->setTranscriberIdLater(modelId, meetingId);
                setTranscriptionNotice(core::strings::text("mac.recording.transcription_on_this_mac"));
            }
            setAssistProblem(describeFailure(creationFailure));
        }
    }

    // H. Entering recording.
    enterRecording(startedAt, captureSeconds, micSlot, systemInUse ? systemSlot : nullptr);
    // An audio take in every recording, voice notes included, when the user asked for it.
    core::Preferences& preferences = services_.preferences ? *services_.preferences : core::Preferences::shared();
    if (preferences.boolValue("recording.audioInEveryMeeting").value_or(false)) startAudioTake();
}

QCoro::Task<void> MeetingRecorder::failStartAfterCapture(QString message, QUuid unstored) {
    QPointer<MeetingRecorder> self(this);
    auto teardown = tearDown(15, 0);
    co_await teardown;
    if (!self) co_return;
    // No row was stored: nothing else will remove what the echo stage wrote for the meeting.
    removeRecordingsFolder(unstored);
    setState(RecorderState::failed(message));
}

void MeetingRecorder::enterRecording(const QDateTime& startedAt, double captureSeconds,
                                     std::shared_ptr<transcription::TranscriberSlot> micSlot, std::shared_ptr<transcription::TranscriberSlot> systemSlot) {
    setState(RecorderState::recording(startedAt));
    const QDateTime flowing = clock_.now();
    audioFlowingAt_ = flowing;
    const auto model = cloudSessions_ ? diagnostics::analytics::TranscriptionModel::cloud
                       : model_ == transcription::TranscriptionModel::whisperLargeTurbo ? diagnostics::analytics::TranscriptionModel::whisper
                                                                         : diagnostics::analytics::TranscriptionModel::builtIn;
    diagnostics::analytics::trackMeetingStarted(analyticsKind(modes_.kind),
                                   modes_.policy == Mode::cloud ? diagnostics::analytics::RecordingMode::cloud : diagnostics::analytics::RecordingMode::local,
                                   cloudSessions_ ? diagnostics::analytics::TranscriberKind::cloud : diagnostics::analytics::TranscriberKind::onDevice,
                                   model, tenths(secondsBetween(startedAt, flowing)), tenths(captureSeconds));

    deviceWatcher_ = std::make_unique<audio::AudioDeviceWatcher>(
        services_.soundServer, [this](const audio::DeviceChangePlan& plan) { applyDevicePlan(plan); }, clock_,
        services_.followSystemSleep);
    setPreparingTranscription(true);
    auto setup = std::make_shared<SetupTask>();
    transcriberSetup_ = setup;
    const QUuid session = session_;
    [](QPointer<MeetingRecorder> self, std::shared_ptr<SetupTask> setup, std::shared_ptr<transcription::TranscriberSlot> micSlot,
       std::shared_ptr<transcription::TranscriberSlot> systemSlot, QUuid session) -> QCoro::Task<void> {
        auto running = self->setUpTranscription(micSlot, systemSlot, session);
        co_await running;
        setup->finished = true;
        emit setup->done();
    }(QPointer<MeetingRecorder>(this), setup, std::move(micSlot), std::move(systemSlot), session);
}

QCoro::Task<std::shared_ptr<CloudSessions>> MeetingRecorder::makeCloudSessions() {
    if (!services_.engines->prefersCloud()) co_return std::shared_ptr<CloudSessions>{};
    if (!services_.policy->allowsCloudTranscription()) co_return std::shared_ptr<CloudSessions>{};
    QPointer<MeetingRecorder> self(this);
    std::shared_ptr<CloudSessions> sessions;
    bool failed = false;
    try {
        auto creating = services_.engines->createCloudSessions();
        sessions = co_await creating;
    } catch (...) {
        failed = true;
    }
    if (failed && self) setTranscriptionNotice(core::strings::text("mac.recording.transcription_on_this_mac"));
    co_return sessions;
}

QCoro::Task<bool> MeetingRecorder::discardStart(std::optional<QUuid> meetingId) {
    QPointer<MeetingRecorder> self(this);
    setMeetingId(std::nullopt);
    setRemoteId(std::nullopt);
    setUploader(nullptr);
    setMode(Mode::local);
    auto teardown = tearDown(0, 0);
    co_await teardown;
    if (!self) co_return false;
    if (meetingId) services_.library->deleteUnfinishedMeeting(*meetingId);
    co_return true;
}

QCoro::Task<void> MeetingRecorder::abandonStart(QUuid meetingId, QString message) {
    auto discarding = discardStart(meetingId);
    if (!co_await discarding) co_return;
    setState(RecorderState::failed(message));
}

QCoro::Task<void> MeetingRecorder::endPreparation() {
    if (state_.kind != RecorderState::Kind::preparing) co_return;
    qCInfo(lcRecorder, "The recording being prepared ends before it started");
    // The start in flight finds another session at its next step and goes no further.
    session_ = QUuid::createUuid();
    const std::optional<QUuid> stored = meetingId_;
    auto discarding = discardStart(stored);
    if (!co_await discarding) co_return;
    if (stored) removeRecordingsFolder(*stored);
    setState(RecorderState::idle());
}

void MeetingRecorder::confirmCallApp(std::optional<CallApp> sent, const QUuid& meetingId) {
    if (sent && sent == callApp_) {
        services_.library->clearCallAppPending(meetingId, *sent);
    } else if (callApp_) {
        QMetaObject::invokeMethod(this, [this] { services_.library->pushPendingCallApps(); }, Qt::QueuedConnection);
    }
}

// ---- Audio path

void MeetingRecorder::startMicrophone() {
    if (!micClock_) return;
    auto capture = std::make_unique<audio::MicrophoneCapture>(services_.soundServer, inputMute_);
    auto flag = microphoneMute_->flag();
    auto clock = micClock_;
    capture->start(
        1024, micFormat_,
        [this] {
            QMetaObject::invokeMethod(
                this, [this] { postDeviceEvent(audio::AudioDeviceEvent::microphoneReconfigured()); }, Qt::QueuedConnection);
        },
        [this, flag, clock](const audio::PcmBuffer& buffer) {
            if (flag->muted()) return;  // the clock fills the time with silence
            clock->accept(buffer);
            const double level = audio::MicrophoneLevelMeter::measure(buffer);
            QMetaObject::invokeMethod(
                this,
                [this, level] {
                    if (microphone_) setMicrophoneLevel(levelMeter_.update(level));
                },
                Qt::QueuedConnection);
        },
        [this, started = capture.get()] {
            QMetaObject::invokeMethod(
                this,
                [this, started] {
                    if (microphone_.get() == started) postDeviceEvent(audio::AudioDeviceEvent::microphoneEnded());
                },
                Qt::QueuedConnection);
        });
    microphone_ = std::move(capture);
}

void MeetingRecorder::startSystemAudio() {
    if (!systemClock_) return;
    auto capture = std::make_unique<audio::SystemAudioCapture>(services_.soundServer, services_.systemAudioAllowed);
    auto* started = capture.get();
    auto clock = systemClock_;
    auto changed = [this, started] {
        QMetaObject::invokeMethod(
            this,
            [this, started] {
                if (systemAudio_.get() == started) postDeviceEvent(audio::AudioDeviceEvent::outputChanged());
            },
            Qt::QueuedConnection);
    };
    // A stream the server ended counts as a change of the output: the capture is made again.
    capture->start(
        systemFormat_, [changed](double) { changed(); }, [clock](const audio::PcmBuffer& buffer) { clock->accept(buffer); },
        changed);
    if (auto format = capture->format()) {
        clock->adoptFormatIfNone(*format);
        if (!systemFormat_) systemFormat_ = format;
    }
    systemAudio_ = std::move(capture);
}

void MeetingRecorder::stopCaptures() {
    if (microphone_) microphone_->stop();
    microphone_.reset();
    if (systemAudio_) systemAudio_->stop();
    systemAudio_.reset();
    setMicrophoneLevel(0);
}

void MeetingRecorder::postDeviceEvent(audio::AudioDeviceEvent event) {
    if (deviceWatcher_) deviceWatcher_->record(event);
}

// ---- Pause, resume, mute. A pause stops both captures; the clocks keep delivering silence, so
// the paused span stays on the meeting's timeline at its true place.

void MeetingRecorder::pause() {
    if (state_.kind != RecorderState::Kind::recording || modes_.paused) return;
    if (auto dictation = dictation_.lock()) dictation->stop();
    stopCaptures();
    modes_.paused = true;
    pausedAt_ = clock_.now();
    emit pausedChanged();
}

void MeetingRecorder::resume() {
    if (state_.kind != RecorderState::Kind::recording || !modes_.paused) return;
    try {
        startMicrophone();
        if (modes_.kind == RecordingKind::meeting) startSystemAudio();
    } catch (...) {
        const QString reason = describeFailure(std::current_exception());
        stopCaptures();
        setWarning(core::strings::text("mac.recording.warning.resume_failed") + QLatin1Char(' ') + reason);
        return;
    }
    modes_.paused = false;
    pausedAt_.reset();
    emit pausedChanged();
    if (notices_.warning && notices_.warning->startsWith(core::strings::text("mac.recording.warning.resume_failed"))) setWarning(std::nullopt);
}

void MeetingRecorder::toggleMicrophoneMute() {
    try {
        microphoneMute_->setMuted(!microphoneMute_->isMuted());
    } catch (...) {
        // The flag and the switch are set already; the sound server's refusal changes nothing more.
        qCWarning(lcRecorder, "The input mute could not be set: %s", qUtf8Printable(describeFailure(std::current_exception())));
    }
    if (microphoneMute_->isMuted()) setMicrophoneLevel(0);
}

void MeetingRecorder::applyDevicePlan(const audio::DeviceChangePlan& plan, bool isRetry) {
    if (state_.kind != RecorderState::Kind::recording || modes_.paused) return;
    bool microphoneFailed = false;
    bool systemFailed = false;
    if (plan.restartsMicrophone && micClock_ && !(isRetry && microphone_)) {
        if (microphone_) microphone_->stop();
        microphone_.reset();
        try {
            startMicrophone();
        } catch (const std::exception& failure) {
            qCWarning(lcRecorder, "The microphone did not restart: %s", failure.what());
            microphoneFailed = true;
        }
    }
    if (plan.restartsSystemAudio && systemClock_ && !(isRetry && systemAudio_)) {
        if (systemAudio_) systemAudio_->stop();
        systemAudio_.reset();
        try {
            startSystemAudio();
        } catch (const std::exception& failure) {
            qCWarning(lcRecorder, "System audio did not restart: %s", failure.what());
            systemFailed = true;
        }
    }
    if (plan.notice) {
        setDeviceNotice(plan.notice);
        const QString notice = *plan.notice;
        [](QPointer<MeetingRecorder> self, core::Clock* clock, QString notice) -> QCoro::Task<void> {
            auto sleep = clock->sleep(5s);
            co_await sleep;
            if (self && self->notices_.device == notice) self->setDeviceNotice(std::nullopt);
        }(QPointer<MeetingRecorder>(this), &clock_, notice);
    }
    if ((microphoneFailed || systemFailed) && !isRetry) {
        audio::DeviceChangePlan retry{microphoneFailed, systemFailed, std::nullopt};
        [](QPointer<MeetingRecorder> self, core::Clock* clock, QUuid session, audio::DeviceChangePlan retry) -> QCoro::Task<void> {
            auto sleep = clock->sleep(1s);
            co_await sleep;
            if (self && self->session_ == session) self->applyDevicePlan(retry, true);
        }(QPointer<MeetingRecorder>(this), &clock_, session_, retry);
    } else if (microphoneFailed || systemFailed) {
        qCWarning(lcRecorder, "%s", microphoneFailed ? "The microphone stopped and did not come back on a retry"
                                                     : "System audio stopped and did not come back on a retry");
        setWarning(core::strings::text(microphoneFailed ? "mac.recording.warning.microphone_stopped"
                                                  : "mac.recording.warning.system_audio_stopped"));
    }
    // Both captures running again (the sound server or the device is back): the warning that
    // they stopped no longer holds.
    const bool running = (microphone_ || !micClock_) && (systemAudio_ || !systemClock_);
    if (running && notices_.warning &&
        (*notices_.warning == core::strings::text("mac.recording.warning.microphone_stopped") ||
         *notices_.warning == core::strings::text("mac.recording.warning.system_audio_stopped"))) {
        qCInfo(lcRecorder, "Both captures run again");
        setWarning(std::nullopt);
    }
}

// ---- Engines

QCoro::Task<void> MeetingRecorder::setUpTranscription(std::shared_ptr<transcription::TranscriberSlot> micSlot,
                                                      std::shared_ptr<transcription::TranscriberSlot> systemSlot, QUuid session) {
    QPointer<MeetingRecorder> self(this);
    std::vector<std::shared_ptr<transcription::LiveTranscriber>> made;
    std::exception_ptr error;
    try {
        auto building = buildAndPrepare(made, systemSlot != nullptr);
        co_await building;
    } catch (...) {
        error = std::current_exception();
    }
    const bool superseded = !self || self->session_ != session || !self->transcriberSetup_;
    if (superseded) {
        // The recording stopped or restarted meanwhile: what was made for it is finished, unused.
        if (!error) {
            for (const auto& transcriber : made) transcriber->finish();
        }
        co_return;
    }
    if (error) {
        const QString reason = describeFailure(error);
        qCWarning(lcRecorder, "Transcription did not start: %s", qUtf8Printable(reason));
        micSlot->discard();
        if (systemSlot) systemSlot->discard();
        if (state_.kind == RecorderState::Kind::finishing) co_return;
        transcriberSetup_.reset();
        // The meeting never recorded a line: its row (and any take stored with it) goes, so that
        // nothing of it is left to close against a later recording's tracks.
        discardAudioTake();
        if (meetingId_) services_.library->deleteUnfinishedMeeting(*meetingId_);
        setMeetingId(std::nullopt);
        auto teardown = tearDown(15, 0);
        co_await teardown;
        if (!self) co_return;
        setState(RecorderState::failed(core::strings::format("mac.recording.error.transcription_start", {reason})));
        co_return;
    }

    // Attach: the readers listen before any audio reaches the transcribers.
    transcribers_ = made;
    for (const auto& transcriber : made) readUpdates(transcriber);
    setBacklogSeconds(std::max(micSlot->heldFrames(), systemSlot ? systemSlot->heldFrames() : 0.0));
    micSlot->attach(made[0]);
    if (systemSlot && made.size() > 1) systemSlot->attach(made[1]);
    setPreparingTranscription(false);
    const auto model = cloudSessions_ ? diagnostics::analytics::TranscriptionModel::cloud
                       : model_ == transcription::TranscriptionModel::whisperLargeTurbo ? diagnostics::analytics::TranscriptionModel::whisper
                                                                         : diagnostics::analytics::TranscriptionModel::builtIn;
    std::optional<double> wait;
    if (audioFlowingAt_) wait = std::max(0.0, secondsBetween(*audioFlowingAt_, clock_.now()));
    diagnostics::analytics::trackTranscriptionReady(analyticsKind(modes_.kind), model, wait);
}

QCoro::Task<void> MeetingRecorder::buildAndPrepare(std::vector<std::shared_ptr<transcription::LiveTranscriber>>& made, bool hasSystem) {
    QPointer<MeetingRecorder> self(this);
    const QUuid session = session_;
    if (cloudSessions_) {
        auto microphone = makeCloudTranscriber(AudioChannel::microphone, cloudSessions_);
        cloudTranscribers_ = {microphone};
        made.push_back(microphone);
        if (hasSystem) {
            auto system = makeCloudTranscriber(AudioChannel::system, cloudSessions_);
            cloudTranscribers_.push_back(system);
            made.push_back(system);
        }
        setTranscribesInCloud(true);
    } else if (model_ == transcription::TranscriptionModel::whisperLargeTurbo) {
        auto loading = services_.engines->loadWhisper();
        auto engine = co_await loading;
        if (!self || session_ != session) co_return;
        auto pipeline = std::make_shared<transcription::ondevice::WhisperPipeline>();
        made.push_back(makeWhisper(AudioChannel::microphone, engine, pipeline, 0));
        if (hasSystem) made.push_back(makeWhisper(AudioChannel::system, engine, pipeline, 0));
    } else {
        auto microphone = services_.engines->makeBuiltIn(AudioChannel::microphone, language_);
        made.push_back(co_await microphone);
        if (!self || session_ != session) co_return;
        if (hasSystem) {
            auto system = services_.engines->makeBuiltIn(AudioChannel::system, language_);
            made.push_back(co_await system);
            if (!self || session_ != session) co_return;
        }
    }
    // The microphone's transcriber is prepared first; nothing is attached before both are ready.
    for (const auto& transcriber : made) {
        auto preparing = transcriber->prepare();
        co_await preparing;
        if (!self || session_ != session) co_return;
    }
}

std::shared_ptr<transcription::ondevice::WhisperChannelTranscriber> MeetingRecorder::makeWhisper(
    AudioChannel channel, std::shared_ptr<transcription::ondevice::WhisperEngine> engine,
    std::shared_ptr<transcription::ondevice::WhisperPipeline> pipeline, double offset) {
    whisperEngine_ = engine;
    if (std::find(whisperPipelines_.begin(), whisperPipelines_.end(), pipeline) == whisperPipelines_.end())
        whisperPipelines_.push_back(pipeline);
    if (!whisperBacklogCheck_) {
        whisperBacklogCheck_ = new QTimer(this);
        whisperBacklogCheck_->setInterval(1000);
        connect(whisperBacklogCheck_, &QTimer::timeout, this, &MeetingRecorder::checkWhisperBacklog);
    }
    whisperBacklogCheck_->start();
    return transcription::ondevice::WhisperChannelTranscriber::create(
        channel, std::move(engine), std::move(pipeline), forcedLanguage_, language_, offset,
        [](double audioSeconds, double decodeSeconds, double queueWait) {
            diagnostics::MeetingPerformance::shared().recordWhisperChunk(audioSeconds, decodeSeconds, queueWait);
        });
}

std::shared_ptr<CloudChannel> MeetingRecorder::makeCloudTranscriber(AudioChannel channel,
                                                                    const std::shared_ptr<CloudSessions>& sessions) {
    std::weak_ptr<speakers::readers::ActiveSpeakerMonitor> monitor = speakers_;
    CloudChannelSetup setup{
        transcription::CloudStreamOptions::forMeeting(forcedLanguage_, language_, services_.engines->glossaryTerms(),
                                       transcription::CloudStreamOptions::systemPreferredLanguages()),
        [monitor]() -> QStringList {
            QStringList names;
            if (auto running = monitor.lock()) {
                for (const auto& name : running->roster()) names.push_back(QString::fromStdString(name));
            }
            return names;
        },
        // Called on the main thread by the cloud transcriber.
        [self = QPointer<MeetingRecorder>(this)](AudioChannel channel, double offset) -> QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> {
            if (!self) throw std::runtime_error("the recorder is gone");
            auto making = self->makeFallback(channel, offset);
            auto made = co_await making;
            co_return made;
        },
        15,
        [this, alive = std::weak_ptr<bool>(alive_)](AudioChannel) {
            if (alive.expired()) return;
            QMetaObject::invokeMethod(this, [this] { handleFallback(); }, Qt::QueuedConnection);
        },
    };
    return services_.engines->makeCloudChannel(channel, sessions, std::move(setup));
}

QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> MeetingRecorder::makeFallback(AudioChannel channel, double offset) {
    QPointer<MeetingRecorder> self(this);
    std::shared_ptr<transcription::LiveTranscriber> made;
    if (model_ == transcription::TranscriptionModel::whisperLargeTurbo) {
        auto loading = services_.engines->loadWhisper();
        auto engine = co_await loading;
        if (!self) throw std::runtime_error("the recorder is gone");
        if (!takeoverPipeline_) takeoverPipeline_ = std::make_shared<transcription::ondevice::WhisperPipeline>();
        made = makeWhisper(channel, engine, takeoverPipeline_, offset);
    } else {
        auto making = services_.engines->makeBuiltIn(channel, language_);
        auto inner = co_await making;
        if (!self) throw std::runtime_error("the recorder is gone");
        made = std::make_shared<transcription::ShiftedTranscriber>(inner, offset);
    }
    auto preparing = made->prepare();
    co_await preparing;
    if (!self) throw std::runtime_error("the recorder is gone");
    takeovers_.push_back(made);
    co_return made;
}

void MeetingRecorder::handleFallback() {
    if (!modes_.transcribesInCloud) return;
    setTranscribesInCloud(false);
    setTranscriptionNotice(core::strings::text(services_.engines->isModelReady(model_)
                                             ? "mac.recording.transcription_on_this_mac"
                                             : "mac.recording.transcription_stopped_no_model"));
    for (const auto& cloud : cloudTranscribers_) cloud->moveToDevice();
}

void MeetingRecorder::readUpdates(const std::shared_ptr<transcription::LiveTranscriber>& transcriber) {
    auto reader = std::make_shared<Reader>();
    reader->stream = transcriber->updates();
    readers_.push_back(reader);
    [](QPointer<MeetingRecorder> self, std::shared_ptr<Reader> reader, QUuid session,
       AudioChannel channel) -> QCoro::Task<void> {
        try {
            while (true) {
                auto next = reader->stream->next();
                auto update = co_await next;
                if (reader->cancelled || !update) break;
                if (!self || self->session_ != session) break;
                self->handleUpdate(*update, channel);
            }
        } catch (...) {
            const QString reason = describeFailure(std::current_exception());
            if (self && !reader->cancelled && self->session_ == session) self->setWarning(reason);
        }
        reader->stream->terminate();
        reader->finished = true;
        emit reader->done();
    }(QPointer<MeetingRecorder>(this), reader, session_, transcriber->channel());
}

// ---- Teardown

QCoro::Task<TeardownCounts> MeetingRecorder::tearDown(double budget, double setupWait) {
    QPointer<MeetingRecorder> self(this);
    TeardownCounts counts;

    // Dictation borrows the meeting's microphone: it ends with the captures.
    if (auto dictation = dictation_.lock()) dictation->stop();
    if (deviceWatcher_) deviceWatcher_->stop();
    deviceWatcher_.reset();
    stopCaptures();

    if (uploader_) {
        // The uploader is let go at once; its last push is kept alive until it ends.
        std::shared_ptr<uploads::LiveTranscriptUploader> uploader(uploader_.release());
        emit uploaderChanged();
        auto finishing = [](std::shared_ptr<uploads::LiveTranscriptUploader> keep) -> QCoro::Task<void> {
            auto pushing = keep->finish();
            co_await pushing;
        }(uploader);
        auto waited = waitAtMost(std::min(budget, 3.0), std::move(finishing), clock_);
        co_await waited;
        if (!self) co_return counts;
    }

    if (modes_.policy == Mode::cloud && meetingId_ && !screenshots_.empty() && services_.extras) {
        // The screenshots of a cloud meeting get a last, bounded chance to reach the service.
        auto uploading = [](std::shared_ptr<MeetingExtras> extras, QUuid meetingId) -> QCoro::Task<void> {
            auto pass = extras->uploadPendingAnnotations(meetingId, true);
            co_await pass;
        }(services_.extras, *meetingId_);
        auto waited = waitAtMost(std::min(budget, 10.0), std::move(uploading), clock_);
        co_await waited;
        if (!self) co_return counts;
    }

    if (speakers_) {
        speakers_->stop();
        speakers_.reset();
    }
    {
        auto finishing = diagnostics::MeetingPerformance::shared().finish();
        counts.performance = co_await finishing;
    }
    if (!self) co_return counts;

    if (modes_.paused || pausedAt_) {
        modes_.paused = false;
        pausedAt_.reset();
        emit pausedChanged();
    }
    micClock_.reset();
    systemClock_.reset();
    anchor_.reset();
    for (const auto& clock : clocks_) clock->stop();
    clocks_.clear();
    if (echoCanceller_) {
        // Everything the stage still holds reaches the slots before any transcriber finishes.
        echoCanceller_->flush();
        counts.echo = echoCanceller_->echoReport();
        echoCanceller_.reset();
    }

    if (auto setup = transcriberSetup_) {
        auto waiting = [](std::shared_ptr<SetupTask> setup) -> QCoro::Task<void> {
            if (!setup->finished) {
                auto done = qCoro(setup.get(), &SetupTask::done);
                co_await done;
            }
        }(setup);
        auto waited = waitAtMost(setupWait, std::move(waiting), clock_);
        const bool inTime = co_await waited;
        if (!self) co_return counts;
        if (!inTime) {
            for (const auto& slot : slots_) slot->discard();
        }
        transcriberSetup_.reset();
    }
    slots_.clear();
    setPreparingTranscription(false);

    const double finishing = budget >= 15 ? std::max(budget, backlogSeconds_ / 2) : budget;
    auto transcribers = std::exchange(transcribers_, {});
    auto readers = std::exchange(readers_, {});
    auto finishAll = [](std::vector<std::shared_ptr<transcription::LiveTranscriber>> transcribers,
                        std::vector<std::shared_ptr<Reader>> readers) -> QCoro::Task<void> {
        std::vector<QCoro::Task<void>> finishes;
        finishes.reserve(transcribers.size());
        for (const auto& transcriber : transcribers) finishes.push_back(transcriber->finish());
        for (auto& task : finishes) co_await task;
        for (const auto& reader : readers) {
            if (!reader->finished) {
                auto done = qCoro(reader.get(), &Reader::done);
                co_await done;
            }
        }
    }(transcribers, readers);
    auto waited = waitAtMost(finishing, std::move(finishAll), clock_);
    const bool inTime = co_await waited;
    if (!self) co_return counts;
    if (!inTime) {
        for (const auto& reader : readers) reader->cancel();
    }

    auto collect = [&](const std::shared_ptr<transcription::LiveTranscriber>& transcriber) {
        if (auto whisper = std::dynamic_pointer_cast<transcription::ondevice::WhisperChannelTranscriber>(transcriber))
            counts.whisper.push_back(whisper->outcomeCounts());
    };
    for (const auto& transcriber : transcribers) collect(transcriber);
    for (const auto& transcriber : takeovers_) collect(transcriber);
    // Whisper's caches and compute buffers (tens of MB) are not kept between meetings: each of the
    // meeting's work chains ends with their release, after the jobs still queued on it (a backlog
    // that outlived the teardown's budget decodes to its end first).
    if (auto engine = std::exchange(whisperEngine_, {})) {
        for (const auto& pipeline : std::exchange(whisperPipelines_, {})) {
            std::unique_lock held(pipeline->lock);
            pipeline->enqueue(held, [engine] { engine->releaseWorkingState(); });
        }
    }
    if (whisperBacklogCheck_) whisperBacklogCheck_->stop();
    setTranscriptionBehind(false);

    cloudTranscribers_.clear();
    takeovers_.clear();
    setTranscribesInCloud(false);
    roomSessions_.reset();
    roomSwitch_->setIgnoresMute(false);
    if (modes_.inPerson || modes_.switchingInPerson) {
        modes_.inPerson = false;
        modes_.switchingInPerson = false;
        emit inPersonChanged();
    }
    co_return counts;
}

void MeetingRecorder::trackFailed(const QString& reason) {
    if (state_.kind != RecorderState::Kind::recording || stopping_) return;
    qCWarning(lcRecorder, "The recording stops: its audio could not be written: %s", qUtf8Printable(reason));
    setWarning(core::strings::format("mac.recording.warning.write_failed", {describeProblem(reason)}));
    stop(true);  // runs on; what was heard is stored, or kept for recovery when the disk refuses it
}

}  // namespace velto::recorder

#include "MeetingRecorder.moc"
