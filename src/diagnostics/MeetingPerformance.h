#pragma once
// The process-wide watch of the meeting being recorded: how long the main thread takes to answer a
// ping (one every 0.1 s, at most one outstanding), how far final lines lag behind the speech, how fast
// on-device Whisper decodes, how long the live transcript list takes to build, and the process's
// memory and CPU. It logs a report every 30 s and a summary at the end, and hands the meeting's
// totals to the recorder for the diagnostics report.
//
// All timing work runs on the serial queue "velto.meeting-performance"; the counts sit behind one
// lock that the recording operations (called on hot paths) hold for a constant-time update.

#include "core/Clock.h"
#include "core/Logging.h"
#include "diagnostics/MeetingDiagnostics.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

VELTO_DECLARE_LOGGING_CATEGORY(lcPerf)

namespace velto::platform::system {
class SystemInfo;
}

namespace velto::diagnostics {

class MeetingPerformance {
public:
    struct Counts {
        int64_t pings = 0;
        double worstWaitMs = 0;
        int64_t over100 = 0;
        int64_t over500 = 0;
        int64_t stalls = 0;
        int64_t lines = 0;
        double lagSum = 0;
        double lagWorst = 0;
        int64_t chunks = 0;
        double audioSeconds = 0;
        double decodeSeconds = 0;
        double worstQueueWait = 0;
        int64_t listBuilds = 0;
        double listMsSum = 0;
        double listMsWorst = 0;
        int64_t listRowsMost = 0;
        double peakMB = 0;

        // Sums and maxima of a window folded into the meeting's totals.
        void merge(const Counts& window);
        bool operator==(const Counts&) const = default;
    };

    struct Environment {
        // Clock for the monotonic ping times and the wall-clock report times; the system clock by default.
        core::Clock* clock = nullptr;
        // Memory and CPU readings; the process's own by default.
        const platform::system::SystemInfo* system = nullptr;
        // Runs a ping on the main thread; by default a queued call on the application object's thread.
        std::function<void(std::function<void()>)> postToMain;
        // With false, no timer runs and ticks come only from tick() (tests drive them on fake time).
        bool timer = true;
    };

    // The one watch of the process, created on first use.
    static MeetingPerformance& shared();

    MeetingPerformance();
    explicit MeetingPerformance(Environment environment);
    ~MeetingPerformance();
    MeetingPerformance(const MeetingPerformance&) = delete;
    MeetingPerformance& operator=(const MeetingPerformance&) = delete;

    // Starts watching (returns at once; the work runs on the queue). A start while watching changes nothing.
    void start();
    // Stops watching and returns the meeting's totals; nothing when the watch was not started.
    QCoro::Task<std::optional<MeetingDiagnostics::Performance>> finish();

    // From any thread; ignored while the watch is idle.
    void recordWhisperChunk(double audioSeconds, double decodeSeconds, double queueWaitSeconds);
    void recordListBuild(int64_t rows, double milliseconds);
    void recordLine(double lagSeconds);

    // Logs "<label>: <ms> ms — <detail>" when the milliseconds are at least 50.
    static void logIfSlow(const QString& label, const QString& detail, double milliseconds);

    // One line: the main thread's waits always, then lines, Whisper, live lists and peak memory when present.
    static QString summary(const Counts& counts);

    // Hands one tick to the queue, as the timer does every 0.1 s.
    void tick();
    // Blocks until the queue has run everything handed to it so far.
    void waitForQueue();
    [[nodiscard]] Counts windowCounts() const;
    [[nodiscard]] Counts meetingCounts() const;
    [[nodiscard]] bool isRunning() const;

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

}  // namespace velto::diagnostics
