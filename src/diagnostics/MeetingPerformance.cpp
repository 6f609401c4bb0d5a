#include "diagnostics/MeetingPerformance.h"

#include "core/SerialQueue.h"
#include "platform/system/SystemInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <thread>

VELTO_LOGGING_CATEGORY(lcPerf, "velto.perf")

namespace velto::diagnostics {
namespace {

constexpr auto kTickInterval = std::chrono::milliseconds(100);
constexpr qint64 kReportIntervalMs = 30'000;

void postToApplication(std::function<void()> job) {
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application there is no main thread to answer: the ping stays outstanding.
    if (!app) return;
    QMetaObject::invokeMethod(app, std::move(job), Qt::QueuedConnection);
}

QByteArray utf8(const QString& text) { return text.toUtf8(); }

// printf formatting as the C library does it (QString::asprintf rounds halves differently).
[[gnu::format(printf, 1, 2)]] QString cformat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return QString::fromStdString(text);
}

// Fires at once and then every 0.1 s on its own thread, handing each tick to the watch's queue.
class Ticker {
public:
    explicit Ticker(std::function<void()> fire) : fire_(std::move(fire)), thread_([this] { loop(); }) {}
    ~Ticker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    void loop() {
        auto next = std::chrono::steady_clock::now();
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            lock.unlock();
            fire_();
            lock.lock();
            next += kTickInterval;
            wake_.wait_until(lock, next, [this] { return stopping_; });
        }
    }

    std::function<void()> fire_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

void MeetingPerformance::Counts::merge(const Counts& w) {
    pings += w.pings;
    worstWaitMs = std::max(worstWaitMs, w.worstWaitMs);
    over100 += w.over100;
    over500 += w.over500;
    stalls += w.stalls;
    lines += w.lines;
    lagSum += w.lagSum;
    lagWorst = std::max(lagWorst, w.lagWorst);
    chunks += w.chunks;
    audioSeconds += w.audioSeconds;
    decodeSeconds += w.decodeSeconds;
    worstQueueWait = std::max(worstQueueWait, w.worstQueueWait);
    listBuilds += w.listBuilds;
    listMsSum += w.listMsSum;
    listMsWorst = std::max(listMsWorst, w.listMsWorst);
    listRowsMost = std::max(listRowsMost, w.listRowsMost);
    peakMB = std::max(peakMB, w.peakMB);
}

struct MeetingPerformance::Impl : std::enable_shared_from_this<MeetingPerformance::Impl> {
    Impl(core::Clock& c, const platform::system::SystemInfo& s, std::function<void(std::function<void()>)> post, bool timer)
        : clock(c), system(s), postToMain(std::move(post)), usesTimer(timer) {}

    ~Impl() {
        // Stop the timer before the queue goes: the queue then runs what is left and ends.
        queue.sync([this] { ticker.reset(); });
    }

    core::Clock& clock;
    const platform::system::SystemInfo& system;
    std::function<void(std::function<void()>)> postToMain;
    const bool usesTimer;

    // Guards window, meeting and running.
    mutable std::mutex lock;
    Counts window;
    Counts meeting;
    bool running = false;

    // Touched only on the queue.
    bool watching = false;  // the timer is present
    std::unique_ptr<Ticker> ticker;
    std::optional<int64_t> pingSentAt;
    bool stallReported = false;
    QDateTime lastReport;
    QDateTime startedAt;
    double lastCPUSeconds = 0;

    // Declared last, so it is destroyed first and runs its remaining jobs while the rest still lives.
    core::SerialQueue queue{QStringLiteral("velto.meeting-performance")};

    void startOnQueue() {
        if (watching) return;
        {
            std::lock_guard guard(lock);
            window = {};
            meeting = {};
            running = true;
        }
        startedAt = lastReport = clock.now();
        lastCPUSeconds = system.cpuSeconds();
        pingSentAt.reset();
        stallReported = false;
        watching = true;
        if (usesTimer) ticker = std::make_unique<Ticker>([this] { queue.async([this] { tickOnQueue(); }); });
        qCInfo(lcPerf).noquote() << cformat("meeting started: %.*f MB", 0, system.footprintMB());
    }

