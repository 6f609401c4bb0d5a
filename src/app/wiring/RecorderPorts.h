#pragma once
// The meeting recorder's ports over the real subsystems: the meeting store, the service's meeting
// creation, and the speech engines (the model library, the built-in recogniser and the cloud
// sessions). Each adapter holds references to long-lived objects of the application graph, which
// must outlive it. Main thread only.
#include "recorder/RecorderServices.h"
#include "store/model/StoredMeeting.h"
#include "uploads/LiveTranscriptUploader.h"

#include <functional>
#include <memory>

namespace velto {
namespace diagnostics {
class DiagnosticsQueue;
}
namespace transcription {
class Glossary;
}
namespace transcription::cloud {
class TranscriptionGrants;
class CloudTranscriptionSessions;
class CloudChannelTranscriber;
struct CloudTranscriberTuning;
}  // namespace transcription::cloud
namespace api {
class VeltoClient;
}
namespace store {
class MeetingLibrary;
}
namespace transcription::ondevice {
class ModelLibrary;
}
namespace platform::speech {
class SpeechRecognition;
}
}  // namespace velto

namespace velto::app::wiring {

// The recorder's writes on the meeting library. Writes the recorder does not wait for go to the
// database queue detached; writes it ignores the failure of are logged, never thrown.
class LibraryRecorderStore final : public recorder::RecorderLibrary {
public:
    // `diagnostics` keeps the finished meetings' reports; without it they are dropped (logged).
    explicit LibraryRecorderStore(store::MeetingLibrary& library, diagnostics::DiagnosticsQueue* diagnostics = nullptr);

    // Hands a finished meeting to the meeting upload; the library's own upload when unset.
    std::function<void(const QUuid&)> uploadMeeting;

    void assignWorkspaceAndFolders(const recorder::NewMeeting& meeting) override;
    void setCallApp(store::model::CallApp app, const QUuid& meetingId) override;
    void markCloud(const QUuid& meetingId) override;
    void markLocal(const QUuid& meetingId) override;
    void setTranscriberIdLater(const QString& transcriberId, const QUuid& meetingId) override;
    void setRemoteIdLater(const QString& remoteId, const QUuid& meetingId) override;
    void clearCallAppPending(const QUuid& meetingId, store::model::CallApp app) override;
    void pushPendingCallApps() override;
    void deleteUnfinishedMeeting(const QUuid& meetingId) override;
    void appendFinalSegment(const QUuid& meetingId, const store::model::TranscriptSegment& segment) override;
    void deleteSegmentLater(const QUuid& segmentId) override;
    // One synchronous write of the meeting's row (completed now), its folders, its workspace and
    // its transcript. Throws RecorderLibraryError when signed out, or the database's error.
    void claimMeetingForWorkspace(const recorder::FinishedMeeting& meeting, const std::vector<store::model::TranscriptSegment>& segments,
                                  const std::vector<store::model::MeetingSpeaker>& speakers) override;
    void keepDiagnostics(const diagnostics::MeetingDiagnostics& report, const QUuid& meetingId) override;
    void keepForRecovery(const QUuid& meetingId, const std::vector<store::model::TranscriptSegment>& segments,
                         const std::vector<store::model::MeetingSpeaker>& speakers) override;
    void uploadMeetingLater(const QUuid& meetingId) override;
    void saveSpeakersLater(const QUuid& meetingId, const std::vector<store::model::MeetingSpeaker>& speakers) override;

