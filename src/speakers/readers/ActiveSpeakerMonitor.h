#pragma once
// Watches the window of the call a meeting is held in and records, five times a second, who is on
// screen and who speaks into the meeting's SpeakerTimeline. It asks its readers in a fixed order
// (Meet, Teams, Zoom web client, Zoom application) and takes the first reading that finds a call,
// feeds the call's microphone state into the meeting's mute gate, reports the call once, and logs
// a summary of its readings every 30 s.
//
// Every reading runs on the monitor's serial queue "velto.active-speaker". The recorder reads the
// timeline through timeline() and roster(), which copy under the monitor's lock.

#include "audio/MicGate.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/SerialQueue.h"
#include "platform/accessibility/Accessibility.h"
#include "speakers/SpeakerTimeline.h"
#include "speakers/readers/CallSample.h"
#include "speakers/readers/WebCallReader.h"
#include "speakers/readers/ZoomReaders.h"
#include "store/model/CallApp.h"

#include <QDateTime>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace velto::speakers::readers {

// What a monitor reads and writes through; null members take the process's own.
struct MonitorServices {
    platform::accessibility::Accessibility* accessibility = nullptr;  // the AT-SPI service when null
    // The session accessibility flag, held on while the monitor runs; none leaves it alone.
    platform::accessibility::AccessibilitySwitch* sessionSwitch = nullptr;
    core::Clock* clock = nullptr;              // the system clock when null
    core::Preferences* preferences = nullptr;  // the shared store when null
};

class ActiveSpeakerMonitor {
public:
    using Services = MonitorServices;

    ActiveSpeakerMonitor(std::shared_ptr<audio::MicGate> micGate, std::function<void(store::model::CallApp)> onCallSeen,
                         MonitorServices services = MonitorServices());
    ~ActiveSpeakerMonitor();
    ActiveSpeakerMonitor(const ActiveSpeakerMonitor&) = delete;
    ActiveSpeakerMonitor& operator=(const ActiveSpeakerMonitor&) = delete;

    // Starts ticking every 0.2 s from the meeting's start; without accessibility it only logs that
    // speakers won't be named. Main thread, once.
    void start(const QDateTime& at);
    // Stops ticking and logs the last summary on the queue. Returns at once, also while a reading
    // waits on an application that does not answer.
    void stop();

    // A copy of everything recorded so far, taken under the lock.
    [[nodiscard]] SpeakerTimeline timeline() const;
    // The names seen so far (the live vocabulary of cloud transcription).
    [[nodiscard]] std::vector<std::string> roster() const;

    [[nodiscard]] core::SerialQueue& queue() { return queue_; }
    // Runs one tick now on the queue and waits for it (tests).
    void tickNow();

private:
    void makeTimer();
    void tick();
    void countLook(const std::optional<CallSample>& reading, store::model::CallApp call);
    void logSummary();
    [[nodiscard]] double secondsSince(const QDateTime& from) const;

    platform::accessibility::Accessibility& accessibility_;
    platform::accessibility::AccessibilitySwitch* sessionSwitch_;
    core::Clock& clock_;
    core::Preferences& preferences_;

    mutable std::mutex lock_;
    SpeakerTimeline recorded_;

    // Reader state and counters: touched only on the queue.
    WebCallReader meet_;
    WebCallReader teams_;
    ZoomWebReader zoomWeb_;
    ZoomAppReader zoomApp_;
    std::shared_ptr<audio::MicGate> micGate_;
    QDateTime startedAt_;
    std::function<void(store::model::CallApp)> onCallSeen_;
    bool reportedCall_ = false;
    bool callVisible_ = false;
    int64_t looks_ = 0;
    int64_t looksWithCall_ = 0;
    int64_t looksWithSpeech_ = 0;
    int64_t looksReshaped_ = 0;
    int64_t looksByMarker_ = 0;
    int64_t mostTiles_ = 0;
    QDateTime lastReport_;
    std::unique_ptr<platform::accessibility::EnabledScope> enabledScope_;

    // The 0.2 s timer: a thread that hands a tick to the queue unless one is still waiting there.
    std::mutex timerMutex_;
    std::condition_variable timerWake_;
    bool timerStopping_ = false;
    std::thread timer_;
    std::atomic<bool> tickQueued_{false};
    std::atomic<bool> stopped_{false};

    core::SerialQueue queue_{QStringLiteral("velto.active-speaker")};  // last: destroyed first, running what is left
};

}  // namespace velto::speakers::readers
