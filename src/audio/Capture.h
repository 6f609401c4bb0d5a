#pragma once
// Microphone and system-audio capture on the sound server. Each capture hands every buffer,
// stamped with the host time of its first frame, to one delivery callback, which its owner binds
// to one channel. Buffers arrive one at a time, in capture order, on the sound server's thread.

#include "audio/MicGate.h"
#include "audio/PcmBuffer.h"
#include "audio/PcmConverter.h"
#include "platform/audio/SoundServer.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace velto::audio {

using Deliver = std::function<void(const PcmBuffer&)>;

// Converts captured buffers to a fixed target format, keeping the resampler's state from one
// buffer to the next (never flushed: a capture runs until it is dropped).
class AudioFormatBridge {
public:
    explicit AudioFormatBridge(PcmFormat target) : target_(target), converter_(target) {}
    [[nodiscard]] const PcmFormat& target() const { return target_; }
    // The buffer in `target` (the buffer itself when it already is), or nothing when it fails.
    std::optional<PcmBuffer> convert(const PcmBuffer& buffer);

private:
    PcmFormat target_;
    PcmConverter converter_;
};

class MicrophoneCaptureError : public std::runtime_error {
public:
    enum class Kind { denied, noInput };
    explicit MicrophoneCaptureError(Kind kind);
    [[nodiscard]] Kind kind() const { return kind_; }
    // The catalog key of the message.
    [[nodiscard]] const char* messageKey() const;
    [[nodiscard]] QString localizedDescription() const;

private:
    Kind kind_;
};

// Mutes what this application records, on the server: our own record streams only, so the call
// application keeps hearing the microphone. Captures attach their streams while they run.
class SoundServerInputMute final : public InputMuteBackend, public std::enable_shared_from_this<SoundServerInputMute> {
public:
    void setInputMuted(bool muted) override;
    void observe(std::function<void(bool)> onChange) override;
    [[nodiscard]] bool muted() const;

    // A capture's stream: takes the current mute and reports changes made outside.
    void attach(platform::audio::SoundServer& server, platform::audio::CaptureStream& stream);
    void detach(platform::audio::CaptureStream& stream);

private:
    mutable std::mutex lock_;
    bool muted_ = false;
    std::function<void(bool)> onChange_;
    struct Attached {
        platform::audio::CaptureStream* stream;
        std::unique_ptr<platform::audio::Subscription> watch;
    };
    std::vector<Attached> streams_;
};

// The microphone: the default input of the sound server.
class MicrophoneCapture {
public:
    explicit MicrophoneCapture(std::shared_ptr<platform::audio::SoundServer> server,
                               std::shared_ptr<SoundServerInputMute> mute = {});
    ~MicrophoneCapture();

    // Starts delivering buffers of `bufferSize` frames, converted to `targetFormat` when given
    // and different. Throws MicrophoneCaptureError, or the server's error unchanged.
    // `onConfigurationChange` is called, on the server's thread, whenever the default input takes
    // another sample rate or channel count while the capture runs (the server then resamples our
    // stream; the owner restarts the capture to follow the device). `onEnded` runs, on the
    // server's thread, when the server ends the stream (it restarted, or the input went away
    // with nowhere to move it).
    void start(std::uint32_t bufferSize, std::optional<PcmFormat> targetFormat,
               std::function<void()> onConfigurationChange, Deliver deliver, std::function<void()> onEnded = {});
    // Ends the capture; safe after a failed start or none. Never fails.
    void stop();
    [[nodiscard]] std::optional<PcmFormat> inputFormat() const { return inputFormat_; }

    // The format a fresh capture would deliver: the default input's own.
    static std::optional<PcmFormat> currentInputFormat(platform::audio::SoundServer& server);

private:
    std::shared_ptr<platform::audio::SoundServer> server_;
    std::shared_ptr<SoundServerInputMute> mute_;
    std::unique_ptr<platform::audio::CaptureStream> stream_;
    std::unique_ptr<platform::audio::Subscription> configurationWatch_;
    std::optional<PcmFormat> inputFormat_;
    std::function<void()> onConfigurationChange_;
};

class SystemAudioCaptureError : public std::runtime_error {
public:
    SystemAudioCaptureError(std::string step, int status);
    [[nodiscard]] const std::string& step() const { return step_; }
    [[nodiscard]] int status() const { return status_; }
    // "mac.capture.system_audio_failed" with the step and the status.
    [[nodiscard]] QString localizedDescription() const;

private:
    std::string step_;
    int status_;
};

// A Bluetooth headset running its narrow-band profile: one channel at 16 kHz or less.
[[nodiscard]] bool isBluetoothHeadsetOutput(const platform::audio::DeviceInfo& output);

// What the computer plays: the monitor of the default output. Unlike a per-process tap, the
// monitor hears the whole output, this application's own sounds included.
class SystemAudioCapture {
public:
    using Preflight = std::function<bool()>;  // whether system audio may be captured
    explicit SystemAudioCapture(std::shared_ptr<platform::audio::SoundServer> server, Preflight preflight = {});
    ~SystemAudioCapture();

    // Throws SystemAudioCaptureError. `onRateChange` gets the output's new sample rate whenever
    // it differs from the rate at start; `onEnded` runs, on the server's thread, when the server
    // ends the stream (it restarted, or the output went away).
    void start(std::optional<PcmFormat> targetFormat, std::function<void(double)> onRateChange, Deliver deliver,
               std::function<void()> onEnded = {});
    // Tears everything down; never fails.
    void stop();
    // The delivered format after a successful start; stop keeps it.
    [[nodiscard]] std::optional<PcmFormat> format() const { return format_; }

    static constexpr int illegalOperation = 1852797029;  // "nope"
    static constexpr int unsupportedOperation = 1970171760;  // "unop"

private:
    std::shared_ptr<platform::audio::SoundServer> server_;
    Preflight preflight_;
    std::unique_ptr<platform::audio::CaptureStream> stream_;
    std::unique_ptr<platform::audio::Subscription> rateWatch_;
    std::optional<PcmFormat> format_;
};

// Programs whose audio input is running (their binary names); our own streams are left out when
// `excludingIndices` names them. Never fails.
[[nodiscard]] std::set<std::string> runningAudioInputApplications(platform::audio::SoundServer& server,
                                                                  const std::set<std::uint32_t>& excludingIndices = {});

}  // namespace velto::audio
