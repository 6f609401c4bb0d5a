#pragma once
// Scriptable stand-ins for what the recorder asks of the rest of the application.
#include "api/APIError.h"
#include "platform/audio/FakeSoundServer.h"
#include "recorder/MeetingRecorder.h"
#include "support/TaskWait.h"
#include "transcription/TranscriptUpdateStream.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <mutex>
#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

namespace velto::recorder::testing {

// Suspends the calling coroutine for `ms` milliseconds of real time.
inline QCoro::Task<void> sleepFor(int ms) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    auto waiting = qCoro(&timer).waitForTimeout();
    co_await waiting;
}

using velto::test::spinFor;

// A tone, so every AAC frame holds sound.
inline audio::PcmBuffer tone(double seconds, double rate = 48000) {
    std::vector<float> samples(std::size_t(std::llround(seconds * rate)));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * float(std::sin(double(i) * 0.05));
    return audio::PcmBuffer::mono(std::move(samples), rate);
}

// Runs the event loop until `done` or `timeoutMs` passed; returns `done()`.
inline bool spinUntil(const std::function<bool()>& done, int timeoutMs = 5000) { return test::spinUntil(done, timeoutMs); }

// Runs a task to its end on the event loop, swallowing what it throws.
template <class T>
inline void runToEnd(QCoro::Task<T>&& task, int timeoutMs = 60000) {
    (void)test::runToEnd(std::move(task), timeoutMs);
}

class FakePermission final : public MicrophonePermission {
public:
    bool authorized = true;
    bool isAuthorized() override { return authorized; }
};

class FakePolicy final : public RecordingPolicy {
public:
    bool canRecord = true;
    Mode mode = Mode::cloud;
    std::optional<QString> name = QStringLiteral("Ada Lovelace");
    std::map<PolicyFeatureKind, QString> blocked;
    // Applied by the first refresh (blocking a feature after the fetch).
    std::map<PolicyFeatureKind, QString> blockedAfterRefresh;
    bool refreshNeverEnds = false;
    bool cloudMeetingsAllowed = true;
    bool couldNotCheck = false;
    bool cloudTranscription = false;
    int refreshes = 0;

    bool canRecordMeetings() override { return canRecord; }
    std::optional<QString> accountName() override { return name; }
    std::optional<QString> blockedMessage(PolicyFeatureKind feature) override {
        if (auto it = blocked.find(feature); it != blocked.end()) return it->second;
        return std::nullopt;
    }
    Mode effectiveMode() override { return mode; }
    QCoro::Task<void> refreshPolicy() override {
        ++refreshes;
        if (refreshNeverEnds) {
            auto endless = sleepFor(3'600'000);
            co_await endless;
        }
        for (const auto& [feature, message] : blockedAfterRefresh) blocked[feature] = message;
        co_return;
    }
    QCoro::Task<bool> refreshPolicyIfStale(PolicyFeatureKind) override { co_return cloudMeetingsAllowed; }
    bool couldNotCheckPolicy() override { return couldNotCheck; }
    bool allowsCloudTranscription() override { return cloudTranscription; }
};

class FakeLibrary final : public RecorderLibrary {
public:
    std::optional<QString> signedOutMessage;
    std::vector<NewMeeting> inserted;
    std::vector<QUuid> deleted;
    std::vector<QUuid> markedCloud, markedLocal;
    std::vector<std::pair<QString, QUuid>> transcriberIds, remoteIds;
    std::vector<std::pair<store::model::CallApp, QUuid>> callApps;
    std::vector<std::pair<QUuid, store::model::CallApp>> clearedPending;
    int pushes = 0;
    std::vector<store::model::TranscriptSegment> segments;

