#pragma once
// MeetingRecorder: the one object a meeting or voice note records in. It owns, from start to
// finish, the captures and their clocks, the recording tracks and the echo stage, the transcriber
// slots and engines, the active-speaker monitor and the live uploader.
//
// Main thread only. Capture, clock and echo threads never touch the recorder: they get the
// lock-protected objects they need (clocks, tracks, slots, the mute flag, the call's mute gate,
// the room switch) and reach the recorder only through queued calls that check it still exists.
// Every asynchronous step captures the recording's `session` and does nothing once it changed.
// Properties notify only when their value changes.
#include "audio/AudioDeviceWatcher.h"
#include "audio/Capture.h"
#include "audio/ChannelClock.h"
#include "audio/EchoReport.h"
#include "audio/LiveEchoCanceller.h"
#include "audio/MicGate.h"
#include "audio/RecordingTrack.h"
#include "core/Clock.h"
#include "core/SerialQueue.h"
#include "diagnostics/MeetingDiagnostics.h"
#include "recorder/DictationMicrophone.h"
#include "recorder/MeetingScreenshot.h"
#include "recorder/RecorderNotices.h"
#include "recorder/RecorderServices.h"
#include "recorder/RecorderTypes.h"
#include "store/model/MeetingSpeaker.h"
#include "speakers/SpeakerTimeline.h"
#include "speakers/readers/ActiveSpeakerMonitor.h"
#include "transcription/cloud/RoomSpeakerNumbering.h"
#include "transcription/TranscriberSlot.h"
#include "transcription/ondevice/WhisperChannelTranscriber.h"
#include "uploads/LiveTranscriptUploader.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <set>
#include <string>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <vector>

namespace velto::core {
class Preferences;
}

namespace velto::platform::screen {
class ScreenGrabber;
class OwnWindows;
class ShutterSound;
}

namespace velto::recorder {

// Whether the microphone path ignores the call showing the user as muted (in-person mode).
class RoomSwitch {
public:
    [[nodiscard]] bool ignoresMute() const {
        std::lock_guard guard(lock_);
        return ignoresMute_;
    }
    void setIgnoresMute(bool value) {
        std::lock_guard guard(lock_);
        ignoresMute_ = value;
    }

private:
    mutable std::mutex lock_;
    bool ignoresMute_ = false;
};

// What the teardown measured, for the meeting's diagnostics.
struct TeardownCounts {
    std::optional<diagnostics::MeetingDiagnostics::Performance> performance;
    std::vector<transcription::ondevice::WhisperOutcomeCounts> whisper;
    std::optional<audio::EchoDiagnostics> echo;
};

// Runs `operation` with a time limit; true when it ended in time. The operation is not cancelled:
// one that outlives its time runs on and its end is ignored.
QCoro::Task<bool> waitAtMost(double seconds, QCoro::Task<void> operation, core::Clock& clock = core::Clock::system());

class MeetingRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(int state READ stateKind NOTIFY stateChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY stateChanged)
    Q_PROPERTY(QDateTime startedAt READ startedAt NOTIFY stateChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY stateChanged)
    Q_PROPERTY(bool isRecordingMeeting READ isRecordingMeeting NOTIFY stateChanged)
    Q_PROPERTY(bool isVoiceNote READ isVoiceNote NOTIFY kindChanged)
    Q_PROPERTY(bool isCloud READ isCloud NOTIFY modeChanged)
    Q_PROPERTY(QString remoteId READ remoteIdText NOTIFY remoteIdChanged)
    Q_PROPERTY(QString meetingId READ meetingIdText NOTIFY meetingIdChanged)
    Q_PROPERTY(QString title READ titleText NOTIFY titleChanged)
    Q_PROPERTY(QString warning READ warningText NOTIFY warningChanged)
    Q_PROPERTY(QString deviceNotice READ deviceNoticeText NOTIFY deviceNoticeChanged)
    Q_PROPERTY(QString transcriptionNotice READ transcriptionNoticeText NOTIFY transcriptionNoticeChanged)
    Q_PROPERTY(QString assistProblem READ assistProblemText NOTIFY assistProblemChanged)
    Q_PROPERTY(double microphoneLevel READ microphoneLevel NOTIFY microphoneLevelChanged)
    Q_PROPERTY(bool isPreparingTranscription READ isPreparingTranscription NOTIFY isPreparingTranscriptionChanged)
    Q_PROPERTY(double backlogSeconds READ backlogSeconds NOTIFY backlogSecondsChanged)
    // The on-device Whisper transcription has fallen behind the talk (its previews have given
    // way; its finals catch up): WhisperPipeline::isBehind of the meeting's work chains, looked at
    // every second while they run.
    Q_PROPERTY(bool transcriptionBehind READ isTranscriptionBehind NOTIFY transcriptionBehindChanged)
    Q_PROPERTY(bool transcribesInCloud READ transcribesInCloud NOTIFY transcribesInCloudChanged)
    Q_PROPERTY(bool isOnlineCall READ isOnlineCall NOTIFY callAppChanged)
    Q_PROPERTY(QString transcriberId READ transcriberId NOTIFY transcriberIdChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY linesChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY pausedChanged)
    // In-person mode, screenshots, the notebook draft.
    Q_PROPERTY(bool isInPerson READ isInPerson NOTIFY inPersonChanged)
    Q_PROPERTY(bool isSwitchingInPerson READ isSwitchingInPerson NOTIFY inPersonChanged)
    Q_PROPERTY(QString inPersonProblem READ inPersonProblemText NOTIFY inPersonChanged)
    Q_PROPERTY(bool isTakingScreenshot READ isTakingScreenshot NOTIFY screenshotsChanged)
    Q_PROPERTY(int screenshotCount READ screenshotCount NOTIFY screenshotsChanged)
    // Stopping, discarding and audio takes.
    Q_PROPERTY(bool isRecordingAudio READ isRecordingAudio NOTIFY audioTakeChanged)
    Q_PROPERTY(QDateTime audioTakeStartedAt READ audioTakeStartedAtValue NOTIFY audioTakeChanged)
    Q_PROPERTY(bool isDiscardingVoiceNote READ isDiscardingVoiceNote NOTIFY isDiscardingVoiceNoteChanged)
    Q_PROPERTY(QString noteDraft READ noteDraft WRITE setNoteDraft NOTIFY noteDraftChanged)
    Q_PROPERTY(QString noteSaveProblem READ noteSaveProblemText NOTIFY noteSaveProblemChanged)
    Q_PROPERTY(double inPersonSeconds READ inPersonSeconds NOTIFY inPersonSecondsChanged)
    Q_PROPERTY(int inPersonAvailability READ inPersonAvailabilityKind NOTIFY inPersonAvailabilityChanged)
    Q_PROPERTY(QString inPersonBlockedMessage READ inPersonBlockedMessage NOTIFY inPersonAvailabilityChanged)
    // The transcription language: the one forced for this capture (empty for automatic detection),
    // whether it may be forced now, and the languages heard so far.
    Q_PROPERTY(QString forcedLanguage READ forcedLanguageText NOTIFY forcedLanguageChanged)
    Q_PROPERTY(bool canForceLanguage READ canForceLanguage NOTIFY canForceLanguageChanged)
    Q_PROPERTY(QString detectedLanguages READ detectedLanguagesText NOTIFY channelLanguagesChanged)

public:
    using Mode = RecordingPolicy::Mode;
    // "velto-whisper" names the on-device engine in the database and on the service: the Whisper
    // model's own raw value (TranscriptionModel), one name in every place.
    static inline const QString whisperTranscriberId = transcription::TranscriptionModel(transcription::TranscriptionModel::whisperLargeTurbo).rawValue();
    static inline const QString builtInTranscriberId = QStringLiteral("apple-speechtranscriber");

