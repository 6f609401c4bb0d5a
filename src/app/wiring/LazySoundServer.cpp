#include "app/wiring/LazySoundServer.h"

#include "core/Logging.h"

VELTO_LOGGING_CATEGORY(lcSound, "velto.app.sound")

namespace velto::app::wiring {

using namespace platform::audio;

namespace {
class NoSubscription final : public Subscription {};
}  // namespace

std::shared_ptr<SoundServer> LazySoundServer::requireServer() {
    std::lock_guard guard(lock_);
    if (!server_) {
        try {
            server_ = connectSoundServer(name_);
            warned_ = false;
        } catch (const SoundServerError& error) {
            if (!warned_) qCWarning(lcSound, "No sound server (%s): recording waits for one", error.what());
            warned_ = true;
            throw;
        }
    }
    return server_;
}

std::shared_ptr<SoundServer> LazySoundServer::server() {
    try {
        return requireServer();
    } catch (const SoundServerError&) {
        return nullptr;
    }
}

std::unique_ptr<CaptureStream> LazySoundServer::startCapture(CaptureSource source, std::uint32_t framesPerBuffer,
                                                             Deliver deliver, Ended onEnded) {
    return requireServer()->startCapture(source, framesPerBuffer, std::move(deliver), std::move(onEnded));
}

std::optional<DeviceInfo> LazySoundServer::defaultInput() {
    auto connected = server();
    return connected ? connected->defaultInput() : std::nullopt;
}

std::optional<DeviceInfo> LazySoundServer::defaultOutput() {
    auto connected = server();
    return connected ? connected->defaultOutput() : std::nullopt;
}

std::vector<RecordingClient> LazySoundServer::recordingClients() {
    auto connected = server();
    return connected ? connected->recordingClients() : std::vector<RecordingClient>{};
}

std::unique_ptr<Subscription> LazySoundServer::subscribe(std::function<void(const ServerEvent&)> onEvent) {
    auto connected = server();
    if (!connected) return std::make_unique<NoSubscription>();
    return connected->subscribe(std::move(onEvent));
}

std::unique_ptr<Subscription> LazySoundServer::watchMute(std::uint32_t streamIndex, std::function<void(bool muted)> onChange) {
    auto connected = server();
    if (!connected) return std::make_unique<NoSubscription>();
    return connected->watchMute(streamIndex, std::move(onChange));
}

}  // namespace velto::app::wiring
