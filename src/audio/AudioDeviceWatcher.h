#pragma once
// Collects device events while a meeting records and, once they have settled (0.6 s after the
// last), folds them into one plan of which captures to restart and what notice to show.
// Confined to the main thread; the sound server's events and waking from sleep reach it there.

#include "core/Clock.h"
#include "platform/audio/SoundServer.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace velto::audio {

struct AudioDeviceEvent {
    // microphoneEnded: the server ended the microphone's stream (it restarted, the input went
    // away); unlike a reconfiguration it is never the echo of a restart just made.
    // serverReturned: the sound server answers again after its connection broke (it restarted).
    enum class Kind { inputChanged, outputChanged, microphoneReconfigured, wake, serverReturned, microphoneEnded };
    Kind kind;
    std::optional<QString> name;  // the new default device's name (input and output changes)

    static AudioDeviceEvent inputChanged(std::optional<QString> name = std::nullopt) { return {Kind::inputChanged, std::move(name)}; }
    static AudioDeviceEvent outputChanged(std::optional<QString> name = std::nullopt) { return {Kind::outputChanged, std::move(name)}; }
    static AudioDeviceEvent microphoneReconfigured() { return {Kind::microphoneReconfigured, std::nullopt}; }
    static AudioDeviceEvent wake() { return {Kind::wake, std::nullopt}; }
    static AudioDeviceEvent serverReturned() { return {Kind::serverReturned, std::nullopt}; }
    static AudioDeviceEvent microphoneEnded() { return {Kind::microphoneEnded, std::nullopt}; }
    friend bool operator==(const AudioDeviceEvent&, const AudioDeviceEvent&) = default;
};

struct DeviceChangePlan {
    bool restartsMicrophone = false;
    bool restartsSystemAudio = false;
    std::optional<QString> notice;

    static DeviceChangePlan from(const std::vector<AudioDeviceEvent>& events);
    friend bool operator==(const DeviceChangePlan&, const DeviceChangePlan&) = default;
};

class AudioDeviceWatcher : public QObject {
    Q_OBJECT
public:
    using OnPlan = std::function<void(const DeviceChangePlan&)>;
    static constexpr std::chrono::milliseconds settle{600};
    static constexpr std::chrono::milliseconds quietAfterPlan{1500};

    // Follows the server's default-device events, its return after a restart and, with `followSystemSleep`, logind's wake
    // signal on the system bus.
    AudioDeviceWatcher(std::shared_ptr<platform::audio::SoundServer> server, OnPlan onPlan,
                       core::Clock& clock = core::Clock::system(), bool followSystemSleep = true, QObject* parent = nullptr);
    ~AudioDeviceWatcher() override;

    // Main thread only.
    void record(const AudioDeviceEvent& event);
    void stop();

    [[nodiscard]] std::size_t pendingCount() const { return pending_.size(); }

public slots:
    // logind's PrepareForSleep: false means the machine woke.
    void onPrepareForSleep(bool sleeping);

private:
    QCoro::Task<> foldAfterSettling(std::uint64_t generation);

    OnPlan onPlan_;
    core::Clock& clock_;
    std::vector<AudioDeviceEvent> pending_;
    std::uint64_t generation_ = 0;
    bool stopped_ = false;
    bool followsSleep_ = false;
    std::chrono::nanoseconds quietUntil_{std::chrono::nanoseconds::min()};
    std::unique_ptr<platform::audio::Subscription> subscription_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velto::audio
