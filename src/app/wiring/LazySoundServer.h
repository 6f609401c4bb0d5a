#pragma once
// The session's sound server, reached on first use and again on each use until it answers, so the
// application starts without one and records once one runs. While it cannot be reached a capture
// fails with the connection's error and the device questions answer nothing. Any thread.
#include "platform/audio/SoundServer.h"

#include <mutex>
#include <string>

namespace velto::app::wiring {

class LazySoundServer final : public platform::audio::SoundServer {
public:
    explicit LazySoundServer(std::string applicationName) : name_(std::move(applicationName)) {}

    std::unique_ptr<platform::audio::CaptureStream> startCapture(platform::audio::CaptureSource source,
                                                                 std::uint32_t framesPerBuffer, Deliver deliver,
                                                                 Ended onEnded = {}) override;
    std::optional<platform::audio::DeviceInfo> defaultInput() override;
    std::optional<platform::audio::DeviceInfo> defaultOutput() override;
    std::vector<platform::audio::RecordingClient> recordingClients() override;
    std::unique_ptr<platform::audio::Subscription> subscribe(
        std::function<void(const platform::audio::ServerEvent&)> onEvent) override;
    std::unique_ptr<platform::audio::Subscription> watchMute(std::uint32_t streamIndex,
                                                             std::function<void(bool muted)> onChange) override;

    // The connected server, or null while it cannot be reached (logged once per outage).
    std::shared_ptr<platform::audio::SoundServer> server();
    // Throws the connection's error while it cannot be reached.
    std::shared_ptr<platform::audio::SoundServer> requireServer();

private:
    std::string name_;
    std::mutex lock_;
    std::shared_ptr<platform::audio::SoundServer> server_;
    bool warned_ = false;
};

}  // namespace velto::app::wiring
