// What reading a call window costs over AT-SPI: a Qt window with many tiles in another process.
// The page walk reads it whole into a flat node list, with the processor time it costs this
// process and the window's (its toolkit answers every request). The look cases time the readers'
// looks at the monitor's 0.2 s tick on a window of about 5,000 elements (the Zoom client's
// "Talking:" label, and a Teams client whose user is named only in a participants list that never
// names them), and first_ms the reader's first answer: from its first look, which finds the window
// and reads it, to the first sample, looks that gave none and the waits between them included,
// beside first_window_cpu_ms, the window's own time answering them; wall_per_window_cpu is a whole
// read's time over the window's answering time.
// Run under a display and a session bus
// (scripts/with-services display,dbus -- velto_bench_speakers_atspi).
#include "../ProcessorTime.h"
#include "platform/accessibility/AtspiAccessibility.h"
#include "speakers/readers/PageTree.h"
#include "speakers/readers/WebCallReader.h"
#include "speakers/readers/ZoomReaders.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace velto;
using namespace velto::core;

namespace {

struct Window {
    QProcess process;
    platform::accessibility::Element element;

    explicit Window(int tiles) : Window({QStringLiteral("--tiles"), QString::number(tiles)}) {}
    // `program` runs the test window under another executable name (a copy of it).
    explicit Window(const QStringList& args, const QString& title = QStringLiteral("Velto Test Call"),
                    const QString& program = QStringLiteral(VELTO_AX_TEST_WINDOW)) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.start(program, args + QStringList{QStringLiteral("--window-title"), title});
        process.waitForStarted();
        auto& ax = platform::accessibility::AtspiAccessibility::shared();
        for (int i = 0; i < 100 && element.isNull(); ++i) {
            for (auto& app : ax.runningApplications()) {
                if (app.pid != process.processId()) continue;
                for (auto& w : ax.windows(app.element)) {
                    if (w.title() == title.toStdString()) element = w;
                }
            }
            if (element.isNull()) QThread::msleep(100);
        }
    }
    ~Window() {
        element = {};
        process.kill();
        process.waitForFinished();
    }
};

void BM_PageWalk(benchmark::State& state) {
    auto& ax = platform::accessibility::AtspiAccessibility::shared();
    if (!ax.busReachable()) {
        state.SkipWithError("no accessibility bus");
        return;
    }
    platform::accessibility::EnabledScope on(ax);
    Window window(static_cast<int>(state.range(0)));
    if (window.element.isNull()) {
        state.SkipWithError("window not on the bus");
        return;
    }
    size_t nodes = 0;
    std::vector<double> wall, own, app, ratio;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double ownBefore = bench::ownCpuMs();
        const double appBefore = bench::processCpuMs(window.process.processId());
        std::vector<speakers::readers::PageNode> list;
        speakers::readers::collectNodes(window.element, std::nullopt, true, list);
        nodes = list.size();
        benchmark::DoNotOptimize(list.data());
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        own.push_back(bench::ownCpuMs() - ownBefore);
        app.push_back(bench::processCpuMs(window.process.processId()) - appBefore);
        if (app.back() > 0) ratio.push_back(wall.back() / app.back());
    }
    auto minMedian = [&](const char* name, std::vector<double> v) {
        std::sort(v.begin(), v.end());
        state.counters[std::string(name) + "_min"] = v.front();
        state.counters[std::string(name) + "_med"] = v[v.size() / 2];
    };
    minMedian("wall_ms", wall);
    minMedian("cpu_ms", own);
    minMedian("window_cpu_ms", app);
    // The read as a multiple of the time the window's toolkit spent answering it: its bridge has
    // no bulk read, so 1 is as fast as reading it whole can be.
    if (!ratio.empty()) minMedian("wall_per_window_cpu", ratio);
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["per_node_us"] = benchmark::Counter(static_cast<double>(nodes) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PageWalk)->Arg(100)->Arg(700)->Arg(1667)->Unit(benchmark::kMillisecond)->Iterations(3);

