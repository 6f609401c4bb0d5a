#include "permissions/views/PermissionsPreviewFixture.h"

#include "permissions/views/PermissionsEnvironment.h"

namespace velto::permissions::views {

using platform::system::ProbeStatus;

PermissionsFixture::PermissionsFixture(QObject* parent) : QObject(parent) {
    center_ = std::make_unique<PermissionCenter>(probes_, defaults_, core::Clock::system());
    PermissionsEnvironment::shared().setCenter(center_.get());
}

PermissionsFixture::~PermissionsFixture() {
    center_->stopPolling();
    if (PermissionsEnvironment::shared().center() == center_.get()) PermissionsEnvironment::shared().setCenter(nullptr);
}

void PermissionsFixture::setState(const QString& state) {
    const bool mic = state != QLatin1String("nothing");
    const bool rest = state == QLatin1String("ready") || state == QLatin1String("all");
    probes_.microphoneStatus = state == QLatin1String("denied") ? ProbeStatus::denied : mic ? ProbeStatus::granted : ProbeStatus::notAsked;
    probes_.systemAudioStatus = rest ? ProbeStatus::granted : state == QLatin1String("denied") ? ProbeStatus::denied : ProbeStatus::notAsked;
    probes_.accessibility = rest;
    probes_.screenCapture = state == QLatin1String("all");
    state_ = state;
    center_->refreshPermissions();
    emit stateChanged();
}

void PermissionsFixture::setPanes(bool on) {
    probes_.missingPanes = on ? QStringList()
                              : QStringList{QStringLiteral("Privacy_Microphone"), QStringLiteral("Privacy_AudioCapture"),
                                            QStringLiteral("Privacy_Accessibility"), QStringLiteral("Privacy_ScreenCapture")};
    center_->refreshPermissions();
    emit stateChanged();
}

void PermissionsFixture::grant(const QString& permission, bool granted) {
    const ProbeStatus status = granted ? ProbeStatus::granted : ProbeStatus::notAsked;
    if (permission == QLatin1String("microphone")) probes_.microphoneStatus = status;
    else if (permission == QLatin1String("systemAudio")) probes_.systemAudioStatus = status;
    else if (permission == QLatin1String("accessibility")) probes_.accessibility = granted;
    else if (permission == QLatin1String("screenRecording")) probes_.screenCapture = granted;
}

void PermissionsFixture::deny(const QString& permission) {
    if (permission == QLatin1String("microphone")) probes_.microphoneStatus = ProbeStatus::denied;
    else if (permission == QLatin1String("systemAudio")) probes_.systemAudioStatus = ProbeStatus::denied;
}

}  // namespace velto::permissions::views