    struct Services {
        std::shared_ptr<platform::audio::SoundServer> soundServer;
        std::shared_ptr<MicrophonePermission> permission;
        std::shared_ptr<RecordingPolicy> policy;
        std::shared_ptr<RecorderLibrary> library;
        std::shared_ptr<MeetingService> service;
        std::shared_ptr<uploads::LiveSegmentsSender> liveSegments;
        std::shared_ptr<TranscriptionEngines> engines;
        // The mute of our record streams; a new one when empty.
        std::shared_ptr<audio::SoundServerInputMute> inputMute;
        // Whether system audio may be captured (asked before the capture starts); yes when empty.
        audio::SystemAudioCapture::Preflight systemAudioAllowed;
        // The call window reader's services (accessibility, clock…); a meeting without
        // `speakerMonitor` set to false gets a monitor.
        speakers::readers::MonitorServices monitorServices;
        bool speakerMonitor = true;
        // The device watcher follows logind's wake signal.
        bool followSystemSleep = true;
        core::Clock* clock = nullptr;  // the system clock when null
        core::Preferences* preferences = nullptr;  // the shared store when null
        // The folder the echo stage's raw microphone debug file goes in; none keeps no file.
        bool keepsRawMicrophoneLocation = true;

        // Screenshots, the notebook draft and renames. A recorder without `extras` stores none
        // of them; without a grabber it takes no screenshots.
        std::shared_ptr<MeetingExtras> extras;
        std::shared_ptr<platform::screen::ScreenGrabber> screenGrabber;
        std::shared_ptr<platform::screen::OwnWindows> ownWindows;
        std::shared_ptr<platform::screen::ShutterSound> shutterSound;
        // Where the meetings' screenshot folders go; Pictures/Velto when empty.
        QString screenshotsFolder;
        // The notebook, the audio takes and the uploads after a stop; without it a recording
        // takes no audio and a stop hands nothing on beyond RecorderLibrary::uploadMeetingLater.
        std::shared_ptr<RecorderFinishing> finishing;
    };

    explicit MeetingRecorder(Services services, QObject* parent = nullptr);
    ~MeetingRecorder() override;

