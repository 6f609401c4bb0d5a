// The library's background passes: on each activation of the application, every 300 s on a clock
// that keeps counting while the machine sleeps, and, for recordings, when the network comes back.
#include "platform/network/Connectivity.h"
#include "store/MeetingLibrary.h"

#include <QPointer>

namespace velto::store {

void MeetingLibrary::setQueuePass(QueuePass pass, std::function<QCoro::Task<>()> run) {
    queuePasses_[pass] = std::move(run);
}

void MeetingLibrary::applicationBecameActive() {
    if (!activationArmed_) return;
    runUploadPasses();  // runs on; the task frees itself when done
}

void MeetingLibrary::startObserving(platform::network::Connectivity* connectivity) {
    activationArmed_ = true;
    if (!watchingConnectivity_ && connectivity) {
        watchingConnectivity_ = true;
        connectivity_ = connectivity;
        const bool starting = connectivity->isOnline();
        auto previous = std::make_shared<bool>(starting);
        QPointer<MeetingLibrary> self(this);
        connect(connectivity, &platform::network::Connectivity::isOnlineChanged, this, [self, previous](bool online) {
            if (!self) return;
            const bool was = *previous;
            *previous = online;
            if (was != online) self->connectivityChanged(was);
        });
    }
    // A new loop replaces the old one: the old one ends at its next wake.
    const uint64_t generation = ++retryLoopGeneration_;
    QPointer<MeetingLibrary> self(this);
    const core::Clock* clock = clock_;
    auto loop = [](QPointer<MeetingLibrary> self, const core::Clock* clock, uint64_t generation) -> QCoro::Task<> {
        while (self && self->retryLoopGeneration_ == generation) {
            auto sleep = const_cast<core::Clock*>(clock)->sleepCountingSuspend(std::chrono::seconds(300));
            co_await sleep;
            if (!self || self->retryLoopGeneration_ != generation) co_return;
            auto passes = self->runUploadPasses();
            co_await passes;
        }
    };
    loop(self, clock, generation);
}

bool MeetingLibrary::isOnline() const { return connectivity_ ? connectivity_->isOnline() : true; }

void MeetingLibrary::connectivityChanged(bool wasOnline) {
    const bool online = isOnline();
    if (wasOnline || !online || !syncEnabled_ || !ownerId_ || !forcedRecordingPass_) return;
    forcedRecordingPass_();
}

QCoro::Task<> MeetingLibrary::runUploadPasses() {
    QPointer<MeetingLibrary> self(this);
    auto runQueue = [](QPointer<MeetingLibrary> self, QueuePass pass) -> QCoro::Task<> {
        if (!self) co_return;
        auto found = self->queuePasses_.find(pass);
        if (found == self->queuePasses_.end() || !found->second) co_return;
        try {
            auto run = found->second();
            co_await run;
        } catch (const std::exception&) {
        }
    };
    for (QueuePass pass : {QueuePass::annotations, QueuePass::recordings, QueuePass::diagnostics}) {
        auto step = runQueue(self, pass);
        co_await step;
    }
    if (!self) co_return;
    {
        auto step = self->pushPendingTitles();
        co_await step;
    }
    if (!self) co_return;
    {
        auto step = self->pushPendingCallApps();
        co_await step;
    }
    if (!self) co_return;
    auto step = self->reportMeetingTimes();
    co_await step;
}

}  // namespace velto::store
