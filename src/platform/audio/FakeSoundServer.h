#pragma once
// An in-memory sound server for tests: captures receive what the test feeds, devices and
// recording clients are set by the test, and events are raised on the test's thread.

#include "platform/audio/SoundServer.h"

#include <map>
#include <mutex>

namespace velto::platform::audio {

class FakeSoundServer final : public SoundServer, public std::enable_shared_from_this<FakeSoundServer> {
public:
    std::unique_ptr<CaptureStream> startCapture(CaptureSource source, std::uint32_t framesPerBuffer,
                                                Deliver deliver, Ended onEnded = {}) override;
    std::optional<DeviceInfo> defaultInput() override;
    std::optional<DeviceInfo> defaultOutput() override;
    std::vector<RecordingClient> recordingClients() override;
    std::unique_ptr<Subscription> subscribe(std::function<void(const ServerEvent&)> onEvent) override;
    std::unique_ptr<Subscription> watchMute(std::uint32_t streamIndex, std::function<void(bool)> onChange) override;

    // Test controls.
    void setDefaultInput(std::optional<DeviceInfo> device);
    void setDefaultOutput(std::optional<DeviceInfo> device);
    void setRecordingClients(std::vector<RecordingClient> clients);
    // The next startCapture of that source throws this error.
    void failNextStart(CaptureSource source, SoundServerError error);
    // Delivers interleaved frames to every running capture of the source, in the source's format,
    // re-chunked like the real server. Returns the number of captures that received them.
    int feed(CaptureSource source, std::span<const float> interleaved, std::optional<std::uint64_t> hostTime);
    void raise(const ServerEvent& event);
    // The server's side ends every running capture of the source (as a restart of the server
    // does): their end handlers run and they deliver nothing more.
    int endCaptures(CaptureSource source);
    // A mute change made outside the application on one of our streams.
    void changeMuteOutside(std::uint32_t streamIndex, bool muted);
    [[nodiscard]] int runningCaptures(CaptureSource source) const;
    [[nodiscard]] std::optional<bool> streamMuted(std::uint32_t streamIndex) const;

    struct Capture;

private:
    friend struct FakeCaptureStream;
    mutable std::recursive_mutex lock_;
    std::optional<DeviceInfo> input_ = DeviceInfo{"fake_mic", "Fake Microphone", "", {48000, 1}};
    std::optional<DeviceInfo> output_ = DeviceInfo{"fake_speaker", "Fake Speaker", "", {48000, 2}};
    std::vector<RecordingClient> clients_;
    std::map<CaptureSource, SoundServerError> failures_;
    std::uint32_t nextIndex_ = 100;
    std::uint64_t nextWatcher_ = 1;
    std::map<std::uint32_t, std::shared_ptr<Capture>> captures_;
    std::map<std::uint64_t, std::function<void(const ServerEvent&)>> events_;
    std::map<std::uint64_t, std::pair<std::uint32_t, std::function<void(bool)>>> mutes_;
};

}  // namespace velto::platform::audio
