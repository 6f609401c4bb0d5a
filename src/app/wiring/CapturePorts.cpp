#include "app/wiring/CapturePorts.h"

#include "api/VeltoClient.h"
#include "core/Logging.h"
#include "core/Preferences.h"
#include "permissions/PermissionCenter.h"
#include "recorder/MeetingRecorder.h"


VELTO_LOGGING_CATEGORY(lcCapturePorts, "velto.app.capture")

namespace velto::app::wiring {

using store::model::CallApp;

// ---- Calendar events

QCoro::Task<detection::calendar::CalendarEventsPage> ClientCalendarEvents::calendarEvents() {
    auto fetching = client_.calendarEvents();
    api::CalendarEventsResult result = co_await fetching;
    detection::calendar::CalendarEventsPage page;
    page.events = std::move(result.events);
    page.failedConnectionIds = std::move(result.metadata.failedConnectionIds);
    page.notice = std::move(result.metadata.calendarsNotice);
    co_return page;
}

// ---- The recorder

RecorderPortAdapter::RecorderPortAdapter(recorder::MeetingRecorder& recorder, QObject* parent)
    : detection::prompts::RecorderPort(parent), recorder_(&recorder) {
    connect(&recorder, &recorder::MeetingRecorder::stateChanged, this, &detection::prompts::RecorderPort::stateChanged);
    connect(&recorder, &recorder::MeetingRecorder::kindChanged, this, &detection::prompts::RecorderPort::stateChanged);
}

recorder::RecorderState::Kind RecorderPortAdapter::stateKind() const {
    return recorder_ ? recorder_->state().kind : recorder::RecorderState::Kind::idle;
}

recorder::RecordingKind RecorderPortAdapter::kind() const {
    return recorder_ ? recorder_->kind() : recorder::RecordingKind::meeting;
}

std::optional<QUuid> RecorderPortAdapter::meetingId() const { return recorder_ ? recorder_->meetingId() : std::nullopt; }

std::optional<QUuid> RecorderPortAdapter::lastFinished() const {
    return recorder_ ? recorder_->lastFinished() : std::nullopt;
}

void RecorderPortAdapter::noteCallApp(CallApp app) {
    if (recorder_) recorder_->noteCall(app);
}

QCoro::Task<> RecorderPortAdapter::start(std::optional<QString> title, recorder::RecordingKind kind,
                                         std::optional<QString> folderId, std::optional<QString> seriesId,
                                         std::optional<CallApp> callApp) {
    if (!recorder_) co_return;
    auto starting = recorder_->start(std::move(title), kind, std::move(folderId), std::move(seriesId), callApp);
    co_await starting;
}

QCoro::Task<> RecorderPortAdapter::stop(bool userStop) {
    if (!recorder_) co_return;
    auto stopping = recorder_->stop(userStop);
    co_await stopping;
}

QCoro::Task<> RecorderPortAdapter::endPreparation() {
    if (!recorder_) co_return;
    auto ending = recorder_->endPreparation();
    co_await ending;
}

// ---- Permissions

void CenterPermissionGate::refreshPermissions() { center_.refreshPermissions(); }
bool CenterPermissionGate::essentialsGranted() const { return center_.essentialsGranted(); }
bool CenterPermissionGate::microphoneGranted() const {
    return center_.microphone() == permissions::PermissionCenter::Status::granted;
}
void CenterPermissionGate::setReviewRequested(bool requested) { center_.setReviewRequested(requested); }

// ---- Headless views

void HeadlessLivePanel::show(bool activate) {
    visible_ = true;
    qCInfo(lcCapturePorts, "Live panel shown%s (no window)", activate ? " and activated" : "");
}
void HeadlessLivePanel::showWithoutActivating() { visible_ = true; }
void HeadlessLivePanel::orderOut() { visible_ = false; }
bool HeadlessLivePanel::isHiddenFromShare() const { return preferences_.boolValue(hiddenFromShareKey).value_or(false); }
void HeadlessLivePanel::setHiddenFromShare(bool hidden) { preferences_.setValue(hiddenFromShareKey, hidden); }

}  // namespace velto::app::wiring