    // Begins a recording; reports only through `state`. Ignored while preparing, recording or finishing.
    QCoro::Task<void> start(std::optional<QString> title = std::nullopt, RecordingKind kind = RecordingKind::meeting,
                            std::optional<QString> folderId = std::nullopt,
                            std::optional<QString> seriesUid = std::nullopt,
                            std::optional<store::model::CallApp> callApp = std::nullopt);

    // Stops everything that captures, listens or transcribes, within bounded waits. `budget`
    // bounds the uploader's and the transcribers' time, `setupWait` a transcriber setup in flight.
    QCoro::Task<TeardownCounts> tearDown(double budget, double setupWait);

    // Ends the recording: tears everything down (thorough: 15 s for the transcribers, 180 s for a
    // setup in flight; at quitting 4 s and 4 s), turns the lines into the stored transcript and
    // stores the finished meeting. A second stop while one runs waits for it.
    QCoro::Task<void> stop(bool thorough = true);
    // Ends a start that is still preparing (quitting): the start in flight goes no further, the
    // captures stop and the meeting row, which holds nothing yet, is removed; the recorder is idle
    // after it. Does nothing in any other state.
    QCoro::Task<void> endPreparation();
    [[nodiscard]] const std::optional<QUuid>& lastFinished() const { return lastFinished_; }

    // What the end of a meeting stores: sorted segments, the speakers they refer to, the report.
    struct EndReport {
        std::vector<store::model::TranscriptSegment> segments;
        std::vector<store::model::MeetingSpeaker> speakers;
        diagnostics::MeetingDiagnostics diagnostics;
    };
    EndReport endOfMeetingReport(const std::optional<speakers::SpeakerTimeline>& timeline,
                                 const TeardownCounts& counts, const QDateTime& startedAt, const QDateTime& end);

    // Restarts captures after a device change (the device watcher's plan).
    void applyDevicePlan(const audio::DeviceChangePlan& plan, bool isRetry = false);

    // Stops both captures while the timeline runs on (silence in their place); only while recording.
    void pause();
    // Starts the captures again; a failure keeps the pause and shows the resume-failed warning.
    void resume();
    // Flips the system input mute; the level shown drops to 0 when muted. Works in any state.
    void toggleMicrophoneMute();
    [[nodiscard]] bool isPaused() const { return modes_.paused; }
    [[nodiscard]] const std::optional<QDateTime>& pausedAt() const { return pausedAt_; }

    // ---- Stopping, discarding and audio takes
    // Opens an audio take while recording a stored meeting: from the larger of the tracks'
    // positions on, each track writes its file in the meeting's recordings folder. Nothing when a
    // take is open. A failure leaves neither row nor files and shows the start_failed warning.
    void startAudioTake();
    // Closes the open take, if any. A take whose longest track wrote at least 0.5 s is sealed in
    // the background (files finished, row's end set), after every take closed before it; a
    // shorter one is deleted with its files.
    void stopAudioTake();
    [[nodiscard]] const std::optional<RecorderTake>& audioTake() const { return audioTake_; }
    [[nodiscard]] bool isRecordingAudio() const { return audioTake_.has_value(); }
    [[nodiscard]] const std::optional<QDateTime>& audioTakeStartedAt() const { return audioTakeStartedAt_; }
    [[nodiscard]] QDateTime audioTakeStartedAtValue() const { return audioTakeStartedAt_.value_or(QDateTime()); }
    // Waits until the latest sealing (and so every earlier one) has ended.
    QCoro::Task<void> waitForSealing();
    // Throws the voice note being recorded away, its stored row and files too. Only for a voice
    // note that records or failed; a row that cannot be deleted ends in `failed`.
    QCoro::Task<void> discardVoiceNote();
    [[nodiscard]] bool isDiscardingVoiceNote() const { return isDiscardingVoiceNote_; }
    // The meeting being finished, for the views; kept after the stop until the next start.
    [[nodiscard]] const std::optional<FinishedMeeting>& finishingMeeting() const { return finishingMeeting_; }
    // The live notebook text, finalized at the stop.
    [[nodiscard]] const QString& noteDraft() const { return noteDraft_; }
    void setNoteDraft(QString text);
    [[nodiscard]] const std::optional<QString>& noteSaveProblem() const { return notices_.noteSaveProblem; }
    [[nodiscard]] QString noteSaveProblemText() const { return notices_.noteSaveProblem.value_or(QString()); }
    // In-person time: in-person mode sets `inPersonSince` when it goes on and adds each closed
    // span to `inPersonSeconds`; the stop closes the last span and reports the time.
    [[nodiscard]] const std::optional<QDateTime>& inPersonSince() const { return inPersonSince_; }
    [[nodiscard]] double inPersonSeconds() const { return inPersonSeconds_; }
    void setInPersonSince(std::optional<QDateTime> since) { inPersonSince_ = std::move(since); }
    void setInPersonSeconds(double seconds);
    // Adds end − inPersonSince to inPersonSeconds and clears inPersonSince.
    void closeInPersonSpan(const QDateTime& end);
    // Closes the span, sends "in_person_meeting_finished" when time was spent in person, and
    // returns inPersonSeconds to 0.
    void reportInPersonFinished(const QDateTime& startedAt, const QDateTime& end);