// Times `looks` looks at the 0.2 s tick after a first one; `right` checks each answer.
template <typename Look, typename Right>
void timeLooks(benchmark::State& state, qint64 windowPid, Look look, Right right) {
    using Wall = std::chrono::steady_clock;
    std::optional<speakers::readers::CallSample> first;
    const double windowBefore = bench::processCpuMs(windowPid);
    const auto begun = Wall::now();
    int firstLooks = 0;
    for (int i = 0; i < 40 && !first; ++i) {
        ++firstLooks;
        first = look();
        if (!first) std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    if (!first) {
        state.SkipWithError("the reader never read the window");
        return;
    }
    state.counters["first_ms"] = std::chrono::duration<double, std::milli>(Wall::now() - begun).count();
    // What the window's toolkit spent answering the first answer's requests.
    state.counters["first_window_cpu_ms"] = bench::processCpuMs(windowPid) - windowBefore;
    state.counters["first_looks"] = firstLooks;
    state.counters["first_right"] = right(*first) ? 1 : 0;
    std::vector<double> ms;
    int64_t wrong = 0;
    for (auto _ : state) {
        const auto start = Wall::now();
        const auto sample = look();
        const double seconds = std::chrono::duration<double>(Wall::now() - start).count();
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1000);
        if (!sample || !right(*sample)) ++wrong;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::sort(ms.begin(), ms.end());
    state.counters["min_ms"] = ms.front();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    state.counters["wrong"] = static_cast<double>(wrong);
}

// About three elements a tile: a window of `range(0)` elements.
int tilesFor(int64_t elements) { return static_cast<int>(elements / 3); }

void BM_ZoomAppLook(benchmark::State& state) {
    auto& ax = platform::accessibility::AtspiAccessibility::shared();
    if (!ax.busReachable()) {
        state.SkipWithError("no accessibility bus");
        return;
    }
    platform::accessibility::EnabledScope on(ax);
    // The reader knows the client by its executable name.
    QTemporaryDir dir;
    const auto program = dir.filePath(QStringLiteral("zoom"));
    if (!QFile::copy(QStringLiteral(VELTO_AX_TEST_WINDOW), program)) {
        state.SkipWithError("cannot copy the test window");
        return;
    }
    Window window({QStringLiteral("--tiles"), QString::number(tilesFor(state.range(0))), QStringLiteral("--talking"),
                   QStringLiteral("Ann Example"), QStringLiteral("--every"), QStringLiteral("1000")},
                  QStringLiteral("Zoom Meeting"), program);
    if (window.element.isNull()) {
        state.SkipWithError("window not on the bus");
        return;
    }
    speakers::readers::ZoomAppReader reader(ax);
    timeLooks(state, window.process.processId(), [&] { return reader.readActiveSpeaker(); }, [](const speakers::readers::CallSample& s) {
        return s.active == std::set<std::string>{"Ann Example"} || s.active == std::set<std::string>{"Person 1"};
    });
}
BENCHMARK(BM_ZoomAppLook)->Arg(5000)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TeamsAppLook(benchmark::State& state) {
    auto& ax = platform::accessibility::AtspiAccessibility::shared();
    if (!ax.busReachable()) {
        state.SkipWithError("no accessibility bus");
        return;
    }
    platform::accessibility::EnabledScope on(ax);
    Window window({QStringLiteral("--roster-page"), QString::number(tilesFor(state.range(0)))});
    if (window.element.isNull()) {
        state.SkipWithError("window not on the bus");
        return;
    }
    auto surface = speakers::readers::WebCallReader::Surface::teams();
    surface.appBundlePrefix = "velto_ax_test_window";  // the test window stands in for the Teams client
    Preferences preferences;
    speakers::readers::WebCallReader reader(surface, ax, Clock::system(), preferences);
    timeLooks(state, window.process.processId(), [&] { return reader.read(); }, [](const speakers::readers::CallSample& s) {
        return s.names == std::vector<std::string>{"Dana Reyes"} && !s.localParticipant;
    });
}
BENCHMARK(BM_TeamsAppLook)->Arg(5000)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
