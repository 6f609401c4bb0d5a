#pragma once
// What the microphone channel carries and what the interface shows of it:
// - MicGate follows the call application's mute button; a mute counts after it has lasted 1 s,
//   and the gate totals the counted muted time.
// - MicrophoneMute is the system input mute for this application, with a flag audio threads read.
// - MicrophoneLevelMeter turns microphone buffers into a 0…1 level against a tracked noise floor.

#include "audio/PcmBuffer.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace velto::audio {

struct MicMuteDebounce {
    bool isMuted = false;
    std::optional<double> mutedSince;
};

// The call's debounced mute. Times are seconds on the active-speaker monitor's clock.
class MicGate {
public:
    // One poll's reading: whether the call reads as muted (false without a reading) at `now`.
    void advance(bool muted, double now);
    // Whether the current mute counts (read for every microphone buffer).
    [[nodiscard]] bool isMuted() const;
    // Counted muted seconds up to `now`, open mute included.
    [[nodiscard]] double mutedTime(double now) const;
    // Whole seconds of mutedTime, truncated, as the monitor reports them.
    [[nodiscard]] long mutedSeconds(double now) const;

    // The state, for tests and reports.
    [[nodiscard]] MicMuteDebounce debounce() const;
    [[nodiscard]] double mutedTotal() const;

private:
    mutable std::mutex lock_;
    MicMuteDebounce debounce_;
    std::optional<double> mutedSince_;
    double mutedTotal_ = 0;
};

// The debounce step itself; the caller holds the gate's lock.
void advanceMuteDebounce(MicMuteDebounce& debounce, std::optional<double>& gateMutedSince, double& mutedTotal,
                         bool muted, double now);

// A buffer of the same format and length with every sample zero.
[[nodiscard]] PcmBuffer makeSilentBuffer(const PcmBuffer& buffer);

// The sound server's side of the input mute: mutes what this application records, and reports
// changes made elsewhere. The PulseAudio form mutes our own record streams only.
class InputMuteBackend {
public:
    virtual ~InputMuteBackend() = default;
    // Throws InputMuteError when the server refuses.
    virtual void setInputMuted(bool muted) = 0;
    // Registers the receiver of outside changes (called on any thread).
    virtual void observe(std::function<void(bool muted)> onChange) = 0;
};

class InputMuteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system input mute for this application. Confined to the main thread except `flag`.
class MicrophoneMute : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY isMutedChanged)
public:
    // Readable from audio threads.
    class Flag {
    public:
        [[nodiscard]] bool muted() const {
            std::lock_guard guard(lock_);
            return muted_;
        }
        void set(bool muted) {
            std::lock_guard guard(lock_);
            muted_ = muted;
        }

    private:
        mutable std::mutex lock_;
        bool muted_ = false;
    };

    explicit MicrophoneMute(std::shared_ptr<InputMuteBackend> backend, QObject* parent = nullptr);

    [[nodiscard]] bool isMuted() const { return isMuted_; }
    [[nodiscard]] const std::shared_ptr<Flag>& flag() const { return flag_; }

    // Sets the flag and isMuted, then asks the server; its refusal is thrown with both already set.
    void setMuted(bool muted);
    // Follows mute changes made outside the application. Never throws.
    void startObserving();

signals:
    void isMutedChanged();

private:
    void assign(bool muted);

    std::shared_ptr<InputMuteBackend> backend_;
    std::shared_ptr<Flag> flag_ = std::make_shared<Flag>();
    bool isMuted_ = false;
    bool observing_ = false;
};

class MicrophoneLevelMeter {
public:
    // The level of one buffer, 0…1. Keeps no state; any thread.
    [[nodiscard]] static double measure(const PcmBuffer& buffer);
    // The same for 16-bit samples (scaled by 1/32767).
    [[nodiscard]] static double measureS16(const std::int16_t* samples, std::size_t count);
    // Moves the meter with a measured level; returns the level to show. Main thread.
    double update(double measured);

    [[nodiscard]] std::optional<double> noiseFloor() const { return noiseFloor_; }
    [[nodiscard]] double level() const { return level_; }

private:
    static double levelFrom(double sumSquares, double peak, std::size_t count);
    std::optional<double> noiseFloor_;
    double level_ = 0;
};

}  // namespace velto::audio
