#pragma once
// The ports of the prompt and capture coordinators and of the upcoming meetings over the real
// subsystems: the recorder, the permission centre and the service's calendar events (the
// integrations model is the upcoming meetings' catalogue itself). The note writer, the live panel and the prompt window are views that
// do not exist yet: their headless stand-ins keep the state the coordinators read and log what a
// window would have shown. Main thread only.
#include "detection/calendar/CalendarServices.h"
#include "detection/prompts/CapturePorts.h"
#include "detection/prompts/MeetingPromptPanel.h"

#include <QPointer>
#include <memory>
#include <vector>

namespace velto {
namespace permissions {
class PermissionCenter;
}
namespace core {
class Preferences;
}
namespace api {
class VeltoClient;
}
namespace recorder {
class MeetingRecorder;
}
}  // namespace velto

namespace velto::app::wiring {

// GET "calendars/events" through the service client.
class ClientCalendarEvents final : public detection::calendar::CalendarEventsSource {
public:
    explicit ClientCalendarEvents(api::VeltoClient& client) : client_(client) {}
    QCoro::Task<detection::calendar::CalendarEventsPage> calendarEvents() override;

private:
    api::VeltoClient& client_;
};

// The capture coordinator's view of the meeting recorder.
class RecorderPortAdapter final : public detection::prompts::RecorderPort {
public:
    explicit RecorderPortAdapter(recorder::MeetingRecorder& recorder, QObject* parent = nullptr);

    [[nodiscard]] recorder::RecorderState::Kind stateKind() const override;
    [[nodiscard]] recorder::RecordingKind kind() const override;
    [[nodiscard]] std::optional<QUuid> meetingId() const override;
    [[nodiscard]] std::optional<QUuid> lastFinished() const override;
    void noteCallApp(store::model::CallApp app) override;
    QCoro::Task<> start(std::optional<QString> title, recorder::RecordingKind kind, std::optional<QString> folderId,
                        std::optional<QString> seriesId, std::optional<store::model::CallApp> callApp) override;
    QCoro::Task<> stop(bool userStop) override;
    QCoro::Task<> endPreparation() override;

private:
    QPointer<recorder::MeetingRecorder> recorder_;
};

// The permission centre as the capture coordinator asks it.
class CenterPermissionGate final : public detection::prompts::PermissionGate {
public:
    explicit CenterPermissionGate(permissions::PermissionCenter& center) : center_(center) {}
    void refreshPermissions() override;
    [[nodiscard]] bool essentialsGranted() const override;
    [[nodiscard]] bool microphoneGranted() const override;
    void setReviewRequested(bool requested) override;

private:
    permissions::PermissionCenter& center_;
};

// Stands in for the live panel where no window can exist (a core application without a GUI):
// keeps whether it is shown and the hidden-from-share setting ("livePanel.hiddenFromShare").
class HeadlessLivePanel final : public detection::prompts::LivePanelPort {
public:
    static constexpr const char* hiddenFromShareKey = "livePanel.hiddenFromShare";
    explicit HeadlessLivePanel(core::Preferences& preferences) : preferences_(preferences) {}

    void show(bool activate) override;
    void showWithoutActivating() override;
    void orderOut() override;
    [[nodiscard]] bool isHiddenFromShare() const override;
    void setHiddenFromShare(bool hidden) override;
    void setExcludedFromCapture(bool excluded) override { excludedFromCapture_ = excluded; }
    void registerPanelHotKeys() override {}

    [[nodiscard]] bool isVisible() const { return visible_; }
    [[nodiscard]] bool isExcludedFromCapture() const { return excludedFromCapture_; }

private:
    core::Preferences& preferences_;
    bool visible_ = false;
    bool excludedFromCapture_ = false;
};

}  // namespace velto::app::wiring