    void assignWorkspaceAndFolders(const NewMeeting& meeting) override {
        if (signedOutMessage) throw RecorderLibraryError(*signedOutMessage);
        inserted.push_back(meeting);
    }
    void setCallApp(store::model::CallApp app, const QUuid& id) override { callApps.emplace_back(app, id); }
    void markCloud(const QUuid& id) override { markedCloud.push_back(id); }
    void markLocal(const QUuid& id) override { markedLocal.push_back(id); }
    void setTranscriberIdLater(const QString& value, const QUuid& id) override { transcriberIds.emplace_back(value, id); }
    void setRemoteIdLater(const QString& value, const QUuid& id) override { remoteIds.emplace_back(value, id); }
    void clearCallAppPending(const QUuid& id, store::model::CallApp app) override { clearedPending.emplace_back(id, app); }
    void pushPendingCallApps() override { ++pushes; }
    void deleteUnfinishedMeeting(const QUuid& id) override { deleted.push_back(id); }
    void appendFinalSegment(const QUuid&, const store::model::TranscriptSegment& segment) override { segments.push_back(segment); }
    int claimFailures = 0;  // the next claims that throw
    std::vector<FinishedMeeting> finished;
    std::vector<std::vector<store::model::TranscriptSegment>> finishedSegments;
    std::vector<std::vector<store::model::MeetingSpeaker>> finishedSpeakers;
    std::vector<QUuid> recovering;
    std::vector<QUuid> diagnosticsKept;
    std::vector<QUuid> uploads;
    void claimMeetingForWorkspace(const FinishedMeeting& meeting, const std::vector<store::model::TranscriptSegment>& segs,
                                  const std::vector<store::model::MeetingSpeaker>& speakers) override {
        if (claimFailures > 0) {
            --claimFailures;
            throw std::runtime_error("disk I/O error");
        }
        finished.push_back(meeting);
        finishedSegments.push_back(segs);
        finishedSpeakers.push_back(speakers);
    }
    void keepDiagnostics(const diagnostics::MeetingDiagnostics&, const QUuid& id) override { diagnosticsKept.push_back(id); }
    void keepForRecovery(const QUuid& id, const std::vector<store::model::TranscriptSegment>& kept,
                         const std::vector<store::model::MeetingSpeaker>& speakers) override {
        recovering.push_back(id);
        for (const auto& segment : kept) {
            std::erase_if(segments, [&](const store::model::TranscriptSegment& s) { return s.id == segment.id; });
            segments.push_back(segment);
        }
        savedSpeakers.insert(savedSpeakers.end(), speakers.begin(), speakers.end());
    }
    void uploadMeetingLater(const QUuid& id) override { uploads.push_back(id); }
    std::vector<QUuid> deletedSegments;
    std::vector<store::model::MeetingSpeaker> savedSpeakers;
    void deleteSegmentLater(const QUuid& id) override {
        deletedSegments.push_back(id);
        std::erase_if(segments, [&](const store::model::TranscriptSegment& s) { return s.id == id; });
    }
    void saveSpeakersLater(const QUuid&, const std::vector<store::model::MeetingSpeaker>& speakers) override {
        savedSpeakers.insert(savedSpeakers.end(), speakers.begin(), speakers.end());
    }
};

class FakeService final : public MeetingService {
public:
    std::optional<api::APIError> failure;
    QString remoteId = QStringLiteral("remote-42");
    std::vector<CreateMeetingRequest> requests;
    std::function<void()> whileCreating;

    QCoro::Task<QString> createMeeting(CreateMeetingRequest request) override {
        requests.push_back(request);
        auto pause = sleepFor(createDelayMs);
        co_await pause;
        if (whileCreating) whileCreating();
        if (failure) throw *failure;
        co_return remoteId;
    }

    // Filing into folders: every call in order; the listed folders refuse.
    int createDelayMs = 1;
    std::vector<std::pair<QString, QString>> filed;
    std::set<QString> refusingFolders;
    QCoro::Task<void> fileMeeting(QString folderId, QString remote) override {
        filed.emplace_back(folderId, remote);
        if (refusingFolders.count(folderId)) throw api::APIError::notFound();
        co_return;
    }
};

