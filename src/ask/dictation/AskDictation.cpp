#include "ask/dictation/AskDictation.h"

#include "audio/Capture.h"
#include "core/Logging.h"
#include "core/Strings.h"
#include "recorder/MeetingRecorder.h"
#include "transcription/ondevice/BuiltInRecogniserSetupError.h"
#include "transcription/ondevice/ModelLibrary.h"

#include <QLoggingCategory>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <qcoro/qcorosignal.h>

VELTO_LOGGING_CATEGORY(lcDictation, "velto.dictation")

namespace velto::ask::dictation {

namespace {
double secondsSince(std::chrono::nanoseconds from, std::chrono::nanoseconds now) {
    return std::chrono::duration<double>(now - from).count();
}
}  // namespace

// The end of a run's listening, and of its consumer, as signals a task can wait for.
class RunSignals : public QObject {
    Q_OBJECT
public:
    bool stopped = false;
    bool consumed = false;
signals:
    void stopEnded();
    void consumerEnded();
};

struct AskDictation::Run {
    QPointer<AskSession> session;
    QUuid sessionId;
    QUuid owner;
    recorder::DictationMicrophone microphone;
    std::shared_ptr<transcription::TranscriberSlot> slot = std::make_shared<transcription::TranscriberSlot>();
    std::unique_ptr<DictationCapture> capture;
    bool usesEcho = false;
    DictationDraft draft;
    bool writes = true;
    bool isReady = false;
    std::chrono::nanoseconds lastHeard{0};
    std::unique_ptr<RunSignals> events = std::make_unique<RunSignals>();
    transcription::TranscriptUpdates updates;
    bool consumerCancelled = false;
    // The input mute this run lifted, and the count of mute changes right after it did.
    bool liftedMute = false;
    std::uint64_t muteMark = 0;

