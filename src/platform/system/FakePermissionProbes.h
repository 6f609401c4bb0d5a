#pragma once
// Probes whose answers a test sets, counting the requests and the panes opened.

#include "platform/system/PermissionProbes.h"

#include <QStringList>
#include <atomic>
#include <functional>

namespace velto::platform::system {

class FakePermissionProbes final : public PermissionProbes {
public:
    [[nodiscard]] ProbeStatus microphone() override { return microphoneStatus; }
    QCoro::Task<> requestMicrophone() override {
        ++microphoneRequests;
        if (onMicrophoneRequest) co_await onMicrophoneRequest();
    }
    [[nodiscard]] ProbeStatus systemAudio() override { return systemAudioStatus.load(); }
    QCoro::Task<> requestSystemAudio() override {
        ++systemAudioRequests;
        if (onSystemAudioRequest) co_await onSystemAudioRequest();
    }
    [[nodiscard]] bool accessibilityEnabled() override { return accessibility; }
    [[nodiscard]] bool screenCaptureAllowed() override { return screenCapture; }
    std::optional<bool> requestScreenCapture() override {
        ++screenCaptureRequests;
        return screenCaptureAnswer;
    }
    [[nodiscard]] bool canRequestScreenCapture() override { return screenCaptureAskable; }
    bool openPrivacySettings(const QString& pane) override {
        openedPanes << pane;
        return !missingPanes.contains(pane);
    }
    [[nodiscard]] bool canOpenPrivacySettings(const QString& pane) override { return !missingPanes.contains(pane); }

    ProbeStatus microphoneStatus = ProbeStatus::notAsked;
    std::atomic<ProbeStatus> systemAudioStatus{ProbeStatus::notAsked};
    bool accessibility = false;
    bool screenCapture = false;
    std::optional<bool> screenCaptureAnswer = false;
    bool screenCaptureAskable = true;
    // What a request awaits (the system prompt); returns at once when unset.
    std::function<QCoro::Task<>()> onMicrophoneRequest;
    std::function<QCoro::Task<>()> onSystemAudioRequest;
    int microphoneRequests = 0;
    int systemAudioRequests = 0;
    int screenCaptureRequests = 0;
    QStringList openedPanes;
    // Panes this desktop lacks.
    QStringList missingPanes;
};

}  // namespace velto::platform::system
