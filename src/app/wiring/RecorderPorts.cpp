#include "app/wiring/RecorderPorts.h"

#include "api/VeltoClient.h"
#include "core/Ids.h"
#include "core/Logging.h"
#include "core/Strings.h"
#include "diagnostics/DiagnosticsQueue.h"
#include "platform/speech/SpeechRecognizer.h"
#include "store/MeetingLibrary.h"
#include "store/Record.h"
#include "store/Records.h"
#include "transcription/Glossary.h"
#include "transcription/cloud/CloudChannelTranscriber.h"
#include "transcription/cloud/CloudTranscriptionSessions.h"
#include "transcription/ondevice/PocketSphinxChannelTranscriber.h"
#include "transcription/ondevice/ModelLibrary.h"

VELTO_LOGGING_CATEGORY(lcRecorderPorts, "velto.app.recorder")

namespace velto::app::wiring {

using store::model::AudioChannel;
using store::model::CallApp;
using store::model::MeetingKind;
using store::model::MeetingSpeaker;
using store::model::StoredMeeting;
using store::model::TranscriptSegment;
using store::model::normalizedMeetingTitle;

using store::Database;

namespace {

MeetingKind storedKind(recorder::RecordingKind kind) {
    return kind == recorder::RecordingKind::voiceNote ? MeetingKind::voiceNote : MeetingKind::meeting;
}

// Runs a write whose failure the recorder ignores; the failure is logged.
template <class F>
void writeIgnoringFailure(store::MeetingLibrary& library, const char* what, F&& job) {
    try {
        library.database().queue().write(std::forward<F>(job));
    } catch (const std::exception& error) {
        qCWarning(lcRecorderPorts, "The recording's %s could not be stored: %s", what, error.what());
    }
}

void writeLater(store::MeetingLibrary& library, const char* what, std::function<void(Database&)> job) {
    library.database().queue().writeDetached(std::move(job), [what](const std::exception& error) {
        qCWarning(lcRecorderPorts, "The recording's %s could not be stored: %s", what, error.what());
    });
}

}  // namespace

// ---- The meeting store

LibraryRecorderStore::LibraryRecorderStore(store::MeetingLibrary& library, diagnostics::DiagnosticsQueue* diagnostics)
    : library_(library), diagnostics_(diagnostics) {}

StoredMeeting LibraryRecorderStore::storedMeeting(const recorder::NewMeeting& meeting,
                                                  const std::optional<QString>& remoteId) {
    StoredMeeting stored;
    stored.id = meeting.id;
    stored.title = meeting.title ? normalizedMeetingTitle(*meeting.title) : std::nullopt;
    stored.startedAt = meeting.startedAt;
    stored.endedAt = meeting.endedAt;
    stored.transcriberId = meeting.transcriberId;
    stored.kind = storedKind(meeting.kind);
    stored.uploadState = StoredMeeting::UploadState::pending;
    stored.remoteId = remoteId;
    stored.folderIds = meeting.folderIds;
    std::sort(stored.folderIds.begin(), stored.folderIds.end());
    stored.seriesUid = meeting.seriesUid;
    return stored;
}

void LibraryRecorderStore::assignWorkspaceAndFolders(const recorder::NewMeeting& meeting) {
    try {
        library_.insertMeeting(storedMeeting(meeting, std::nullopt));
    } catch (const store::LibraryError& error) {
        throw recorder::RecorderLibraryError(error.localizedDescription());
    }
}

void LibraryRecorderStore::setCallApp(CallApp app, const QUuid& meetingId) { library_.setCallApp(app, meetingId); }

void LibraryRecorderStore::markCloud(const QUuid& meetingId) {
    writeIgnoringFailure(library_, "mode", [&](Database& db) { store::MeetingLibrary::markCloud(db, meetingId); });
}

void LibraryRecorderStore::markLocal(const QUuid& meetingId) {
    writeIgnoringFailure(library_, "mode", [&](Database& db) { store::MeetingLibrary::markLocal(db, meetingId); });
}

void LibraryRecorderStore::setTranscriberIdLater(const QString& transcriberId, const QUuid& meetingId) {
    writeLater(library_, "transcriber", [transcriberId, meetingId](Database& db) {
        store::MeetingLibrary::setTranscriberId(db, transcriberId, meetingId);
    });
}

void LibraryRecorderStore::setRemoteIdLater(const QString& remoteId, const QUuid& meetingId) {
    writeLater(library_, "service identifier", [remoteId, meetingId](Database& db) {
        store::MeetingLibrary::setRemoteId(db, remoteId, meetingId);
    });
}

void LibraryRecorderStore::clearCallAppPending(const QUuid& meetingId, CallApp app) {
    writeIgnoringFailure(library_, "call application", [&](Database& db) {
        db.execute("UPDATE meetings SET call_app_pending = 0 WHERE id = ? AND call_app = ?", core::ids::upper(meetingId),
                   rawText(app));
    });
}

void LibraryRecorderStore::pushPendingCallApps() {
    library_.pushPendingCallApps();  // runs on; the task frees itself when done
}

void LibraryRecorderStore::deleteUnfinishedMeeting(const QUuid& meetingId) { library_.deleteUnfinishedMeeting(meetingId); }

void LibraryRecorderStore::appendFinalSegment(const QUuid& meetingId, const TranscriptSegment& segment) {
    library_.appendSegmentNow(meetingId, segment);
}

void LibraryRecorderStore::deleteSegmentLater(const QUuid& segmentId) {
    writeLater(library_, "withdrawn line", [segmentId](Database& db) { store::MeetingLibrary::deleteSegment(db, segmentId); });
}

void LibraryRecorderStore::claimMeetingForWorkspace(const recorder::FinishedMeeting& meeting,
                                                    const std::vector<TranscriptSegment>& segments,
                                                    const std::vector<MeetingSpeaker>& speakers) {
    if (!library_.ownerId()) throw recorder::RecorderLibraryError(store::LibraryError(store::LibraryError::Kind::signedOut).localizedDescription());
    const QString owner = *library_.ownerId();
    const auto organization = library_.organizationId();
    const StoredMeeting stored = storedMeeting(meeting.meeting, meeting.remoteId);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The text the service client gives a refusal without a message.
    const QString refusedText = core::strings::text("core.api.error.server");
    library_.database().queue().write([&](Database& db) {
        const QString key = core::ids::upper(stored.id);
        const auto existing = store::records::fetchByKey<store::MeetingRecord>(db, key);
        store::MeetingRecord row;
        row.id = key;
        row.ownerUserId = owner;
        // A title the user gave while recording is kept when the recorder has none.
        row.title = stored.title ? *stored.title : (existing ? existing->title : QString());
        row.startedAt = stored.startedAt;
        row.endedAt = stored.endedAt;
        row.transcriberId = stored.transcriberId;
        row.kind = rawText(stored.kind);
        row.remoteId = stored.remoteId ? stored.remoteId : (existing ? existing->remoteId : std::nullopt);
        row.createdAt = existing ? existing->createdAt : now;
        row.updatedAt = now;
        row.completedAt = now;
        row.seriesUid = stored.seriesUid;
        const auto refused = db.fetchOne<bool>("SELECT sync_refused_at IS NOT NULL FROM meetings WHERE id = ?", key);
        if (refused.value_or(false)) row.syncError = existing && existing->syncError ? *existing->syncError : refusedText;
        if (!store::records::update(db, row)) store::records::insert(db, row);
        store::MeetingLibrary::insertFolderMemberships(db, stored);
        db.execute("UPDATE meetings SET organization_id = COALESCE(organization_id, ?) WHERE id = ?", organization, key);
        store::MeetingLibrary::replaceTranscript(db, stored.id, segments, speakers);
    });
}

void LibraryRecorderStore::keepDiagnostics(const diagnostics::MeetingDiagnostics& report, const QUuid& meetingId) {
    if (!diagnostics_) {
        qCInfo(lcRecorderPorts, "No diagnostics queue: the meeting's report is not kept");
        return;
    }
    diagnostics_->keepDiagnostics(report, meetingId);
}

void LibraryRecorderStore::keepForRecovery(const QUuid& meetingId, const std::vector<TranscriptSegment>& segments,
                                           const std::vector<MeetingSpeaker>& speakers) {
    // The row stays unfinished (completed_at empty); the recovery at the next launch completes it.
    library_.keepForRecovery(meetingId, segments, speakers);
    qCWarning(lcRecorderPorts, "Meeting %s is left for the recovery at the next launch", qPrintable(core::ids::upper(meetingId)));
}

void LibraryRecorderStore::uploadMeetingLater(const QUuid& meetingId) {
    if (uploadMeeting) {
        uploadMeeting(meetingId);
        return;
    }
    library_.uploadMeeting(meetingId);  // runs on; never fails, the task frees itself when done
}

void LibraryRecorderStore::saveSpeakersLater(const QUuid& meetingId, const std::vector<MeetingSpeaker>& speakers) {
    for (const auto& speaker : speakers) library_.saveSpeakerLater(meetingId, speaker);
}

// ---- The service's meeting creation

QCoro::Task<QString> ClientRecorderMeetings::createMeeting(recorder::CreateMeetingRequest request) {
    api::meetingwire::CreateMeeting meeting;
    meeting.title = request.title;
    meeting.kind = request.kind == recorder::RecordingKind::voiceNote ? api::MeetingKind::voiceNote : api::MeetingKind::meeting;
    meeting.startedAt = request.startedAt;
    meeting.transcriberId = request.transcriberId;
    meeting.transcriberIsLocal = request.transcriberIsLocal;
    meeting.folderId = request.folderId;
    meeting.seriesUid = request.seriesUid;
    meeting.channels = request.channels;
    meeting.clientId = request.clientId;
    meeting.callApp = request.callApp;
    auto creating = client_.createMeeting(std::move(meeting));
    QString id = co_await creating;
    co_return id;
}

// ---- Live lines

ClientLiveSegments::ClientLiveSegments(std::shared_ptr<api::VeltoClient> client)
    : client_(std::move(client)), sender_(*client_) {}

QCoro::Task<void> ClientLiveSegments::appendLiveSegments(QString meetingId, std::vector<uploads::LiveLine> lines,
                                                         std::vector<QString> removedClientIds) {
    auto keep = client_;  // the client lives until the request has ended
    auto sending = sender_.appendLiveSegments(std::move(meetingId), std::move(lines), std::move(removedClientIds));
    co_await sending;
}

// ---- Cloud sessions and channels

QString ServiceCloudSessions::endpointSlug() const { return actor_->endpointSlug(); }

QCoro::Task<void> ServiceCloudSessions::setMeetingId(QString remoteId) {
    actor_->setMeetingId(std::move(remoteId));
    co_return;
}

AudioChannel CloudChannelPort::channel() const { return engine_->channel(); }
QCoro::Task<void> CloudChannelPort::prepare() {
    auto preparing = engine_->prepare();
    co_await preparing;
}
transcription::TranscriptUpdates CloudChannelPort::updates() { return engine_->updates(); }
void CloudChannelPort::append(const audio::PcmBuffer& buffer) { engine_->append(buffer); }
QCoro::Task<void> CloudChannelPort::finish() {
    auto finishing = engine_->finish();
    co_await finishing;
}
void CloudChannelPort::forceLanguage(std::optional<QString> code) { engine_->forceLanguage(std::move(code)); }
void CloudChannelPort::moveToDevice() { engine_->moveToDevice(); }
bool CloudChannelPort::movedToDevice() const { return engine_->movedToDevice(); }

// ---- Engines

DeviceTranscriptionEngines::DeviceTranscriptionEngines(transcription::ondevice::ModelLibrary& models,
                                                       std::shared_ptr<platform::speech::SpeechRecognition> speech,
                                                       std::shared_ptr<transcription::cloud::TranscriptionGrants> grants, transcription::Glossary* glossary)
    : models_(models),
      speech_(speech ? std::move(speech) : platform::speech::SpeechRecognition::system()),
      grants_(std::move(grants)),
      glossary_(glossary),
      tuning_(std::make_unique<transcription::cloud::CloudTranscriberTuning>()) {}

DeviceTranscriptionEngines::~DeviceTranscriptionEngines() = default;

void DeviceTranscriptionEngines::setCloudTuning(const transcription::cloud::CloudTranscriberTuning& tuning) { *tuning_ = tuning; }

transcription::TranscriptionModel DeviceTranscriptionEngines::selectedModel() { return models_.selected(); }
transcription::MeetingLanguage DeviceTranscriptionEngines::language() { return models_.language(); }
bool DeviceTranscriptionEngines::prefersCloud() { return grants_ && models_.prefersCloud(); }

bool DeviceTranscriptionEngines::isModelReady(transcription::TranscriptionModel model) {
    return models_.downloadState(model).kind == transcription::ondevice::ModelLibrary::DownloadState::ready;
}

QCoro::Task<std::shared_ptr<transcription::ondevice::WhisperEngine>> DeviceTranscriptionEngines::loadWhisper() {
    auto loading = models_.loadWhisper();
    auto engine = co_await loading;
    co_return engine;
}

QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> DeviceTranscriptionEngines::makeBuiltIn(AudioChannel channel,
                                                                                      transcription::MeetingLanguage language) {
    // Meetings use the speech module only; dictation's module is never a meeting's stand-in.
    auto creating = transcription::ondevice::PocketSphinxChannelTranscriber::create(channel, language.localeIdentifier(), false, speech_);
    std::shared_ptr<transcription::LiveTranscriber> made = co_await creating;
    co_return made;
}

QCoro::Task<std::shared_ptr<recorder::CloudSessions>> DeviceTranscriptionEngines::createCloudSessions() {
    if (!grants_) throw std::runtime_error("cloud transcription is not available");
    auto creating = transcription::cloud::CloudTranscriptionSessions::create(grants_, std::nullopt, transcription::cloud::TranscriptionPurpose::meeting);
    auto actor = co_await creating;
    std::shared_ptr<recorder::CloudSessions> sessions = std::make_shared<ServiceCloudSessions>(std::move(actor));
    co_return sessions;
}

std::shared_ptr<recorder::CloudChannel> DeviceTranscriptionEngines::makeCloudChannel(
    AudioChannel channel, std::shared_ptr<recorder::CloudSessions> sessions, recorder::CloudChannelSetup setup) {
    auto service = std::dynamic_pointer_cast<ServiceCloudSessions>(sessions);
    if (!service) throw std::invalid_argument("cloud channels need sessions made by these engines");
    auto engine = transcription::cloud::CloudChannelTranscriber::make(channel, service->actor(), std::move(setup.options),
                                                std::move(setup.liveTerms), std::move(setup.fallback),
                                                setup.silenceSeconds, std::move(setup.onFallback), *tuning_);
    return std::make_shared<CloudChannelPort>(std::move(engine));
}

QStringList DeviceTranscriptionEngines::glossaryTerms() { return glossary_ ? glossary_->termTexts() : QStringList(); }

void DeviceTranscriptionEngines::refreshGlossary() {
    if (glossary_) glossary_->refresh();  // runs on; the task frees itself when done
}

}  // namespace velto::app::wiring
