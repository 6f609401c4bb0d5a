#include "app/wiring/CapturePorts.h"

#include "api/VeltoClient.h"
#include "core/Logging.h"
#include "core/Preferences.h"
#include "permissions/PermissionCenter.h"
#include "recorder/MeetingRecorder.h"

#include <nlohmann/json.hpp>

VELTO_LOGGING_CATEGORY(lcCapturePorts, "velto.app.capture")

namespace velto::app {

// ---- Calendar events and integrations

QCoro::Task<calendar::CalendarEventsPage> ClientCalendarEvents::calendarEvents() {
    auto fetching = client_.calendarEvents();
    api::CalendarEventsResult result = co_await fetching;
    calendar::CalendarEventsPage page;
    page.events = std::move(result.events);
    page.failedConnectionIds = std::move(result.metadata.failedConnectionIds);
    page.notice = std::move(result.metadata.calendarsNotice);
    co_return page;
}

std::vector<calendar::IntegrationSummary> ClientCalendarIntegrations::decodeCatalog(const QByteArray& body) {
    const auto root = nlohmann::json::parse(body.toStdString());
    const auto& data = root.at("data");
    if (!data.is_array()) throw std::invalid_argument("the catalogue is not a list");
    std::vector<calendar::IntegrationSummary> catalog;
    for (const auto& entry : data) {
        calendar::IntegrationSummary summary;
        summary.slug = QString::fromStdString(entry.at("slug").get<std::string>());
        for (const auto& capability : entry.at("capabilities"))
            if (capability.get<std::string>() == "read_events") summary.readsEvents = true;
        for (const auto& connection : entry.at("connections"))
            summary.connectionStatuses.push_back(QString::fromStdString(connection.at("status").get<std::string>()));
        catalog.push_back(std::move(summary));
    }
    return catalog;
}

QCoro::Task<> ClientCalendarIntegrations::refresh() {
    const uint64_t generation = generation_;
    const std::weak_ptr<bool> alive = alive_;
    // Signed out there is no catalogue to ask for.
    if (!client_.tokens() || !client_.tokens()->load()) {
        catalog_.clear();
        co_return;
    }
    try {
        api::SendRequest request;
        request.path = QString::fromLatin1(path);
        auto sending = client_.send(std::move(request));
        const QByteArray body = co_await sending;
        if (alive.expired()) co_return;
        auto catalog = decodeCatalog(body);
        if (generation == generation_) catalog_ = std::move(catalog);
    } catch (const api::APIError& error) {
        qCInfo(lcCapturePorts, "The integrations catalogue could not be loaded: %s", qUtf8Printable(error.localizedDescription()));
    } catch (const std::exception& error) {
        qCInfo(lcCapturePorts, "The integrations catalogue could not be loaded: %s", error.what());
    }
}

void ClientCalendarIntegrations::reset() {
    ++generation_;
    catalog_.clear();
}

QCoro::Task<bool> ClientCalendarIntegrations::connectFromAction(calendar::IntegrationAction action) {
    qCInfo(lcCapturePorts, "Connecting %s needs the integrations settings", qUtf8Printable(action.integrationSlug.value_or(QString())));
    co_return false;
}

QCoro::Task<> ClientCalendarIntegrations::checkPendingConnect() { co_return; }

// ---- The recorder

RecorderPortAdapter::RecorderPortAdapter(recorder::MeetingRecorder& recorder, QObject* parent)
    : prompts::RecorderPort(parent), recorder_(&recorder) {
    connect(&recorder, &recorder::MeetingRecorder::stateChanged, this, &prompts::RecorderPort::stateChanged);
    connect(&recorder, &recorder::MeetingRecorder::kindChanged, this, &prompts::RecorderPort::stateChanged);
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
    return center_.microphone() == PermissionCenter::Status::granted;
}
void CenterPermissionGate::setReviewRequested(bool requested) { center_.setReviewRequested(requested); }

// ---- Headless views

void HeadlessNoteWriter::meetingDidFinish(const std::optional<QUuid>& meetingId) { finishing_ = meetingId; }

QCoro::Task<> HeadlessNoteWriter::writeAfterMeeting(QUuid meetingId) {
    asked_.push_back(meetingId);
    qCInfo(lcCapturePorts, "No note writer: the notes of meeting %s are not written",
           qPrintable(meetingId.toString(QUuid::WithoutBraces)));
    co_return;
}

void HeadlessNoteWriter::clearFinishing() { finishing_.reset(); }

void HeadlessLivePanel::show(bool activate) {
    visible_ = true;
    qCInfo(lcCapturePorts, "Live panel shown%s (no window)", activate ? " and activated" : "");
}
void HeadlessLivePanel::orderFront() { visible_ = true; }
void HeadlessLivePanel::orderOut() { visible_ = false; }
bool HeadlessLivePanel::isHiddenFromShare() const { return preferences_.boolValue(hiddenFromShareKey).value_or(false); }
void HeadlessLivePanel::setHiddenFromShare(bool hidden) { preferences_.setValue(hiddenFromShareKey, hidden); }

}  // namespace velto::app