    void tickOnQueue() {
        if (!watching) return;  // a tick queued just before the timer stopped
        const int64_t now = clock.monotonic().count();
        if (!pingSentAt) {
            pingSentAt = now;
            sendPing(now);
        } else {
            const double waitMs = static_cast<double>(now - *pingSentAt) / 1'000'000.0;
            if (waitMs >= 1000 && !stallReported) {
                stallReported = true;
                qCCritical(lcPerf).noquote()
                    << cformat("main thread blocked for %ld ms and counting", static_cast<long>(waitMs));
            }
        }
        if (lastReport.msecsTo(clock.now()) >= kReportIntervalMs) report();
    }

    void sendPing(int64_t sentAt) {
        std::weak_ptr<Impl> weak = weak_from_this();
        postToMain([weak, sentAt] {
            auto self = weak.lock();
            if (!self) return;
            const int64_t arrived = self->clock.monotonic().count();
            Impl* raw = self.get();
            raw->queue.async([raw, sentAt, arrived] { raw->answerOnQueue(sentAt, arrived); });
        });
    }

    void answerOnQueue(int64_t sentAt, int64_t arrivedAt) {
        pingSentAt.reset();
        const double waitMs = static_cast<double>(arrivedAt - sentAt) / 1'000'000.0;
        if (stallReported) {
            stallReported = false;
            qCCritical(lcPerf).noquote() << cformat("main thread was blocked for %ld ms", static_cast<long>(waitMs));
        }
        std::lock_guard guard(lock);
        ++window.pings;
        window.worstWaitMs = std::max(window.worstWaitMs, waitMs);
        if (waitMs >= 100) ++window.over100;
        if (waitMs >= 500) ++window.over500;
        if (waitMs >= 1000) ++window.stalls;
    }

    void report() {
        const QDateTime now = clock.now();
        const double elapsed = std::max(static_cast<double>(lastReport.msecsTo(now)) / 1000.0, 0.001);
        const double cpu = system.cpuSeconds();
        const double cpuUsed = cpu - lastCPUSeconds;
        lastCPUSeconds = cpu;
        lastReport = now;
        const double footprint = system.footprintMB();
        Counts copy;
        {
            std::lock_guard guard(lock);
            copy = window;
            copy.peakMB = footprint;
            meeting.merge(copy);
            window = {};
        }
        qCInfo(lcPerf).noquote() << cformat("last %ld s: %.*f MB, CPU %.*f%% — %s", static_cast<long>(elapsed), 0,
                                                      footprint, 0, cpuUsed / elapsed * 100, utf8(summary(copy)).constData());
    }

