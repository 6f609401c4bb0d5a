#pragma once
#include "diagnostics/MeetingDiagnostics.h"
#include "store/model/MeetingSpeaker.h"
// What the meeting recorder asks of the rest of the application, each behind a small interface so
// that every road of a start can be driven in tests: the microphone permission, the account and its
// policy, the meeting store, the service's meeting creation, and the transcription engines.
#include "accounts/model/Policy.h"
#include "recorder/MeetingScreenshot.h"
#include "recorder/RecorderTypes.h"
#include "store/model/CallApp.h"
#include "store/model/Transcript.h"
#include "transcription/CloudStreamOptions.h"
#include "transcription/LiveTranscriber.h"
#include "transcription/MeetingLanguage.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>
#include <stdexcept>
#include <vector>

namespace velto::transcription::ondevice {
class WhisperEngine;
}
namespace velto::transcription::cloud {
class RoomSpeakerNumbering;
}
namespace velto::accounts {
class AccountStore;
class AssistSettings;
}
namespace velto::platform::system {
class PermissionProbes;
}

namespace velto::recorder {

using PolicyFeatureKind = accounts::model::OrganizationPolicy::Feature;

// Whether the microphone may be recorded. Never asks: a permission not yet given counts as no.
class MicrophonePermission {
public:
    virtual ~MicrophonePermission() = default;
    [[nodiscard]] virtual bool isAuthorized() = 0;
};

// The account and the organisation's policy, as a start reads them.
class RecordingPolicy {
public:
    enum class Mode { local, cloud };
    virtual ~RecordingPolicy() = default;
    // The account may record meetings with the service. Signed out means no.
    [[nodiscard]] virtual bool canRecordMeetings() = 0;
    // The signed-in user's display name; none when signed out.
    [[nodiscard]] virtual std::optional<QString> accountName() = 0;
    [[nodiscard]] virtual std::optional<QString> blockedMessage(PolicyFeatureKind feature) = 0;
    [[nodiscard]] virtual Mode effectiveMode() = 0;
    // Never throws.
    virtual QCoro::Task<void> refreshPolicy() = 0;
    virtual QCoro::Task<bool> refreshPolicyIfStale(PolicyFeatureKind feature) = 0;
    [[nodiscard]] virtual bool couldNotCheckPolicy() = 0;
    // The policy is current and allows cloud transcription.
    [[nodiscard]] virtual bool allowsCloudTranscription() = 0;
    // The known policy (current or stale) marks the feature unavailable, with or without a message.
    [[nodiscard]] virtual bool blocks(PolicyFeatureKind feature) { return blockedMessage(feature).has_value(); }
};

// The meeting about to be stored.
struct NewMeeting {
    QUuid id;
    std::optional<QString> title;
    QDateTime startedAt;
    QDateTime endedAt;
    QString transcriberId;
    RecordingKind kind = RecordingKind::meeting;
    std::vector<QString> folderIds;
    std::optional<QString> seriesUid;
    bool operator==(const NewMeeting&) const = default;
};

// The finished form of a meeting, stored at the stop.
struct FinishedMeeting {
    NewMeeting meeting;
    std::optional<QString> remoteId;
    bool operator==(const FinishedMeeting&) const = default;
};

// Thrown by a library that cannot store a meeting; the text is shown as it is.
class RecorderLibraryError : public std::runtime_error {
public:
    explicit RecorderLibraryError(QString message)
        : std::runtime_error(message.toStdString()), message_(std::move(message)) {}
    [[nodiscard]] const QString& localizedDescription() const { return message_; }

private:
    QString message_;
};

// The meeting store's writes during a recording. Writes marked "later" are queued on the database
// writer and not waited for; their failures are the store's own.
class RecorderLibrary {
public:
    virtual ~RecorderLibrary() = default;
    // Inserts the meeting's row for the signed-in owner, in the current organisation and folders.
    // Throws RecorderLibraryError (signed out) or the database's error.
    virtual void assignWorkspaceAndFolders(const NewMeeting& meeting) = 0;
    virtual void setCallApp(store::model::CallApp app, const QUuid& meetingId) = 0;
    virtual void markCloud(const QUuid& meetingId) = 0;
    virtual void markLocal(const QUuid& meetingId) = 0;
    virtual void setTranscriberIdLater(const QString& transcriberId, const QUuid& meetingId) = 0;
    virtual void setRemoteIdLater(const QString& remoteId, const QUuid& meetingId) = 0;
    virtual void clearCallAppPending(const QUuid& meetingId, store::model::CallApp app) = 0;
    virtual void pushPendingCallApps() = 0;
    // Deletes a meeting that is neither completed nor on the service, with its files.
    virtual void deleteUnfinishedMeeting(const QUuid& meetingId) = 0;
    // A live line that has just become final, stored before anyone is shown it as final: waits
    // until the write is committed, so a line the user saw survives the process being killed.
    // Its failure is the store's own.
    virtual void appendFinalSegment(const QUuid& meetingId, const store::model::TranscriptSegment& segment) = 0;
    virtual void deleteSegmentLater(const QUuid& segmentId) = 0;
    // Stores the finished meeting's row, folders and workspace and replaces its segments and
    // speakers, in one write. Throws when it cannot.
    virtual void claimMeetingForWorkspace(const FinishedMeeting& meeting, const std::vector<store::model::TranscriptSegment>& segments,
                                          const std::vector<store::model::MeetingSpeaker>& speakers) = 0;
    virtual void keepDiagnostics(const diagnostics::MeetingDiagnostics& report, const QUuid& meetingId) = 0;
    // Keeps a meeting whose finished form could not be stored for the recovery at the next launch:
    // its final lines and speakers written over the live ones, even on a full disk while the
    // store's reserve lasts; throws when they could not be written.
    virtual void keepForRecovery(const QUuid& meetingId, const std::vector<store::model::TranscriptSegment>& segments,
                                 const std::vector<store::model::MeetingSpeaker>& speakers) = 0;
    // Hands the finished meeting to the upload queue (not waited for).
    virtual void uploadMeetingLater(const QUuid& meetingId) = 0;
    virtual void saveSpeakersLater(const QUuid& meetingId, const std::vector<store::model::MeetingSpeaker>& speakers) = 0;
};

// The service's side of a cloud meeting's start.
struct CreateMeetingRequest {
    QUuid clientId;
    std::optional<QString> title;
    RecordingKind kind = RecordingKind::meeting;
    QDateTime startedAt;
    QString transcriberId;
    bool transcriberIsLocal = true;
    std::optional<QString> folderId;
    std::optional<QString> seriesUid;
    std::vector<store::model::AudioChannel> channels;
    std::optional<store::model::CallApp> callApp;
};

class MeetingService {
public:
    virtual ~MeetingService() = default;
    // The created meeting's identifier on the service. Throws api::APIError.
    virtual QCoro::Task<QString> createMeeting(CreateMeetingRequest request) = 0;
    // Files a service meeting into a folder. Throws api::APIError; a service without folders
    // refuses every filing.
    virtual QCoro::Task<void> fileMeeting(QString folderId, QString remoteId);
};

// The cloud transcription sessions of one meeting.
class CloudSessions {
public:
    virtual ~CloudSessions() = default;
    [[nodiscard]] virtual QString endpointSlug() const = 0;
    virtual QCoro::Task<void> setMeetingId(QString remoteId) = 0;
    // Sessions of a room stream of the same meeting on the same endpoint (in-person mode); throws
    // the service's error.
    virtual QCoro::Task<std::shared_ptr<CloudSessions>> inPersonSessions();
};

// A channel streamed to the cloud, which can hand itself over to an on-device transcriber.
class CloudChannel : public transcription::LiveTranscriber {
public:
    virtual void moveToDevice() = 0;
    [[nodiscard]] virtual bool movedToDevice() const = 0;

