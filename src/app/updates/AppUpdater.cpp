#include "app/updates/AppUpdater.h"

#include <QLoggingCategory>
#include <QMetaObject>

namespace velto::app::updates {

Q_LOGGING_CATEGORY(lcUpdates, "velto.updates")

// ---- The delegate

MeetingAwareUpdaterDelegate::MeetingAwareUpdaterDelegate(std::function<bool()> meetingBusy, core::Clock& clock, QObject* parent)
    : QObject(parent), meetingBusy_(std::move(meetingBusy)), clock_(clock) {}

void MeetingAwareUpdaterDelegate::didFindValidUpdate(const UpdateItem&) { foundUpdate = true; }

void MeetingAwareUpdaterDelegate::didFinishUpdateCycle(CheckKind kind, std::exception_ptr) {
    const bool found = std::exchange(foundUpdate, false);
    if (kind == CheckKind::information && found && probeFoundUpdate) probeFoundUpdate();
}

bool MeetingAwareUpdaterDelegate::mayPerformUpdateCheck(CheckKind kind, std::exception_ptr& refusal) {
    if (kind != CheckKind::background) return true;
    if (meetingBusy_ && meetingBusy_()) {
        refusal = std::make_exception_ptr(RecordingInProgress{});
        return false;
    }
    return true;
}

bool MeetingAwareUpdaterDelegate::shouldPostponeRelaunch(std::function<void()> resume) {
    if (!meetingBusy_ || !meetingBusy_()) return false;
    qCInfo(lcUpdates, "Relaunch postponed until the recording ends");
    resumeWhenRecordingEnds(QPointer<MeetingAwareUpdaterDelegate>(this), std::move(resume));
    return true;
}

QCoro::Task<> MeetingAwareUpdaterDelegate::resumeWhenRecordingEnds(QPointer<MeetingAwareUpdaterDelegate> self,
                                                                  std::function<void()> resume) {
    while (self && self->meetingBusy_ && self->meetingBusy_()) {
        auto sleep = self->clock_.sleepCountingSuspend(std::chrono::seconds(5));
        co_await sleep;
    }
    if (!self) co_return;
    resume();
}

// ---- The model

AppUpdater::AppUpdater(Environment environment, QObject* parent)
    : QObject(parent),
      environment_(std::move(environment)),
      clock_(environment_.clock ? *environment_.clock : core::Clock::system()) {
    delegate_ = std::make_unique<MeetingAwareUpdaterDelegate>(environment_.meetingBusy, clock_);
    const std::optional<QString>& feed = environment_.feedUrl;
    if (!feed || feed->isEmpty() || !environment_.makeDriver || !environment_.makeUpdater) return;

    driver_ = environment_.makeDriver();
    updater_ = environment_.makeUpdater(*feed, *driver_, *delegate_);
    if (!updater_) return;
    try {
        updater_->start();
    } catch (const std::exception& error) {
        qCCritical(lcUpdates, "Updater did not start: %s", error.what());
        return;
    }
    updater_->checkForUpdatesInBackground();

    QPointer<AppUpdater> self(this);
    driver_->installNewest = [self] {
        if (!self || !self->updater_) return;
        waitForIdleSession(self, [self] {
            if (self && self->updater_) self->updater_->checkForUpdates();
        });
    };
    delegate_->probeFoundUpdate = [self] {
        if (!self || !self->updater_) return;
        waitForIdleSession(self, [self] {
            if (!self || !self->updater_ || self->busy()) return;
            self->driver_->nextCheck = VeltoUpdaterDriver::NextCheck::quiet;
            self->updater_->checkForUpdates();
        });
    };
    // The updater's own flag, read at each change and stored from the event loop.
    const auto mirror = [self] {
        if (!self || !self->updater_) return;
        const bool value = self->updater_->canCheckForUpdates();
        QMetaObject::invokeMethod(self.data(), [self, value] { if (self) self->setCanCheck(value); }, Qt::QueuedConnection);
    };
    connect(updater_.get(), &Updater::canCheckForUpdatesChanged, this, mirror);
    mirror();
}

AppUpdater::~AppUpdater() {
    // The updater goes first: it may still call the driver or the delegate as it ends.
    updater_.reset();
    driver_.reset();
}

void AppUpdater::setCanCheck(bool value) {
    if (canCheck_ == value) return;
    canCheck_ = value;
    emit canCheckChanged();
}

void AppUpdater::probeForUpdate() {
    if (!updater_ || busy()) return;
    updater_->checkForUpdateInformation();
}

void AppUpdater::checkForUpdates() {
    if (updater_) updater_->checkForUpdates();
}

QCoro::Task<> AppUpdater::waitForIdleSession(QPointer<AppUpdater> self, std::function<void()> action) {
    for (int slept = 0; slept < 30 && self && self->updater_ && self->updater_->sessionInProgress(); ++slept) {
        auto sleep = self->clock_.sleepCountingSuspend(std::chrono::milliseconds(100));
        co_await sleep;
    }
    if (!self) co_return;
    action();
}

}  // namespace velto::app::updates