// A transcriber that counts what it receives and emits what the test tells it to.
class FakeTranscriber final : public CloudChannel {
public:
    explicit FakeTranscriber(store::model::AudioChannel channel) : channel_(channel) {}
    store::model::AudioChannel channel() const override { return channel_; }
    QCoro::Task<void> prepare() override {
        ++prepared;
        if (prepareFailure) throw std::runtime_error(prepareFailure->toStdString());
        co_return;
    }
    transcription::TranscriptUpdates updates() override { return stream_; }
    void append(const audio::PcmBuffer& buffer) override {
        std::lock_guard guard(lock_);
        frames_ += double(buffer.frames());
        seconds_ += buffer.duration();
        rate_ = buffer.sampleRate();
    }
    QCoro::Task<void> finish() override {
        ++finished;
        if (finishNeverEnds) {
            auto endless = sleepFor(3'600'000);
            co_await endless;
        }
        stream_->finish();
        co_return;
    }
    // The languages forced on it, in call order.
    void forceLanguage(std::optional<QString> code) override { forced.push_back(std::move(code)); }
    std::vector<std::optional<QString>> forced;
    void moveToDevice() override { moved = true; }
    bool movedToDevice() const override { return moved; }
    // In-person switches, in call order: "room", "room off", "suspend", "resume".
    void setInPerson(std::optional<InPerson> value) override {
        switches.push_back(value ? QStringLiteral("room") : QStringLiteral("room off"));
        inPerson = std::move(value);
    }
    void setSuspended(bool value) override { switches.push_back(value ? QStringLiteral("suspend") : QStringLiteral("resume")); }
    std::vector<QString> switches;
    std::optional<InPerson> inPerson;

    void emitUpdate(transcription::TranscriptUpdate update) { stream_->yield(std::move(update)); }
    double seconds() const {
        std::lock_guard guard(lock_);
        return seconds_;
    }
    double sampleRate() const {
        std::lock_guard guard(lock_);
        return rate_;
    }

    std::optional<QString> prepareFailure;
    bool finishNeverEnds = false;
    std::atomic<int> prepared{0};
    std::atomic<int> finished{0};
    bool moved = false;
    std::optional<CloudChannelSetup> setup;

private:
    store::model::AudioChannel channel_;
    transcription::TranscriptUpdates stream_ = transcription::TranscriptUpdateStream::make();
    mutable std::mutex lock_;
    double frames_ = 0;
    double seconds_ = 0;
    double rate_ = 0;
};

class FakeSessions final : public CloudSessions {
public:
    QString endpointSlug() const override { return QStringLiteral("soniox-eu"); }
    QCoro::Task<void> setMeetingId(QString id) override {
        meetingId = id;
        co_return;
    }
    QString meetingId;

    // Room sessions: counted; fail with `roomFailure`; take `roomDelayMs`.
    int roomRequests = 0;
    int roomDelayMs = 1;
    std::optional<api::APIError> roomFailure;
    QCoro::Task<std::shared_ptr<CloudSessions>> inPersonSessions() override {
        ++roomRequests;
        auto pause = sleepFor(roomDelayMs);
        co_await pause;
        if (roomFailure) throw *roomFailure;
        co_return std::make_shared<FakeSessions>();
    }
};

class FakeEngines final : public TranscriptionEngines, public std::enable_shared_from_this<FakeEngines> {
public:
    transcription::TranscriptionModel model = transcription::TranscriptionModel::builtIn;
    transcription::MeetingLanguage meetingLanguage = transcription::MeetingLanguage::english;
    bool cloudPreferred = false;
    bool modelReady = true;
    int builtInDelayMs = 0;
    std::optional<QString> builtInFailure;
    std::optional<QString> prepareFailure;
    bool sessionsFail = false;
    std::vector<std::shared_ptr<FakeTranscriber>> made;
    std::vector<std::shared_ptr<FakeTranscriber>> cloud;