    std::optional<MeetingDiagnostics::Performance> finishOnQueue() {
        if (!watching) return std::nullopt;
        ticker.reset();
        watching = false;
        report();
        Counts totals;
        {
            std::lock_guard guard(lock);
            running = false;
            totals = meeting;
        }
        const long minutes = static_cast<long>(startedAt.msecsTo(clock.now()) / 60'000);
        qCInfo(lcPerf).noquote() << cformat("meeting ended after %ld min — %s", minutes, utf8(summary(totals)).constData());

        MeetingDiagnostics::Performance result;
        result.worstWaitMs = totals.worstWaitMs;
        result.waitsOver100ms = totals.over100;
        result.waitsOver500ms = totals.over500;
        result.stalls = totals.stalls;
        result.lines = totals.lines;
        result.lagAverageSeconds = totals.lines >= 1 ? totals.lagSum / static_cast<double>(totals.lines) : 0;
        result.lagWorstSeconds = totals.lagWorst;
        result.whisperChunks = totals.chunks;
        result.whisperAudioSeconds = totals.audioSeconds;
        result.whisperDecodeSeconds = totals.decodeSeconds;
        result.whisperWorstQueueSeconds = totals.worstQueueWait;
        result.peakMemoryMb = totals.peakMB >= 0 ? totals.peakMB : 0;
        return result;
    }
};

MeetingPerformance& MeetingPerformance::shared() {
    // Kept for the life of the process and never destroyed, so no exit-time order can stop it early.
    static auto* instance = new MeetingPerformance();
    return *instance;
}

MeetingPerformance::MeetingPerformance() : MeetingPerformance(Environment{}) {}

MeetingPerformance::MeetingPerformance(Environment environment) {
    core::Clock& clock = environment.clock ? *environment.clock : core::Clock::system();
    const platform::system::SystemInfo& system = environment.system ? *environment.system : platform::system::SystemInfo::real();
    auto post = environment.postToMain ? std::move(environment.postToMain) : postToApplication;
    impl_ = std::make_shared<Impl>(clock, system, std::move(post), environment.timer);
}

MeetingPerformance::~MeetingPerformance() = default;

void MeetingPerformance::start() {
    Impl* raw = impl_.get();
    raw->queue.async([raw] { raw->startOnQueue(); });
}

QCoro::Task<std::optional<MeetingDiagnostics::Performance>> MeetingPerformance::finish() {
    std::shared_ptr<Impl> keep = impl_;
    Impl* raw = keep.get();
    auto work = raw->queue.run([raw] { return raw->finishOnQueue(); });
    auto result = co_await work;
    co_return result;
}

void MeetingPerformance::recordWhisperChunk(double audioSeconds, double decodeSeconds, double queueWaitSeconds) {
    std::lock_guard guard(impl_->lock);
    if (!impl_->running) return;
    auto& w = impl_->window;
    ++w.chunks;
    w.audioSeconds += audioSeconds;
    w.decodeSeconds += decodeSeconds;
    w.worstQueueWait = std::max(w.worstQueueWait, queueWaitSeconds);
}

void MeetingPerformance::recordListBuild(int64_t rows, double milliseconds) {
    std::lock_guard guard(impl_->lock);
    if (!impl_->running) return;
    auto& w = impl_->window;
    ++w.listBuilds;
    w.listMsSum += milliseconds;
    w.listMsWorst = std::max(w.listMsWorst, milliseconds);
    w.listRowsMost = std::max(w.listRowsMost, rows);
}

void MeetingPerformance::recordLine(double lagSeconds) {
    std::lock_guard guard(impl_->lock);
    if (!impl_->running) return;
    auto& w = impl_->window;
    ++w.lines;
    w.lagSum += lagSeconds;
    w.lagWorst = std::max(w.lagWorst, lagSeconds);
}

void MeetingPerformance::logIfSlow(const QString& label, const QString& detail, double milliseconds) {
    if (!(milliseconds >= 50)) return;
    qCInfo(lcPerf).noquote() << cformat("%s: %ld ms — %s", utf8(label).constData(), static_cast<long>(milliseconds),
                                                  utf8(detail).constData());
}

QString MeetingPerformance::summary(const Counts& c) {
    QStringList parts;
    parts << QStringLiteral("main thread: worst wait %1 ms, %2 waits ≥100 ms, %3 ≥500 ms, %4 stalls ≥1 s")
                 .arg(static_cast<long long>(c.worstWaitMs))
                 .arg(c.over100)
                 .arg(c.over500)
                 .arg(c.stalls);
    if (c.lines > 0) {
        parts << cformat("lines: %lld, behind the speech %.1f s on average, %.1f s at worst",
                                   static_cast<long long>(c.lines), c.lagSum / static_cast<double>(c.lines), c.lagWorst);
    }
    if (c.chunks > 0) {
        parts << cformat("whisper: %lld chunks, %.0f s of audio in %.1f s (%.2f× real time), worst queue wait %.1f s",
                                   static_cast<long long>(c.chunks), c.audioSeconds, c.decodeSeconds,
                                   c.decodeSeconds / std::max(c.audioSeconds, 0.001), c.worstQueueWait);
    }
    if (c.listBuilds > 0) {
        parts << cformat("live lists: %lld builds, %.2f ms on average, %.1f ms at worst, up to %lld rows",
                                   static_cast<long long>(c.listBuilds), c.listMsSum / static_cast<double>(c.listBuilds),
                                   c.listMsWorst, static_cast<long long>(c.listRowsMost));
    }
    if (c.peakMB > 0) parts << cformat("peak %.0f MB", c.peakMB);
    return parts.join(QStringLiteral("; "));
}

void MeetingPerformance::tick() {
    Impl* raw = impl_.get();
    raw->queue.async([raw] { raw->tickOnQueue(); });
}

void MeetingPerformance::waitForQueue() { impl_->queue.drain(); }

MeetingPerformance::Counts MeetingPerformance::windowCounts() const {
    std::lock_guard guard(impl_->lock);
    return impl_->window;
}

MeetingPerformance::Counts MeetingPerformance::meetingCounts() const {
    std::lock_guard guard(impl_->lock);
    return impl_->meeting;
}

bool MeetingPerformance::isRunning() const {
    std::lock_guard guard(impl_->lock);
    return impl_->running;
}

}  // namespace velto::diagnostics