    // The call application was recognised during the meeting; the first one known stays.
    void noteCall(store::model::CallApp app);

    // ---- State
    [[nodiscard]] const RecorderState& state() const { return state_; }
    [[nodiscard]] int stateKind() const { return int(state_.kind); }
    [[nodiscard]] QString failureMessage() const { return state_.message; }
    [[nodiscard]] QDateTime startedAt() const { return state_.startedAt; }
    [[nodiscard]] bool isBusy() const;
    [[nodiscard]] bool isRecordingMeeting() const;
    [[nodiscard]] RecordingKind kind() const { return modes_.kind; }
    [[nodiscard]] bool isVoiceNote() const { return modes_.kind == RecordingKind::voiceNote; }
    [[nodiscard]] Mode mode() const { return modes_.policy; }
    [[nodiscard]] bool isCloud() const { return modes_.policy == Mode::cloud; }
    [[nodiscard]] const std::optional<QString>& remoteId() const { return remoteId_; }
    [[nodiscard]] QString remoteIdText() const { return remoteId_.value_or(QString()); }
    [[nodiscard]] const std::optional<QUuid>& meetingId() const { return meetingId_; }
    [[nodiscard]] QString meetingIdText() const;
    [[nodiscard]] const std::optional<QString>& title() const { return title_; }
    [[nodiscard]] QString titleText() const { return title_.value_or(QString()); }
    [[nodiscard]] const std::vector<QString>& folderIds() const { return folderIds_; }
    [[nodiscard]] const std::optional<QString>& seriesUid() const { return seriesUid_; }
    [[nodiscard]] const std::optional<store::model::CallApp>& callApp() const { return callApp_; }
    [[nodiscard]] bool isOnlineCall() const { return isOnlineCall_; }
    // What the recording says beside its state, and how it runs, each as one value.
    [[nodiscard]] const RecorderNotices& notices() const { return notices_; }
    [[nodiscard]] const RecorderModes& modes() const { return modes_; }
    [[nodiscard]] const std::optional<QString>& warning() const { return notices_.warning; }
    [[nodiscard]] QString warningText() const { return notices_.warning.value_or(QString()); }
    [[nodiscard]] const std::optional<QString>& deviceNotice() const { return notices_.device; }
    [[nodiscard]] QString deviceNoticeText() const { return notices_.device.value_or(QString()); }
    [[nodiscard]] const std::optional<QString>& transcriptionNotice() const { return notices_.transcription; }
    [[nodiscard]] QString transcriptionNoticeText() const { return notices_.transcription.value_or(QString()); }
    [[nodiscard]] const std::optional<QString>& assistProblem() const { return notices_.assistProblem; }
    [[nodiscard]] QString assistProblemText() const { return notices_.assistProblem.value_or(QString()); }
    [[nodiscard]] double microphoneLevel() const { return microphoneLevel_; }
    [[nodiscard]] bool isPreparingTranscription() const { return isPreparingTranscription_; }
    [[nodiscard]] double backlogSeconds() const { return backlogSeconds_; }
    [[nodiscard]] bool isTranscriptionBehind() const { return transcriptionBehind_; }
    [[nodiscard]] bool transcribesInCloud() const { return modes_.transcribesInCloud; }
    [[nodiscard]] const QString& transcriberId() const { return transcriberId_; }
    [[nodiscard]] transcription::TranscriptionModel model() const { return model_; }
    [[nodiscard]] transcription::MeetingLanguage language() const { return language_; }
    [[nodiscard]] const std::optional<QString>& accountName() const { return accountName_; }
    [[nodiscard]] const QUuid& session() const { return session_; }
    [[nodiscard]] const std::vector<Line>& lines() const { return lines_; }
    [[nodiscard]] int lineCount() const { return int(lines_.size()); }
    // The lines the views show: every line not suspected of being the far end's echo.
    [[nodiscard]] std::vector<Line> visibleLines() const;
    [[nodiscard]] const QSet<QUuid>& heldBack() const { return heldBack_; }
    [[nodiscard]] const std::optional<QString>& confirmedLocalSpeaker() const { return confirmedLocalSpeaker_; }
    [[nodiscard]] const std::map<store::model::AudioChannel, QString>& channelLanguages() const { return channelLanguages_; }

    // ---- Live lines
    // Turns one update of the transcriber serving `source` into the live lines: previews replaced
    // in place by their replacement key, finals stored and sent, echo of the far end hidden,
    // held back and dropped, system lines named from the call window's speaker timeline.
    void handleUpdate(const transcription::TranscriptUpdate& update, store::model::AudioChannel source);
    // Removes final microphone lines that repeat final system lines: those hidden or near `line`,
    // or every final microphone line when there is none (the last pass of a finished meeting).
    void dropEchoLines(const std::optional<Line>& line);
    // Shows every hidden line again and sends the held-back ones.
    void releaseHeldBackLines();
    // The form in which a line is sent live.
    [[nodiscard]] uploads::LiveLine liveLine(const Line& line) const;
    // The names that stand for this computer's user in the timeline (at most one).
    std::set<std::string> localSpeakerNames(const speakers::SpeakerTimeline& timeline);
    // The ranges start…max(start, end) of the visible final lines of one channel, in list order.
    [[nodiscard]] std::vector<speakers::TimeSpan> spokenRanges(store::model::AudioChannel channel) const;