    transcription::TranscriptionModel selectedModel() override { return model; }
    transcription::MeetingLanguage language() override { return meetingLanguage; }
    bool prefersCloud() override { return cloudPreferred; }
    bool isModelReady(transcription::TranscriptionModel) override { return modelReady; }
    std::shared_ptr<transcription::ondevice::WhisperEngine> whisper;
    QCoro::Task<std::shared_ptr<transcription::ondevice::WhisperEngine>> loadWhisper() override {
        if (whisper) co_return whisper;
        throw std::runtime_error("no model");
        co_return std::shared_ptr<transcription::ondevice::WhisperEngine>{};
    }
    QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> makeBuiltIn(store::model::AudioChannel channel, transcription::MeetingLanguage) override {
        auto keep = shared_from_this();  // a make still waiting outlives the test that began it
        if (builtInDelayMs > 0) {
            auto pause = sleepFor(builtInDelayMs);
            co_await pause;
        }
        if (builtInFailure) throw std::runtime_error(builtInFailure->toStdString());
        auto transcriber = std::make_shared<FakeTranscriber>(channel);
        transcriber->prepareFailure = prepareFailure;
        made.push_back(transcriber);
        co_return transcriber;
    }
    std::shared_ptr<FakeSessions> sessions;  // the last made
    QCoro::Task<std::shared_ptr<CloudSessions>> createCloudSessions() override {
        if (sessionsFail) throw api::APIError::server(500);
        auto made = std::make_shared<FakeSessions>();
        sessions = made;
        co_return made;
    }
    std::shared_ptr<CloudChannel> makeCloudChannel(store::model::AudioChannel channel, std::shared_ptr<CloudSessions>,
                                                   CloudChannelSetup setup) override {
        auto transcriber = std::make_shared<FakeTranscriber>(channel);
        transcriber->setup = std::move(setup);
        cloud.push_back(transcriber);
        return transcriber;
    }
};

// Screenshots, the notebook draft and renames as the meeting library would take them.
class FakeExtras final : public MeetingExtras {
public:
    std::vector<std::pair<MeetingScreenshot, QUuid>> screenshots;
    std::vector<std::pair<std::optional<QUuid>, bool>> annotationUploads;
    struct Save {
        QString text;
        QUuid meetingId;
        std::function<void(std::optional<QString>)> done;
    };
    std::vector<Save> saves;
    std::vector<std::pair<QUuid, QString>> renames;
    std::optional<QString> renameFailure;
    int renameDelayMs = 1;
    int titlePushes = 0;

    void insertScreenshot(const MeetingScreenshot& shot, const QUuid& id) override { screenshots.emplace_back(shot, id); }
    // While set and true, an annotation upload does not end.
    std::shared_ptr<bool> annotationsHang;
    QCoro::Task<void> uploadPendingAnnotations(std::optional<QUuid> id, bool ignoring) override {
        annotationUploads.emplace_back(id, ignoring);
        for (auto hang = annotationsHang; hang && *hang;) {
            auto pause = sleepFor(5);
            co_await pause;
        }
    }
    void saveNotebook(const QString& text, const QUuid& id, std::function<void(std::optional<QString>)> done) override {
        saves.push_back({text, id, std::move(done)});
    }
    QCoro::Task<void> rename(const QUuid& id, const QString& title) override {
        renames.emplace_back(id, title);
        auto pause = sleepFor(renameDelayMs);
        co_await pause;
        if (renameFailure) throw RecorderLibraryError(*renameFailure);
    }
    QCoro::Task<void> pushPendingTitles() override {
        ++titlePushes;
        co_return;
    }
};

class FakeDictation final : public Dictation {
public:
    int stops = 0;
    void stop() override { ++stops; }
};

// A live-lines sender that drops what it is given.
class NullSender final : public uploads::LiveSegmentsSender {
public:
    QCoro::Task<void> appendLiveSegments(QString, std::vector<uploads::LiveLine>, std::vector<QString>) override {
        co_return;
    }
};

// A recorder's services on fresh fakes, headless: no call window monitor, no following the
// system's sleep, no raw microphone file. Tests replace the parts they hold on to.
inline MeetingRecorder::Services headlessServices() {
    MeetingRecorder::Services services;
    services.soundServer = std::make_shared<platform::audio::FakeSoundServer>();
    services.permission = std::make_shared<FakePermission>();
    services.policy = std::make_shared<FakePolicy>();
    services.library = std::make_shared<FakeLibrary>();
    services.service = std::make_shared<FakeService>();
    services.liveSegments = std::make_shared<NullSender>();
    services.engines = std::make_shared<FakeEngines>();
    services.speakerMonitor = false;
    services.followSystemSleep = false;
    services.keepsRawMicrophoneLocation = false;
    return services;
}

}  // namespace velto::recorder::testing