    // In-person mode: the room's sessions and the meeting's numbering of room speakers.
    struct InPerson {
        std::shared_ptr<CloudSessions> sessions;
        std::shared_ptr<transcription::cloud::RoomSpeakerNumbering> numbering;
    };
    // Streams the channel as the room's (speakers told apart, lines on the room channel) while
    // set; none ends it. Queued on the transcriber's own thread, in call order.
    virtual void setInPerson(std::optional<InPerson> inPerson) { (void)inPerson; }
    // A suspended channel ignores its audio (its stream closed) until resumed.
    virtual void setSuspended(bool suspended) { (void)suspended; }
};

// Builds the on-device transcriber that takes a channel over from `offset` seconds on.
using FallbackFactory = std::function<QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>>(store::model::AudioChannel channel, double offset)>;

struct CloudChannelSetup {
    transcription::CloudStreamOptions options;
    std::function<QStringList()> liveTerms;
    FallbackFactory fallback;
    double silenceSeconds = 15;
    std::function<void(store::model::AudioChannel)> onFallback;
};

// The speech models and engines.
class TranscriptionEngines {
public:
    virtual ~TranscriptionEngines() = default;
    [[nodiscard]] virtual transcription::TranscriptionModel selectedModel() = 0;
    [[nodiscard]] virtual transcription::MeetingLanguage language() = 0;
    [[nodiscard]] virtual bool prefersCloud() = 0;
    [[nodiscard]] virtual bool isModelReady(transcription::TranscriptionModel model) = 0;
    // The loaded on-device Whisper model (one load for the application). Throws when missing.
    virtual QCoro::Task<std::shared_ptr<transcription::ondevice::WhisperEngine>> loadWhisper() = 0;
    // The system's own recogniser for one channel; throws its set-up error.
    virtual QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeBuiltIn(store::model::AudioChannel channel, transcription::MeetingLanguage language) = 0;
    // New sessions for a meeting; throws the service's error.
    virtual QCoro::Task<std::shared_ptr<CloudSessions>> createCloudSessions() = 0;
    virtual std::shared_ptr<CloudChannel> makeCloudChannel(store::model::AudioChannel channel, std::shared_ptr<CloudSessions> sessions,
                                                           CloudChannelSetup setup) = 0;
    // The glossary's terms for cloud streams, and its refresh (not waited for).
    [[nodiscard]] virtual QStringList glossaryTerms() { return {}; }
    virtual void refreshGlossary() {}
};

// ---- What a meeting in progress keeps besides its transcript: screenshots, the notebook draft,
// the title. Over the meeting library.
class MeetingExtras {
public:
    virtual ~MeetingExtras() = default;
    // A database write whose failure is ignored.
    virtual void insertScreenshot(const MeetingScreenshot& screenshot, const QUuid& meetingId) = 0;
    // Uploads the pending annotations of one meeting (all meetings when none); `ignoringSchedule`
    // drops the wait between attempts. Never throws.
    virtual QCoro::Task<void> uploadPendingAnnotations(std::optional<QUuid> meetingId, bool ignoringSchedule) = 0;
    // Returns at once; `done` is called later on the main thread with the failure's description,
    // or none after a success.
    virtual void saveNotebook(const QString& text, const QUuid& meetingId,
                              std::function<void(std::optional<QString>)> done) = 0;
    // Renames the stored meeting (trimmed; marked for sending for a cloud meeting). Throws the
    // database's error.
    virtual QCoro::Task<void> rename(const QUuid& meetingId, const QString& title) = 0;
    // Sends pending titles of cloud meetings. Never throws.
    virtual QCoro::Task<void> pushPendingTitles() = 0;
};

// The Ask dictation that may be using the microphone.
class Dictation {
public:
    virtual ~Dictation() = default;
    virtual void stop() = 0;
};

// ---- Finishing a meeting: the notebook, the audio takes and the uploads after the stop

// One audio take as the recorder opens it: one row of the meeting's takes, one file per track in
// the meeting's recordings folder ("<TAKE>-microphone.m4a", "<TAKE>-system.m4a"; while the take
// records each track writes its working ".aac" file beside it).
struct RecorderTake {
    QUuid id;
    QUuid meetingId;
    double start = 0;  // seconds into the meeting
    double end = 0;    // equal to start while the take is open
    QString microphoneAudioFile;
    std::optional<QString> systemAudioFile;  // none without a system track
    bool operator==(const RecorderTake&) const = default;
};

// What finishing a meeting asks of the store besides storing it.
class RecorderFinishing {
public:
    virtual ~RecorderFinishing() = default;
    // Stores the notebook text as final, to be sent later. Throws RecorderLibraryError or the database's error.
    virtual QCoro::Task<void> finalizeNotebook(QString text, QUuid meetingId) = 0;
    // Deletes an unfinished local voice note with its files. Throws the database's error.
    virtual QCoro::Task<void> discardAbandonedQuickThought(QUuid meetingId) = 0;