    // ---- Room speakers (in-room cloud streams that tell speakers apart)
    void registerRoomSpeaker(const std::optional<QString>& id);
    // Gives a registered speaker a person's name, or "Me"; a blank name or unknown id does nothing.
    void nameSpeaker(const QString& id, const QString& name);
    [[nodiscard]] std::optional<store::model::MeetingSpeaker> roomSpeaker(const std::optional<QString>& id) const;
    [[nodiscard]] const std::vector<store::model::MeetingSpeaker>& roomSpeakers() const { return roomSpeakers_; }

    // ---- In-person mode (the room heard through the microphone, its speakers told apart)
    struct InPersonChange {
        bool enabled = false;
        double at = 0;  // whole seconds since the recording started
        bool operator==(const InPersonChange&) const = default;
    };
    // Switches in-person mode on (only when `inPersonAvailability` says available) or off, while
    // a meeting records. Never throws; a failed room session request shows in `inPersonProblem`.
    QCoro::Task<void> setInPerson(bool enabled);
    void recordInPersonChange(bool enabled);
    void endInPersonSwitch(const QUuid& token);
    // While recording, whole seconds since the start (never negative); 0 in every other state.
    [[nodiscard]] int elapsedSeconds() const;
    // Sets the call application when none is known and records it on the stored meeting.
    void adoptCallApp(store::model::CallApp app);
    [[nodiscard]] bool isInPerson() const { return modes_.inPerson; }
    [[nodiscard]] bool isSwitchingInPerson() const { return modes_.switchingInPerson; }
    [[nodiscard]] const std::optional<QString>& inPersonProblem() const { return notices_.inPersonProblem; }
    [[nodiscard]] QString inPersonProblemText() const { return notices_.inPersonProblem.value_or(QString()); }
    [[nodiscard]] const std::optional<InPersonChange>& lastInPersonChange() const { return lastInPersonChange_; }
    // `inPersonSince`, `inPersonSeconds` and `closeInPersonSpan`: with the stop's in-person time above.
    [[nodiscard]] const std::shared_ptr<CloudSessions>& roomSessions() const { return roomSessions_; }
    [[nodiscard]] const std::shared_ptr<transcription::cloud::RoomSpeakerNumbering>& roomNumbering() const { return roomNumbering_; }
    // The Ask dictation that may be using the microphone (held weakly).
    void setDictation(std::weak_ptr<Dictation> dictation) { dictation_ = std::move(dictation); }

    // ---- Live assist: moving a local meeting to the service while it records
    // A cloud meeting with its service identifier, and an account that may record meetings.
    [[nodiscard]] bool canRecordAudio() const;
    [[nodiscard]] bool canTurnOnLiveAssist() const;
    // Creates the meeting on the service, files it, starts the live uploader with the lines so
    // far and turns the meeting into a cloud meeting. Never throws; a refusal or failure shows in
    // `assistProblem`. A move that returns after its meeting ended does nothing.
    QCoro::Task<void> turnOnLiveAssist();

    // ---- Screenshots of the display under the pointer
    // True when a screenshot was taken and stored; a failure shows in `warning`.
    QCoro::Task<bool> takeScreenshot();
    [[nodiscard]] const std::vector<MeetingScreenshot>& screenshots() const { return screenshots_; }
    [[nodiscard]] int screenshotCount() const { return int(screenshots_.size()); }
    [[nodiscard]] bool isTakingScreenshot() const { return isTakingScreenshot_; }

    // ---- Derived values and small operations on the meeting in progress
    struct InPersonAvailability {
        enum class Kind { blocked, unavailable, available, hidden };
        Kind kind = Kind::hidden;
        QString message;  // blocked: the policy's message
        bool operator==(const InPersonAvailability&) const = default;
    };
    [[nodiscard]] DictationMicrophone dictationMicrophone() const;
    // The service identifier while a cloud meeting records; none otherwise.
    [[nodiscard]] std::optional<QString> liveCloudMeetingId() const;
    [[nodiscard]] InPersonAvailability inPersonAvailability() const;
    [[nodiscard]] int inPersonAvailabilityKind() const { return int(inPersonAvailability().kind); }
    [[nodiscard]] QString inPersonBlockedMessage() const { return inPersonAvailability().message; }
    // The languages heard, named in English (englishLanguageName), microphone, room and system in
    // that order, joined with " / "; none before any was reported.
    [[nodiscard]] std::optional<QString> detectedLanguages() const;
    [[nodiscard]] QString detectedLanguagesText() const { return detectedLanguages().value_or(QString()); }
    // While a capture prepares, records or finishes on the on-device Whisper model, not in the cloud.
    [[nodiscard]] bool canForceLanguage() const;
    // The language forced for this capture (a two-letter code), none for automatic detection;
    // cleared when a capture starts. Setting it reaches the transcribers started afterwards; the
    // running ones are told by MeetingWorkspaceModel::setLanguage.
    [[nodiscard]] const std::optional<QString>& forcedLanguage() const { return forcedLanguage_; }
    [[nodiscard]] QString forcedLanguageText() const { return forcedLanguage_.value_or(QString()); }
    void setForcedLanguage(std::optional<QString> code);
    // `noteDraft` (above): a change is saved while the meeting prepares or records.
    // Renames the recording meeting; a failure restores the previous title and is rethrown.
    QCoro::Task<void> rename(QString title);
    // Sends the queued live lines of that service meeting, waiting at most about 1 s.
    QCoro::Task<void> flushLiveTranscript(QString remoteMeetingId);

