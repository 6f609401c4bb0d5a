#include "uploads/ParkedAccountUploads.h"

#include "accounts/AssistSettings.h"
#include "store/service/ClientMeetingService.h"

#include <QPointer>

namespace velto::uploads {

using store::model::RecordedBy;

using accounts::ParkedSession;

ParkedAccountUploads::ParkedAccountUploads(std::shared_ptr<store::AppDatabase> database, accounts::AccountStore& account,
                                           core::Preferences* preferences, core::Clock* clock, QObject* parent)
    : ParkedAccountUploads(
          std::move(database),
          [store = QPointer<accounts::AccountStore>(&account)] {
              return store ? store->parkedSessions() : std::vector<ParkedSession>{};
          },
          preferences, clock, parent) {}

ParkedAccountUploads::ParkedAccountUploads(std::shared_ptr<store::AppDatabase> database, Sessions sessions,
                                           core::Preferences* preferences, core::Clock* clock, QObject* parent)
    : QObject(parent),
      database_(std::move(database)),
      sessions_(std::move(sessions)),
      preferences_(preferences),
      clock_(clock ? clock : &core::Clock::system()) {}

ParkedAccountUploads::~ParkedAccountUploads() = default;

void ParkedAccountUploads::setRunning(bool running) {
    if (running == running_) return;
    running_ = running;
    emit runningChanged();
}

void ParkedAccountUploads::start() {
    if (started_) return;
    started_ = true;
    loop(QPointer<ParkedAccountUploads>(this), clock_);  // runs for the life of the object
}

QCoro::Task<> ParkedAccountUploads::loop(QPointer<ParkedAccountUploads> self, core::Clock* clock) {
    while (self) {
        auto sleep = clock->sleepCountingSuspend(std::chrono::seconds(600));
        co_await sleep;
        if (!self) co_return;
        self->schedule();
    }
}

void ParkedAccountUploads::schedule() {
    if (running_) {
        again_ = true;
        return;
    }
    setRunning(true);
    passes(QPointer<ParkedAccountUploads>(this));  // clears `running` when it ends
}

QCoro::Task<> ParkedAccountUploads::passes(QPointer<ParkedAccountUploads> self) {
    while (self) {
        self->again_ = false;
        const auto sessions = self->sessions_ ? self->sessions_() : std::vector<ParkedSession>{};
        for (const auto& session : sessions) {
            if (!self) co_return;
            auto step = self->runPass(session);
            co_await step;
        }
        if (!self) co_return;
        if (!self->again_) break;
    }
    if (self) self->setRunning(false);
}

ParkedAccountUploads::Library& ParkedAccountUploads::library(const ParkedSession& session) {
    auto& slot = libraries_[session.userId];
    if (!slot) {
        slot = std::make_unique<Library>();
        slot->client = session.client;
        slot->meetings = std::make_unique<store::MeetingLibrary>(
            database_, std::make_shared<store::service::ClientMeetingService>(session.client), preferences_);
        slot->meetings->setClock(clock_);
        slot->annotations = &store::annotations::AnnotationQueue::attach(*slot->meetings, session.client);
        slot->annotations->setClock(clock_);
        slot->recordings = std::make_unique<RecordingLibrary>(*slot->meetings, std::make_shared<ClientRecordingService>(*session.client));
        slot->recordings->setClock(clock_);
    }
    slot->meetings->setOrganizationId(session.organizationId);
    slot->meetings->setOwnerId(session.userId);
    slot->meetings->setRecordedBy(session.email ? std::optional(RecordedBy{*session.email, session.displayName})
                                                : std::nullopt);
    return *slot;
}

QCoro::Task<> ParkedAccountUploads::runStep(const Step& step, Library& library) {
    if (!step) co_return;
    try {
        auto run = step(library);
        co_await run;
    } catch (const std::exception&) {
        // Each step keeps its own retry times; a failure waits for a later pass.
    }
}

QCoro::Task<> ParkedAccountUploads::runPass(ParkedSession session) {
    QPointer<ParkedAccountUploads> self(this);
    if (!session.client) co_return;
    Library& account = library(session);

    // This account's policy, through its own client, for this step only. The settings are a child
    // of this object: should it go while the policy is asked for, they go with it, and the answer
    // that comes after is dropped rather than written to preferences that may be gone.
    bool allowed = false;
    {
        QPointer<accounts::AssistSettings> settings(
            new accounts::AssistSettings(*session.client, preferences_, clock_, this));
        settings->adoptAccount(session.userId, session.organizationId);
        auto refresh = settings->refreshPolicy();
        co_await refresh;
        if (!self || !settings) co_return;
        allowed = settings->policy().allowsCloudMeetings();
        delete settings.data();
    }
    account.meetings->setSyncEnabled(allowed);
    if (!account.meetings->syncEnabled()) co_return;

    {
        auto meetings = account.meetings->uploadPendingMeetings();
        co_await meetings;
    }
    if (!self) co_return;
    {
        auto annotations = account.annotations->uploadPendingAnnotations(std::nullopt, false);
        co_await annotations;
    }
    if (!self) co_return;
    {
        auto recordings = account.recordings->uploadPendingRecordings(std::nullopt, false);
        co_await recordings;
    }
    if (!self) co_return;
    // Copied: the application may install another step while this one runs.
    const Step diagnostics = diagnostics_;
    auto step = runStep(diagnostics, account);
    co_await step;
}

}  // namespace velto::uploads
