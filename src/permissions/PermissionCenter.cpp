#include "permissions/PermissionCenter.h"

#include "core/Preferences.h"
#include "platform/system/PermissionProbes.h"

namespace velto::permissions {
namespace {

using Status = PermissionCenter::Status;
using platform::system::ProbeStatus;

Status fromProbe(ProbeStatus status) {
    switch (status) {
    case ProbeStatus::granted: return Status::granted;
    case ProbeStatus::denied: return Status::denied;
    case ProbeStatus::notAsked: return Status::notAsked;
    }
    return Status::notAsked;
}

}  // namespace

PermissionCenter::Status preflightSystemAudioAccess(platform::system::PermissionProbes& probes) {
    return fromProbe(probes.systemAudio());
}

PermissionCenter::Status preflightSystemAudioAccess() { return preflightSystemAudioAccess(platform::system::PermissionProbes::shared()); }

QCoro::Task<> requestSystemAudioAccess(platform::system::PermissionProbes& probes) {
    auto request = probes.requestSystemAudio();
    co_await request;
}

bool openPrivacySettings(const QString& pane) { return platform::system::PermissionProbes::shared().openPrivacySettings(pane); }

PermissionCenter::PermissionCenter(QObject* parent)
    : PermissionCenter(platform::system::PermissionProbes::shared(), core::Preferences::shared(), core::Clock::system(), parent) {}

PermissionCenter::PermissionCenter(platform::system::PermissionProbes& probes, core::Preferences& defaults, core::Clock& clock, QObject* parent)
    : QObject(parent), probes_(probes), defaults_(defaults), clock_(clock), guide_(new AccessibilityGuide(this)) {
    hasCompletedReview_ = defaults_.boolValue(completedReviewKey).value_or(false);
    refreshPermissions();
}

PermissionCenter::~PermissionCenter() {
    // The poll only holds the centre weakly; it would otherwise keep sleeping and checking forever.
    if (poller_) poller_->cancel();
}

bool PermissionCenter::essentialsGranted() const {
    return microphone_ == Status::granted && systemAudio_ == Status::granted && accessibility_ == Status::granted;
}

void PermissionCenter::setStatus(Status PermissionCenter::*field, Status value, void (PermissionCenter::*changed)()) {
    if (this->*field == value) return;
    const bool essentials = essentialsGranted();
    this->*field = value;
    emit(this->*changed)();
    if (essentials != essentialsGranted()) emit essentialsGrantedChanged();
}

void PermissionCenter::setFlag(bool PermissionCenter::*field, bool value, void (PermissionCenter::*changed)()) {
    if (this->*field == value) return;
    this->*field = value;
    emit(this->*changed)();
}

void PermissionCenter::setHasCompletedReview(bool value) {
    setFlag(&PermissionCenter::hasCompletedReview_, value, &PermissionCenter::hasCompletedReviewChanged);
}

void PermissionCenter::setReviewRequested(bool value) {
    setFlag(&PermissionCenter::reviewRequested_, value, &PermissionCenter::reviewRequestedChanged);
}

void PermissionCenter::refreshPermissions() {
    setStatus(&PermissionCenter::microphone_, fromProbe(probes_.microphone()), &PermissionCenter::microphoneChanged);
    setStatus(&PermissionCenter::systemAudio_, preflightSystemAudioAccess(probes_), &PermissionCenter::systemAudioChanged);
    setStatus(&PermissionCenter::accessibility_, probes_.accessibilityEnabled() ? Status::granted : Status::notAsked,
              &PermissionCenter::accessibilityChanged);
    if (accessibility_ == Status::granted) guide_->orderOut();
    // Only a refused request says denied; a later read without access keeps it.
    const Status screen = probes_.screenCaptureAllowed() ? Status::granted
                          : screenRecording_ == Status::denied ? Status::denied
                                                               : Status::notAsked;
    setStatus(&PermissionCenter::screenRecording_, screen, &PermissionCenter::screenRecordingChanged);
}

void PermissionCenter::completeReview() {
    setReviewRequested(false);
    setHasCompletedReview(true);
    defaults_.setValue(completedReviewKey, true);
}

QCoro::Task<> PermissionCenter::requestMicrophone() {
    if (requestingMicrophone_) co_return;
    QPointer<PermissionCenter> self(this);
    setFlag(&PermissionCenter::requestingMicrophone_, true, &PermissionCenter::requestingMicrophoneChanged);
    refreshPermissions();
    if (microphone_ == Status::denied) {
        openPrivacySettingsPane(QStringLiteral("Privacy_Microphone"));
    } else if (microphone_ == Status::notAsked) {
        auto request = probes_.requestMicrophone();
        co_await request;
        if (!self) co_return;
        refreshPermissions();
    }
    setFlag(&PermissionCenter::requestingMicrophone_, false, &PermissionCenter::requestingMicrophoneChanged);
}

QCoro::Task<> PermissionCenter::requestSystemAudio() {
    if (requestingSystemAudio_) co_return;
    QPointer<PermissionCenter> self(this);
    setFlag(&PermissionCenter::requestingSystemAudio_, true, &PermissionCenter::requestingSystemAudioChanged);
    refreshPermissions();
    if (systemAudio_ == Status::denied) {
        openPrivacySettingsPane(QStringLiteral("Privacy_AudioCapture"));
    } else if (systemAudio_ == Status::notAsked) {
        auto request = requestSystemAudioAccess(probes_);
        co_await request;
        if (!self) co_return;
        refreshPermissions();
    }
    setFlag(&PermissionCenter::requestingSystemAudio_, false, &PermissionCenter::requestingSystemAudioChanged);
}

void PermissionCenter::requestScreenRecording() {
    refreshPermissions();
    if (screenRecording_ == Status::granted) return;
    if (screenRecording_ == Status::denied) {
        openPrivacySettingsPane(QStringLiteral("Privacy_ScreenCapture"));
        return;
    }
    // A desktop that cannot be asked ahead of a capture leaves the status as it is.
    if (probes_.requestScreenCapture() == false) {
        setStatus(&PermissionCenter::screenRecording_, Status::denied, &PermissionCenter::screenRecordingChanged);
    }
    refreshPermissions();
}

void PermissionCenter::requestAccessibility() {
    if (!probes_.accessibilityEnabled()) {
        openPrivacySettingsPane(QStringLiteral("Privacy_Accessibility"));
        guide_->show();
    }
    refreshPermissions();
}

bool PermissionCenter::openPrivacySettingsPane(const QString& pane) { return probes_.openPrivacySettings(pane); }

bool PermissionCenter::canOpenPrivacySettingsPane(const QString& pane) const { return probes_.canOpenPrivacySettings(pane); }

bool PermissionCenter::canRequestScreenRecording() const { return probes_.canRequestScreenCapture(); }

void PermissionCenter::startPolling() {
    if (poller_) poller_->cancel();
    auto task = std::make_shared<PollTask>();
    poll(QPointer<PermissionCenter>(this), &clock_, task);
    setPoller(std::move(task));
}

void PermissionCenter::setPoller(std::shared_ptr<PollTask> poller) {
    if (poller_ == poller) return;
    poller_ = std::move(poller);
    emit pollerChanged();
}

void PermissionCenter::stopPolling() {
    if (poller_) poller_->cancel();
    setPoller(nullptr);
}

QCoro::Task<> PermissionCenter::poll(QPointer<PermissionCenter> center, core::Clock* clock, std::shared_ptr<PollTask> task) {
    using namespace std::chrono_literals;
    for (;;) {
        if (task->isCancelled()) co_return;
        if (center) center->refreshPermissions();
        auto pause = clock->sleepCountingSuspend(1s);
        co_await pause;
    }
}

}  // namespace velto::permissions