    void endStop() {
        if (events->stopped) return;
        events->stopped = true;
        emit events->stopEnded();
    }
};

std::shared_ptr<AskDictation> AskDictation::make(Services services) {
    return std::shared_ptr<AskDictation>(new AskDictation(std::move(services)));
}

AskDictation::AskDictation(Services services)
    : services_(std::move(services)), clock_(services_.clock ? *services_.clock : core::Clock::system()) {
    if (services_.recorder) {
        microphone_ = services_.recorder->microphone();
        QPointer<AskDictation> self(this);
        services_.recorder->observe([self] {
            if (self) self->followMicrophone();
        });
    }
}

AskDictation::~AskDictation() {
    if (run_) releaseMicrophone(*run_);
}

void AskDictation::followMicrophone() {
    const auto now = services_.recorder->microphone();
    if (now == microphone_) return;
    microphone_ = now;
    emit microphoneChanged();
}

// ---- What the views read

AskSession* AskDictation::listeningSession() const { return run_ ? run_->session.data() : nullptr; }
bool AskDictation::isReady() const { return run_ && run_->isReady; }
std::optional<QUuid> AskDictation::listeningOwner() const {
    if (!run_) return std::nullopt;
    return run_->owner;
}

std::optional<QString> AskDictation::problemFor(const QUuid& sessionId) const {
    if (problem_ && problem_->session == sessionId) return problem_->message;
    return std::nullopt;
}

QString AskDictation::problemMessage(const QString& sessionId) const {
    return problemFor(QUuid::fromString(sessionId)).value_or(QString());
}

QString AskDictation::problemSessionText() const {
    return problem_ ? problem_->session.toString(QUuid::WithoutBraces) : QString();
}
QString AskDictation::problemText() const { return problem_ ? problem_->message : QString(); }

void AskDictation::setRun(std::shared_ptr<Run> run) {
    if (run_ == run) return;
    run_ = std::move(run);
    emit runChanged();
}

void AskDictation::setStarting(bool starting) {
    if (isStarting_ == starting) return;
    isStarting_ = starting;
    emit isStartingChanged();
}

void AskDictation::setProblem(std::optional<Problem> problem) {
    if (problem_ == problem) return;
    problem_ = std::move(problem);
    emit problemChanged();
}

// ---- The operations

void AskDictation::toggle(AskSession* session, const QString& owner) { toggle(session, QUuid::fromString(owner)); }

void AskDictation::toggle(AskSession* session, const QUuid& owner) {
    if (!session) return;
    if (run_ && run_->session == session) {
        stop();
        return;
    }
    stop();
    setProblem(std::nullopt);
    if (isStarting_) return;
    setStarting(true);
    start(shared_from_this(), QPointer<AskSession>(session), owner);
}

void AskDictation::stop() {
    if (!run_) return;
    auto run = run_;
    setRun(nullptr);
    releaseMicrophone(*run);
    draining_.push_back(run);
    run->endStop();
}

void AskDictation::stopForOwner(const QString& owner) {
    if (run_ && run_->owner == QUuid::fromString(owner)) stop();
}

void AskDictation::detach(AskSession* session) {
    if (!session) return;
    if (problem_ && problem_->session == session->uuid()) setProblem(std::nullopt);
    if (run_ && run_->session == session) stop();
    for (const auto& run : draining_) {
        if (run->session == session || run->sessionId == session->uuid()) run->writes = false;
    }
}

void AskDictation::configurationChanged() {
    std::weak_ptr<AskDictation> weak = weak_from_this();
    // From the capture's thread: the stop runs on the main thread, if the dictation still exists.
    QMetaObject::invokeMethod(
        this,
        [weak] {
            if (auto self = weak.lock()) self->stop();
        },
        Qt::QueuedConnection);
}

// ---- Start

QCoro::Task<void> AskDictation::start(std::shared_ptr<AskDictation> self, QPointer<AskSession> session, QUuid owner) {
    struct EndsStarting {
        AskDictation* dictation;
        ~EndsStarting() { dictation->setStarting(false); }
    } endsStarting{self.get()};

    auto authorizing = self->services_.audio->authorize();
    const bool authorized = co_await authorizing;
    if (!session) co_return;
    const QUuid sessionId = session->uuid();
    if (!authorized) {
        self->setProblem(Problem{sessionId, core::strings::text("mac.ask.dictation.error.denied")});
        co_return;
    }

    auto run = std::make_shared<Run>();
    run->session = session;
    run->sessionId = sessionId;
    run->owner = owner;
    run->microphone = self->services_.recorder->microphone();
    run->lastHeard = self->clock_.monotonic();
    const std::shared_ptr<transcription::TranscriberSlot> slot = run->slot;
    auto toSlot = [slot](const audio::PcmBuffer& buffer) { slot->append(buffer); };

    using Kind = recorder::DictationMicrophone::Kind;
    switch (run->microphone.kind) {
    case Kind::typingOnly:
        co_return;
    case Kind::recording:
        if (self->services_.recorder->microphone() != run->microphone) co_return;
        if (!self->services_.recorder->beginEchoDictation(toSlot)) co_return;
        run->usesEcho = true;
        break;
    case Kind::free: {
        auto& recorder = *self->services_.recorder;
        if (recorder.isMuted()) {
            try {
                recorder.setMuted(false);
                run->liftedMute = true;
                run->muteMark = recorder.muteChanges();
            } catch (const std::exception& error) {
                qCWarning(lcDictation, "The input mute could not be lifted: %s", error.what());
            }
        }
        std::weak_ptr<AskDictation> weak = self;
        try {
            run->capture = self->services_.audio->start(toSlot, [weak] {
                if (auto dictation = weak.lock()) dictation->configurationChanged();
            });
        } catch (...) {
            QString message = core::strings::text("mac.ask.dictation.error.could_not_start");
            try {
                throw;
            } catch (const audio::MicrophoneCaptureError& error) {
                message = error.localizedDescription();
            } catch (const std::exception& error) {
                qCWarning(lcDictation, "The microphone did not start: %s", error.what());
            }
            self->releaseMicrophone(*run);  // puts back a mute this run lifted
            self->setProblem(Problem{sessionId, message});
            co_return;
        }
        break;
    }
    }

    self->setRun(run);
    runEngine(self, run);
    watch(self, run);
}

// ---- Release, fail

void AskDictation::releaseMicrophone(Run& run) {
    if (run.capture) {
        run.capture->stop();
        run.capture.reset();
    }
    if (run.usesEcho) {
        run.usesEcho = false;
        services_.recorder->endEchoDictation();
    }
    if (run.liftedMute) {
        run.liftedMute = false;
        // The user's mute comes back, unless someone changed it while the run listened.
        auto& recorder = *services_.recorder;
        if (recorder.muteChanges() == run.muteMark && !recorder.isMuted()) {
            try {
                recorder.setMuted(true);
            } catch (const std::exception& error) {
                qCWarning(lcDictation, "The input mute could not be put back: %s", error.what());
            }
        }
    }
}

void AskDictation::removeDraining(const std::shared_ptr<Run>& run) {
    draining_.erase(std::remove(draining_.begin(), draining_.end(), run), draining_.end());
}

void AskDictation::fail(const std::shared_ptr<Run>& run, const QString& message) {
    if (run_ == run) {
        setRun(nullptr);
        releaseMicrophone(*run);
    }
    run->slot->discard();
    run->endStop();
    removeDraining(run);
    setProblem(Problem{run->sessionId, message});
}

// ---- The engine, its consumer, the watcher

QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> AskDictation::makeTranscriber(std::shared_ptr<Run> run) {
    (void)run;
    auto& engines = *services_.engines;
    const auto forced = services_.recorder->forcedLanguage();
    if (engines.prefersCloud()) {
        std::weak_ptr<AskDictation> weak = weak_from_this();
        DictationEngines::Fallback fallback = [weak]() -> QCoro::Task<std::shared_ptr<transcription::LiveTranscriber>> {
            auto self = weak.lock();
            if (!self) throw std::runtime_error("the dictation is gone");
            auto making = self->services_.engines->makeDevice(self->services_.recorder->forcedLanguage());
            auto made = co_await making;
            co_return made;
        };
        auto making = engines.makeCloud(forced, std::move(fallback));
        auto cloud = co_await making;
        if (cloud) co_return cloud;
    }
    auto making = engines.makeDevice(forced);
    auto device = co_await making;
    co_return device;
}

QCoro::Task<void> AskDictation::runEngine(std::shared_ptr<AskDictation> self, std::shared_ptr<Run> run) {
    std::shared_ptr<transcription::LiveTranscriber> transcriber;
    std::optional<QString> failure;
    try {
        auto making = self->makeTranscriber(run);
        transcriber = co_await making;
        if (!transcriber) throw std::runtime_error("no engine");
    } catch (const transcription::ondevice::BuiltInRecogniserSetupError& error) {
        failure = error.localizedDescription();
    } catch (const transcription::ondevice::ModelError& error) {
        failure = error.localizedDescription();
    } catch (const std::exception& error) {
        qCWarning(lcDictation, "Dictation could not start its engine: %s", error.what());
        failure = core::strings::text("mac.ask.dictation.error.could_not_start");
    }
    if (failure) {
        self->fail(run, *failure);
        co_return;
    }

    run->updates = transcriber->updates();
    consume(self, run, transcriber);
    run->slot->attach(transcriber);
    run->isReady = true;
    run->lastHeard = self->clock_.monotonic();

    auto stopping = waitForStop(run);
    co_await stopping;
    auto finishing = finishThenConsumer(run, transcriber);
    const bool inTime = co_await recorder::waitAtMost(drainSeconds, std::move(finishing), self->clock_);
    if (!inTime) {
        qCInfo(lcDictation, "Dictation's engine did not finish in time; its last words are dropped");
        run->consumerCancelled = true;
        if (run->updates) run->updates->terminate();
    }
    self->removeDraining(run);
}

QCoro::Task<void> AskDictation::waitForStop(std::shared_ptr<Run> run) {
    if (run->events->stopped) co_return;
    co_await qCoro(run->events.get(), &RunSignals::stopEnded);
}

QCoro::Task<void> AskDictation::finishThenConsumer(std::shared_ptr<Run> run, std::shared_ptr<transcription::LiveTranscriber> transcriber) {
    auto finishing = transcriber->finish();
    co_await finishing;
    if (run->events->consumed) co_return;
    co_await qCoro(run->events.get(), &RunSignals::consumerEnded);
}

QCoro::Task<void> AskDictation::consume(std::weak_ptr<AskDictation> weak, std::shared_ptr<Run> run,
                                        std::shared_ptr<transcription::LiveTranscriber> transcriber) {
    const transcription::TranscriptUpdates updates = run->updates;
    std::exception_ptr error;
    try {
        while (true) {
            auto next = updates->next();
            auto update = co_await next;
            if (!update || run->consumerCancelled) break;
            auto self = weak.lock();
            if (!self || !run->writes) continue;
            AskSession* session = run->session.data();
            if (!session) continue;
            if (session->stateKind() == AskSession::StateKind::asking) {
                self->detach(session);
                continue;
            }
            if (!update->text.isEmpty()) run->lastHeard = self->clock_.monotonic();
            DictationEngines* engines = self->services_.engines.get();
            const QString merged = run->draft.apply(*update, session->draft(),
                                                    [engines](const QString& text) { return engines->correct(text); });
            if (merged != session->draft()) session->setDraft(merged);
        }
    } catch (...) {
        error = std::current_exception();
    }
    (void)transcriber;
    run->events->consumed = true;
    emit run->events->consumerEnded();
    if (error && !run->consumerCancelled) {
        if (auto self = weak.lock()) self->fail(run, core::strings::text("mac.ask.dictation.error.stopped"));
    }
}

QCoro::Task<void> AskDictation::watch(std::shared_ptr<AskDictation> self, std::shared_ptr<Run> run) {
    while (self->run_ == run) {
        auto sleeping = self->clock_.sleep(std::chrono::duration_cast<std::chrono::milliseconds>(watchInterval));
        co_await sleeping;
        if (self->run_ != run) co_return;
        self->followMicrophone();
        if (self->services_.recorder->microphone() != run->microphone) {
            self->stop();
        } else if (run->isReady && secondsSince(run->lastHeard, self->clock_.monotonic()) >= silenceSeconds) {
            self->stop();
        }
    }
}

}  // namespace velto::ask::dictation

#include "AskDictation.moc"