    // The stored form of a meeting the recorder makes.
    static store::model::StoredMeeting storedMeeting(const recorder::NewMeeting& meeting, const std::optional<QString>& remoteId);

private:
    store::MeetingLibrary& library_;
    diagnostics::DiagnosticsQueue* diagnostics_;
};

// POST "meetings" through the service client.
class ClientRecorderMeetings final : public recorder::MeetingService {
public:
    explicit ClientRecorderMeetings(api::VeltoClient& client) : client_(client) {}
    QCoro::Task<QString> createMeeting(recorder::CreateMeetingRequest request) override;
    // PUT "folders/{folder}/meetings/{meeting}"; throws the client's APIError.
    QCoro::Task<void> fileMeeting(QString folderId, QString remoteId) override;

private:
    api::VeltoClient& client_;
};

// The live lines of a cloud meeting, sent through the client it keeps alive: an uploader still
// finishing after the recorder let it go may outlive the rest of the application.
class ClientLiveSegments final : public uploads::LiveSegmentsSender {
public:
    explicit ClientLiveSegments(std::shared_ptr<api::VeltoClient> client);
    QCoro::Task<void> appendLiveSegments(QString meetingId, std::vector<uploads::LiveLine> lines,
                                         std::vector<QString> removedClientIds) override;

private:
    std::shared_ptr<api::VeltoClient> client_;
    uploads::VeltoLiveSegments sender_;
};

// The cloud sessions of one meeting, over the grants actor.
class ServiceCloudSessions final : public recorder::CloudSessions {
public:
    explicit ServiceCloudSessions(std::shared_ptr<transcription::cloud::CloudTranscriptionSessions> actor) : actor_(std::move(actor)) {}
    [[nodiscard]] QString endpointSlug() const override;
    QCoro::Task<void> setMeetingId(QString remoteId) override;
    // The room's sessions of an in-person stream, on the same endpoint.
    QCoro::Task<std::shared_ptr<recorder::CloudSessions>> inPersonSessions() override;
    [[nodiscard]] const std::shared_ptr<transcription::cloud::CloudTranscriptionSessions>& actor() const { return actor_; }

private:
    std::shared_ptr<transcription::cloud::CloudTranscriptionSessions> actor_;
};

// One channel streamed to the cloud provider.
class CloudChannelPort final : public recorder::CloudChannel {
public:
    explicit CloudChannelPort(std::shared_ptr<transcription::cloud::CloudChannelTranscriber> engine) : engine_(std::move(engine)) {}
    [[nodiscard]] store::model::AudioChannel channel() const override;
    QCoro::Task<void> prepare() override;
    transcription::TranscriptUpdates updates() override;
    void append(const audio::PcmBuffer& buffer) override;
    QCoro::Task<void> finish() override;
    void forceLanguage(std::optional<QString> code) override;
    void moveToDevice() override;
    [[nodiscard]] bool movedToDevice() const override;
    // In-person mode and the suspension, forwarded to the transcriber (sessions not made by
    // ServiceCloudSessions end in-person mode).
    void setInPerson(std::optional<InPerson> inPerson) override;
    void setSuspended(bool suspended) override;
    [[nodiscard]] const std::shared_ptr<transcription::cloud::CloudChannelTranscriber>& engine() const { return engine_; }

private:
    std::shared_ptr<transcription::cloud::CloudChannelTranscriber> engine_;
};

// The speech models and engines of the application.
class DeviceTranscriptionEngines final : public recorder::TranscriptionEngines {
public:
    // `speech` is the recogniser the built-in engine uses (the system's when null); `grants`
    // gives the cloud sessions (none: cloud transcription is never offered); `glossary` may be null.
    DeviceTranscriptionEngines(transcription::ondevice::ModelLibrary& models, std::shared_ptr<platform::speech::SpeechRecognition> speech,
                               std::shared_ptr<transcription::cloud::TranscriptionGrants> grants, transcription::Glossary* glossary = nullptr);
    ~DeviceTranscriptionEngines() override;

    // Timings of the cloud streams (tests shorten them).
    void setCloudTuning(const transcription::cloud::CloudTranscriberTuning& tuning);

    transcription::TranscriptionModel selectedModel() override;
    transcription::MeetingLanguage language() override;
    bool prefersCloud() override;
    bool isModelReady(transcription::TranscriptionModel model) override;
    QCoro::Task<std::shared_ptr<transcription::ondevice::WhisperEngine>> loadWhisper() override;
    QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeBuiltIn(store::model::AudioChannel channel, transcription::MeetingLanguage language) override;
    QCoro::Task<std::shared_ptr<recorder::CloudSessions>> createCloudSessions() override;
    std::shared_ptr<recorder::CloudChannel> makeCloudChannel(store::model::AudioChannel channel,
                                                             std::shared_ptr<recorder::CloudSessions> sessions,
                                                             recorder::CloudChannelSetup setup) override;
    QStringList glossaryTerms() override;
    void refreshGlossary() override;

private:
    transcription::ondevice::ModelLibrary& models_;
    std::shared_ptr<platform::speech::SpeechRecognition> speech_;
    std::shared_ptr<transcription::cloud::TranscriptionGrants> grants_;
    transcription::Glossary* glossary_;
    std::unique_ptr<transcription::cloud::CloudTranscriberTuning> tuning_;
};

}  // namespace velto::app::wiring