    // ---- What a recording holds (tests and the live views)
    [[nodiscard]] bool hasMicrophoneCapture() const { return microphone_ != nullptr; }
    [[nodiscard]] bool hasSystemCapture() const { return systemAudio_ != nullptr; }
    [[nodiscard]] bool hasEchoStage() const { return echoCanceller_ != nullptr; }
    // The running capture's echo stage (Ask dictation takes its cleaned microphone); none without.
    [[nodiscard]] const std::shared_ptr<audio::LiveEchoCanceller>& echoCanceller() const { return echoCanceller_; }
    // The mute of our record streams, which a dictation's own capture shares.
    [[nodiscard]] const std::shared_ptr<audio::SoundServerInputMute>& inputMute() const { return inputMute_; }
    [[nodiscard]] bool hasSpeakerMonitor() const { return speakers_ != nullptr; }
    [[nodiscard]] bool hasDeviceWatcher() const { return deviceWatcher_ != nullptr; }
    [[nodiscard]] bool hasTranscriberSetup() const { return transcriberSetup_ != nullptr; }
    [[nodiscard]] std::size_t clockCount() const { return clocks_.size(); }
    [[nodiscard]] const std::vector<std::shared_ptr<audio::ChannelClock>>& channelClocks() const { return clocks_; }
    [[nodiscard]] const std::vector<std::shared_ptr<transcription::TranscriberSlot>>& transcriberSlots() const { return slots_; }
    [[nodiscard]] const std::vector<std::shared_ptr<transcription::LiveTranscriber>>& transcribers() const { return transcribers_; }
    [[nodiscard]] const std::vector<std::shared_ptr<transcription::LiveTranscriber>>& takeovers() const { return takeovers_; }
    [[nodiscard]] uploads::LiveTranscriptUploader* uploader() const { return uploader_.get(); }
    [[nodiscard]] const std::shared_ptr<CloudSessions>& cloudSessions() const { return cloudSessions_; }
    [[nodiscard]] const std::shared_ptr<audio::RecordingTrack>& micTrack() const { return micTrack_; }
    [[nodiscard]] const std::shared_ptr<audio::RecordingTrack>& systemTrack() const { return systemTrack_; }
    [[nodiscard]] audio::MicrophoneMute& microphoneMute() { return *microphoneMute_; }
    [[nodiscard]] RoomSwitch& roomSwitch() { return *roomSwitch_; }
    [[nodiscard]] const std::shared_ptr<audio::MicGate>& micGate() const { return micGate_; }

signals:
    void stateChanged();
    void kindChanged();
    void modeChanged();
    void remoteIdChanged();
    void meetingIdChanged();
    void titleChanged();
    void warningChanged();
    void deviceNoticeChanged();
    void transcriptionNoticeChanged();
    void assistProblemChanged();
    void microphoneLevelChanged();
    void isPreparingTranscriptionChanged();
    void backlogSecondsChanged();
    void transcriptionBehindChanged();
    void transcribesInCloudChanged();
    void callAppChanged();
    void transcriberIdChanged();
    void linesChanged();
    void pausedChanged();
    void roomSpeakersChanged();
    void confirmedLocalSpeakerChanged();
    void uploaderChanged();
    void inPersonChanged();
    void screenshotsChanged();
    void audioTakeChanged();
    void isDiscardingVoiceNoteChanged();
    void finishingMeetingChanged();
    void noteDraftChanged();
    void noteSaveProblemChanged();
    void inPersonSecondsChanged();
    void inPersonAvailabilityChanged();
    void forcedLanguageChanged();
    void canForceLanguageChanged();
    void channelLanguagesChanged();

private:
    class Reader;
    class SetupTask;