    // The folder of a meeting's recordings ("<app support>/Recordings/<MEETING>"); removed with the meeting.
    [[nodiscard]] virtual QString recordingsFolder(const QUuid& meetingId) = 0;
    // Inserts an open take's row. Throws the database's error.
    virtual void insertRecordingTake(const RecorderTake& take) = 0;
    // Removes a take's row, if written, and its files. Never throws.
    virtual void deleteRecordingTake(const RecorderTake& take) = 0;
    // Sets the end of a take's row. Throws the database's error.
    virtual QCoro::Task<void> sealRecordingTake(QUuid takeId, double end) = 0;

    // The hand-offs after a stop; none of them throws.
    virtual QCoro::Task<void> uploadMeeting(QUuid meetingId) = 0;
    virtual QCoro::Task<void> mixPendingTakes(QUuid meetingId) = 0;
    virtual QCoro::Task<void> uploadPendingRecordings(QUuid meetingId, bool force) = 0;
    virtual QCoro::Task<void> uploadPendingDiagnostics() = 0;
    virtual QCoro::Task<void> reportMeetingTimes() = 0;
};

// ---- Real back ends that exist today

// The desktop's answer for the microphone (a capture source is offered).
class ProbedMicrophonePermission final : public MicrophonePermission {
public:
    explicit ProbedMicrophonePermission(platform::system::PermissionProbes& probes) : probes_(probes) {}
    bool isAuthorized() override;

private:
    platform::system::PermissionProbes& probes_;
};

// The account store and the assist settings.
class AccountRecordingPolicy final : public RecordingPolicy {
public:
    AccountRecordingPolicy(accounts::AccountStore& account, accounts::AssistSettings& assist)
        : account_(account), assist_(assist) {}
    bool canRecordMeetings() override;
    std::optional<QString> accountName() override;
    std::optional<QString> blockedMessage(PolicyFeatureKind feature) override;
    Mode effectiveMode() override;
    QCoro::Task<void> refreshPolicy() override;
    QCoro::Task<bool> refreshPolicyIfStale(PolicyFeatureKind feature) override;
    bool couldNotCheckPolicy() override;
    bool allowsCloudTranscription() override;
    bool blocks(PolicyFeatureKind feature) override;

private:
    accounts::AccountStore& account_;
    accounts::AssistSettings& assist_;
};

}  // namespace velto::recorder
