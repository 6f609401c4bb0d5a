#include "speakers/readers/ActiveSpeakerMonitor.h"

#include "core/Logging.h"
#include "platform/accessibility/AtspiAccessibility.h"

VELTO_LOGGING_CATEGORY(lcSpeakers, "velto.speakers")

namespace velto::speakers::readers {

using store::model::CallApp;

namespace {
constexpr double kTick = 0.2;
}  // namespace

ActiveSpeakerMonitor::ActiveSpeakerMonitor(std::shared_ptr<audio::MicGate> micGate,
                                           std::function<void(CallApp)> onCallSeen, Services services)
    : accessibility_(services.accessibility ? *services.accessibility : platform::accessibility::AtspiAccessibility::shared()),
      sessionSwitch_(services.sessionSwitch),
      clock_(services.clock ? *services.clock : core::Clock::system()),
      preferences_(services.preferences ? *services.preferences : core::Preferences::shared()),
      meet_(WebCallReader::Surface::meet(), accessibility_, clock_, preferences_),
      teams_(WebCallReader::Surface::teams(), accessibility_, clock_, preferences_),
      zoomWeb_(accessibility_, clock_, preferences_),
      zoomApp_(accessibility_, clock_),
      micGate_(std::move(micGate)),
      startedAt_(clock_.now()),
      onCallSeen_(std::move(onCallSeen)),
      lastReport_(clock_.now()) {}

ActiveSpeakerMonitor::~ActiveSpeakerMonitor() {
    {
        std::lock_guard guard(timerMutex_);
        timerStopping_ = true;
    }
    timerWake_.notify_all();
    // The timer thread is made and joined only on the queue.
    queue_.sync([this] {
        if (timer_.joinable()) timer_.join();
    });
}

double ActiveSpeakerMonitor::secondsSince(const QDateTime& from) const {
    return std::max(0.0, static_cast<double>(from.msecsTo(clock_.now())) / 1000.0);
}

void ActiveSpeakerMonitor::start(const QDateTime& at) {
    // Toolkits build their trees only while the session's accessibility flag is on; it is held on
    // for the meeting and put back as it was when the monitor stops.
    if (sessionSwitch_) enabledScope_ = std::make_unique<platform::accessibility::EnabledScope>(*sessionSwitch_);
    if (!accessibility_.trusted()) {
        enabledScope_.reset();
        qCInfo(lcSpeakers, "no Accessibility: speakers won't be named");
        return;
    }
    startedAt_ = at;
    queue_.async([this] { makeTimer(); });
}

void ActiveSpeakerMonitor::makeTimer() {
    if (stopped_) return;
    timer_ = std::thread([this] {
        auto next = std::chrono::steady_clock::now();
        std::unique_lock guard(timerMutex_);
        while (!timerStopping_) {
            if (!tickQueued_.exchange(true)) {
                queue_.async([this] {
                    tickQueued_ = false;
                    tick();
                });
            }
            next += std::chrono::milliseconds(200);
            timerWake_.wait_until(guard, next, [this] { return timerStopping_; });
        }
    });
}

void ActiveSpeakerMonitor::stop() {
    stopped_ = true;
    {
        std::lock_guard guard(timerMutex_);
        timerStopping_ = true;
    }
    timerWake_.notify_all();
    // The timer thread only ever hands work to the queue, so joining it never waits on a reading.
    queue_.async([this] {
        if (timer_.joinable()) timer_.join();
        logSummary();
        enabledScope_.reset();
    });
}

void ActiveSpeakerMonitor::tickNow() {
    queue_.sync([this] { tick(); });
}

void ActiveSpeakerMonitor::tick() {
    if (stopped_) return;
    std::optional<CallSample> reading;
    CallApp call = CallApp::other;
    if ((reading = meet_.read())) {
        call = CallApp::googleMeet;
    } else if ((reading = teams_.read())) {
        call = teams_.callApp();
    } else if ((reading = zoomWeb_.readWebSpeakers())) {
        call = CallApp::zoomWeb;
    } else {
        reading = zoomApp_.readActiveSpeaker();
        call = CallApp::zoomApp;
    }
    countLook(reading, call);
    const double t = secondsSince(startedAt_);
    bool muted = false;
    if (micGate_) {
        // No reading counts as unmuted, so a call window that went away ends a muted stretch.
        micGate_->advance(reading ? reading->micMuted.value_or(false) : false, t);
        if (!reading) return;
        muted = micGate_->isMuted();
    } else if (!reading) {
        return;
    }
    std::lock_guard guard(lock_);
    recorded_.record(reading->names, reading->active, reading->byMarker, reading->localParticipant, muted, t, kTick);
}

void ActiveSpeakerMonitor::countLook(const std::optional<CallSample>& reading, CallApp call) {
    looks_ += 1;
    if (reading) {
        if (!reportedCall_) {
            reportedCall_ = true;
            if (onCallSeen_) onCallSeen_(call);
        }
        looksWithCall_ += 1;
        if (!reading->active.empty()) looksWithSpeech_ += 1;
        if (reading->reshaped > 0) looksReshaped_ += 1;
        if (reading->byMarker) looksByMarker_ += 1;
        mostTiles_ = std::max<int64_t>(mostTiles_, static_cast<int64_t>(reading->names.size()));
    }
    if (reading.has_value() != callVisible_) {
        callVisible_ = reading.has_value();
        if (callVisible_) {
            qCInfo(lcSpeakers, "call %s%s", "visible",
                   qPrintable(QStringLiteral(" in %1, %2 tiles").arg(rawText(call)).arg(reading->names.size())));
        } else {
            qCInfo(lcSpeakers, "call %s%s", "not visible", "");
        }
    }
    if (lastReport_.msecsTo(clock_.now()) >= 30000) logSummary();
}

void ActiveSpeakerMonitor::logSummary() {
    if (looks_ == 0) return;
    if (lcSpeakers().isInfoEnabled()) {
        size_t people = 0;
        {
            std::lock_guard guard(lock_);
            people = recorded_.roster.size();
        }
        const long elapsed = static_cast<long>(lastReport_.msecsTo(clock_.now()) / 1000);
        const long mutedSeconds = micGate_ ? micGate_->mutedSeconds(secondsSince(startedAt_)) : 0;
        qCInfo(lcSpeakers,
               "last %lds: call visible %ld%% of %ld looks, someone speaking in %ld%% of those, read from the "
               "app's speaking marker in %ld%%, tiles changed shape in %ld (not speech), up to %ld tiles, %ld "
               "people seen, mic muted %ld s so far",
               elapsed, static_cast<long>(looksWithCall_ * 100 / looks_), static_cast<long>(looks_),
               static_cast<long>(looksWithCall_ ? looksWithSpeech_ * 100 / looksWithCall_ : 0),
               static_cast<long>(looksWithCall_ ? looksByMarker_ * 100 / looksWithCall_ : 0),
               static_cast<long>(looksReshaped_), static_cast<long>(mostTiles_), static_cast<long>(people),
               mutedSeconds);
    }
    looks_ = looksWithCall_ = looksWithSpeech_ = looksReshaped_ = looksByMarker_ = mostTiles_ = 0;
    lastReport_ = clock_.now();
}

SpeakerTimeline ActiveSpeakerMonitor::timeline() const {
    std::lock_guard guard(lock_);
    return recorded_;
}

std::vector<std::string> ActiveSpeakerMonitor::roster() const {
    std::lock_guard guard(lock_);
    return recorded_.roster;
}

}  // namespace velto::speakers::readers
