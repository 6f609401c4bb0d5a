#pragma once
// The sound server as the audio captures see it: record streams of the default input and of the
// default output's monitor (what the computer plays), the mute of our own record streams, the
// programs that hold an input, and change events of the devices. The real back end speaks to
// PulseAudio (or PipeWire's PulseAudio server) through libpulse; FakeSoundServer serves tests.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace velto::platform::audio {

struct StreamFormat {
    double sampleRate = 0;
    int channels = 0;
    friend bool operator==(const StreamFormat&, const StreamFormat&) = default;
};

// One buffer of captured audio: interleaved Float32 frames, and the CLOCK_MONOTONIC time (ns)
// of its first frame when the server's timing allowed one.
struct CapturedChunk {
    std::span<const float> interleaved;
    std::size_t frames = 0;
    StreamFormat format;
    std::optional<std::uint64_t> hostTime;
};

enum class CaptureSource {
    defaultInput,          // the default source (microphone)
    defaultOutputMonitor,  // the monitor of the default sink (system audio), without what this
                           // process plays there (its own sounds never reach the capture)
};

// A failed step of the server, with the server's error code.
class SoundServerError : public std::runtime_error {
public:
    SoundServerError(std::string step, int status);
    [[nodiscard]] const std::string& step() const { return step_; }
    [[nodiscard]] int status() const { return status_; }
    // The server refused access (the client is not allowed to record).
    [[nodiscard]] bool isAccessDenied() const;

private:
    std::string step_;
    int status_;
};

struct DeviceInfo {
    std::string name;         // the server's name ("alsa_output.pci…", "speaker")
    std::string description;  // what a person reads ("Built-in Audio", "Speaker")
    std::string bus;          // device.bus ("bluetooth", "usb", "pci", or empty)
    StreamFormat format;
};

// A record stream held by some program.
struct RecordingClient {
    std::uint32_t index = 0;
    std::string applicationName;  // application.name
    std::string binary;           // application.process.binary
    std::string processId;        // application.process.id
    bool corked = false;          // paused: not running input
    bool muted = false;
    std::string applicationId;    // application.id (a desktop application id, when the program sets one)
    std::string portalAppId;      // pipewire.access.portal.app_id (a sandboxed program's Flatpak id)
};

struct ServerEvent {
    enum class Kind {
        defaultInputChanged,   // name: the new default source's description
        defaultOutputChanged,  // name: the new default sink's description
        outputRateChanged,     // rate: the default sink's new sample rate
        inputFormatChanged,    // the default source's sample rate or channel count changed
        recordingClientsChanged,
        serverLost,      // the connection to the server broke (it exited or restarted): every
                         // capture has ended, and the connection is tried again until it holds
        serverReturned,  // connected again after a loss: captures can start again
    };
    Kind kind;
    std::optional<std::string> name;
    double rate = 0;
};

class CaptureStream {
public:
    virtual ~CaptureStream() = default;
    // The stream's delivery format.
    [[nodiscard]] virtual StreamFormat format() const = 0;
    // Mutes this stream only (other recorders of the source are untouched). Throws SoundServerError.
    virtual void setMuted(bool muted) = 0;
    [[nodiscard]] virtual bool isMuted() const = 0;
    // The server's index of the stream (a source output).
    [[nodiscard]] virtual std::uint32_t index() const = 0;
    // Ends the capture; no delivery runs after it returns. Never fails.
    virtual void stop() = 0;
};

class Subscription {
public:
    virtual ~Subscription() = default;
};

class SoundServer {
public:
    using Deliver = std::function<void(const CapturedChunk&)>;
    using Ended = std::function<void()>;
    virtual ~SoundServer() = default;

    // Starts a record stream delivering buffers of exactly `framesPerBuffer` frames in the
    // source's own format, from the server's thread. `onEnded` is called once, on the server's
    // thread, when the stream ends on the server's side (the server exited or restarted, the
    // device went away with nowhere to move the stream); never after stop. Throws SoundServerError.
    virtual std::unique_ptr<CaptureStream> startCapture(CaptureSource source, std::uint32_t framesPerBuffer,
                                                        Deliver deliver, Ended onEnded = {}) = 0;
    // The current default devices; nothing when there is none or the server cannot say.
    virtual std::optional<DeviceInfo> defaultInput() = 0;
    virtual std::optional<DeviceInfo> defaultOutput() = 0;
    // Every record stream on the server, ours included.
    virtual std::vector<RecordingClient> recordingClients() = 0;
    // Follows device changes; events arrive on the server's thread until the subscription is dropped.
    virtual std::unique_ptr<Subscription> subscribe(std::function<void(const ServerEvent&)> onEvent) = 0;
    // Follows the mute of one of our streams as changed outside the application.
    virtual std::unique_ptr<Subscription> watchMute(std::uint32_t streamIndex,
                                                    std::function<void(bool muted)> onChange) = 0;
};

// The server of this session (PulseAudio or PipeWire through its PulseAudio protocol). The
// connection is made on first use and shared. Throws SoundServerError when it cannot connect.
// A connection that breaks later is made again as soon as the server answers (tried every
// quarter of a second); subscriptions carry over, captures do not.
std::shared_ptr<SoundServer> connectSoundServer(const std::string& applicationName = "Velto");

}  // namespace velto::platform::audio