    void setState(RecorderState state);
    void setKind(RecordingKind kind);
    void setMode(Mode mode);
    void setRemoteId(std::optional<QString> id);
    void setMeetingId(std::optional<QUuid> id);
    void setTitle(std::optional<QString> title);
    void setWarning(std::optional<QString> text);
    // A track's file could not be written (a full disk): the recording ends, saying why.
    void trackFailed(const QString& reason);
    void setDeviceNotice(std::optional<QString> text);
    void setTranscriptionNotice(std::optional<QString> text);
    void setAssistProblem(std::optional<QString> text);
    void setMicrophoneLevel(double level);
    void setPreparingTranscription(bool value);
    void setBacklogSeconds(double value);
    void setTranscriptionBehind(bool value);
    void checkWhisperBacklog();
    void setTranscribesInCloud(bool value);
    void setCallApp(std::optional<store::model::CallApp> app);
    void setTranscriberId(QString id);
    void setUploader(std::unique_ptr<uploads::LiveTranscriptUploader> uploader);

    // Start steps.
    NewMeeting makeNewMeeting(const QUuid& id, const QDateTime& startedAt, const QDateTime& endedAt) const;
    QCoro::Task<std::shared_ptr<CloudSessions>> makeCloudSessions();
    // What a start made goes: the captures and their stages, the uploader and the stored row (the
    // meeting recorded nothing). False when the recorder went away meanwhile.
    QCoro::Task<bool> discardStart(std::optional<QUuid> meetingId);
    QCoro::Task<void> abandonStart(QUuid meetingId, QString message);
    void confirmCallApp(std::optional<store::model::CallApp> sent, const QUuid& meetingId);
    void enterRecording(const QDateTime& startedAt, double captureSeconds, std::shared_ptr<transcription::TranscriberSlot> micSlot,
                        std::shared_ptr<transcription::TranscriberSlot> systemSlot);
    QCoro::Task<void> failStartAfterCapture(QString message, QUuid unstored);

    // Audio path.
    void startMicrophone();
    void startSystemAudio();
    void stopCaptures();
    void postDeviceEvent(audio::AudioDeviceEvent event);

    // Engines.
    QCoro::Task<void> setUpTranscription(std::shared_ptr<transcription::TranscriberSlot> micSlot,
                                         std::shared_ptr<transcription::TranscriberSlot> systemSlot, QUuid session);
    QCoro::Task<void> buildAndPrepare(std::vector<std::shared_ptr<transcription::LiveTranscriber>>& made, bool hasSystem);
    std::shared_ptr<CloudChannel> makeCloudTranscriber(store::model::AudioChannel channel, const std::shared_ptr<CloudSessions>& sessions);
    std::shared_ptr<transcription::ondevice::WhisperChannelTranscriber> makeWhisper(store::model::AudioChannel channel,
                                                                     std::shared_ptr<transcription::ondevice::WhisperEngine> engine,
                                                                     std::shared_ptr<transcription::ondevice::WhisperPipeline> pipeline,
                                                                     double offset);
    QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeFallback(store::model::AudioChannel channel, double offset);
    void handleFallback();
    void readUpdates(const std::shared_ptr<transcription::LiveTranscriber>& transcriber);

    // Live lines.
    std::optional<std::size_t> lastIndexOf(const QUuid& id) const;
    void settleLine(std::size_t index, const transcription::TranscriptUpdate& update);
    void finalizeLine(const Line& line);
    void storeFinalLine(const Line& line);
    void storeSegment(const Line& line);
    void checkPreviewLine(std::size_t index);
    void checkPreviewEcho(std::size_t index);
    void hideEchoNearPreview(const Line& line);
    void attributeRemoteSpeaker(std::size_t index);
    void nameSystemLine(Line& line, const speakers::SpeakerTimeline& timeline, const std::set<std::string>& local);
    void noteChannelLanguage(const transcription::TranscriptUpdate& update);
    void setConfirmedLocalSpeaker(std::optional<QString> name);

    Services services_;
    core::Clock& clock_;

    RecorderState state_;
    RecorderModes modes_;
    RecorderNotices notices_;
    std::optional<QString> remoteId_;
    std::optional<QUuid> meetingId_;
    std::optional<QString> title_;
    std::vector<QString> folderIds_;
    std::optional<QString> seriesUid_;
    std::optional<store::model::CallApp> callApp_;
    bool isOnlineCall_ = false;
    std::optional<QString> accountName_;
    double microphoneLevel_ = 0;
    audio::MicrophoneLevelMeter levelMeter_;
    std::vector<Line> lines_;
    QHash<transcription::TranscriptUpdate::ReplacementKey, QUuid> volatile_;
    QSet<QUuid> heldBack_;
    std::shared_ptr<bool> stopping_;  // set while a stop runs
    std::optional<QUuid> lastFinished_;
    QCoro::Task<void> performStop(bool thorough);
    FinishedMeeting finishedMeeting(const QUuid& id, const QDateTime& startedAt, const QDateTime& end) const;
    std::optional<QDateTime> pausedAt_;
    std::optional<QDateTime> lastEchoPreview_;  // none stands for the distant past
    std::map<store::model::AudioChannel, QString> channelLanguages_;
    std::optional<QString> confirmedLocalSpeaker_;
    std::vector<store::model::MeetingSpeaker> roomSpeakers_;
    std::optional<QString> forcedLanguage_;

    // The audio path.
    std::shared_ptr<audio::SoundServerInputMute> inputMute_;
    std::unique_ptr<audio::MicrophoneMute> microphoneMute_;
    std::shared_ptr<RoomSwitch> roomSwitch_ = std::make_shared<RoomSwitch>();
    std::shared_ptr<audio::MicGate> micGate_;
    std::unique_ptr<audio::MicrophoneCapture> microphone_;
    std::unique_ptr<audio::SystemAudioCapture> systemAudio_;
    std::optional<audio::HostTime> anchor_;
    std::shared_ptr<audio::ChannelClock> micClock_;
    std::shared_ptr<audio::ChannelClock> systemClock_;
    std::vector<std::shared_ptr<audio::ChannelClock>> clocks_;
    std::optional<audio::PcmFormat> micFormat_;
    std::optional<audio::PcmFormat> systemFormat_;
    std::shared_ptr<audio::RecordingTrack> micTrack_;
    std::shared_ptr<audio::RecordingTrack> systemTrack_;
    std::shared_ptr<audio::LiveEchoCanceller> echoCanceller_;
    std::unique_ptr<audio::AudioDeviceWatcher> deviceWatcher_;
    std::shared_ptr<speakers::readers::ActiveSpeakerMonitor> speakers_;

    // Transcription.
    std::vector<std::shared_ptr<transcription::TranscriberSlot>> slots_;
    std::shared_ptr<SetupTask> transcriberSetup_;
    QUuid session_ = QUuid::createUuid();
    double backlogSeconds_ = 0;
    bool transcriptionBehind_ = false;
    QTimer* whisperBacklogCheck_ = nullptr;
    std::optional<QDateTime> audioFlowingAt_;
    bool isPreparingTranscription_ = false;
    std::vector<std::shared_ptr<transcription::LiveTranscriber>> transcribers_;
    std::vector<std::shared_ptr<Reader>> readers_;
    transcription::TranscriptionModel model_ = transcription::TranscriptionModel::builtIn;
    QString transcriberId_ = builtInTranscriberId;
    transcription::MeetingLanguage language_ = transcription::MeetingLanguage::english;
    std::shared_ptr<CloudSessions> cloudSessions_;
    std::vector<std::shared_ptr<CloudChannel>> cloudTranscribers_;
    std::vector<std::shared_ptr<transcription::LiveTranscriber>> takeovers_;
    std::shared_ptr<transcription::ondevice::WhisperPipeline> takeoverPipeline_;
    // The Whisper engine this meeting's transcribers decode with and their work chains, through
    // which the engine is told at the end to let go of its working memory.
    std::shared_ptr<transcription::ondevice::WhisperEngine> whisperEngine_;
    std::vector<std::shared_ptr<transcription::ondevice::WhisperPipeline>> whisperPipelines_;

    std::unique_ptr<uploads::LiveTranscriptUploader> uploader_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // In-person mode, live assist, screenshots, the notebook draft.
    void resetInMeetingExtras();
    [[nodiscard]] std::shared_ptr<CloudChannel> microphoneCloud() const;
    void setInPersonProblem(std::optional<QString> text);
    std::optional<InPersonChange> lastInPersonChange_;
    std::shared_ptr<CloudSessions> roomSessions_;
    std::shared_ptr<transcription::cloud::RoomSpeakerNumbering> roomNumbering_;
    std::weak_ptr<Dictation> dictation_;
    std::vector<MeetingScreenshot> screenshots_;
    bool isTakingScreenshot_ = false;
    // Stopping, discarding and audio takes.
    class Sealing;
    void setAudioTake(std::optional<RecorderTake> take, std::optional<QDateTime> startedAt);
    void setDiscardingVoiceNote(bool value);
    void setFinishingMeeting(std::optional<FinishedMeeting> meeting);
    void setNoteSaveProblem(std::optional<QString> text);
    // Closes the open take and deletes it with its files (a recording that failed).
    void discardAudioTake();
    [[nodiscard]] QString recordingsFolderOf(const QUuid& meetingId) const;
    // "<recordings folder>/<seconds since 1970>-raw-microphone.m4a"
    [[nodiscard]] QString rawMicrophoneFile(const QUuid& meetingId, const QDateTime& startedAt) const;
    void removeRecordingsFolder(const QUuid& meetingId) const;
    void startSealing(RecorderTake take, std::optional<double> microphoneSeconds, std::optional<double> systemSeconds);
    void handOnAfterStop(std::optional<QUuid> idAtStop, QUuid id, bool thorough);
    std::optional<RecorderTake> audioTake_;
    std::optional<QDateTime> audioTakeStartedAt_;
    std::shared_ptr<Sealing> sealing_;
    std::shared_ptr<core::SerialQueue> takeFiles_ = std::make_shared<core::SerialQueue>("velto.recorder.takes");
    bool isDiscardingVoiceNote_ = false;
    std::optional<FinishedMeeting> finishingMeeting_;
    QString noteDraft_;
    std::optional<QDateTime> inPersonSince_;
    double inPersonSeconds_ = 0;
};

}  // namespace velto::recorder
