// What one page walk costs over AT-SPI: a Qt window with many tiles in another process, walked
// into the flat node list the web call reader builds on every look. Run under a display and a
// session bus (scripts/with-services display,dbus -- velto_bench_speakers_atspi).
#include "platform/accessibility/AtspiAccessibility.h"
#include "speakers/readers/PageTree.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>
#include <benchmark/benchmark.h>

using namespace velto;

namespace {

struct Window {
    QProcess process;
    ax::Element element;

    explicit Window(int tiles) {
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(VELTO_AX_TEST_WINDOW), {QStringLiteral("--tiles"), QString::number(tiles)});
        process.waitForStarted();
        auto& ax = ax::AtspiAccessibility::shared();
        for (int i = 0; i < 100 && element.isNull(); ++i) {
            for (auto& app : ax.runningApplications()) {
                if (app.pid != process.processId()) continue;
                for (auto& w : ax.windows(app.element)) {
                    if (w.title() == "Velto Test Call") element = w;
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
    auto& ax = ax::AtspiAccessibility::shared();
    if (!ax.busReachable()) {
        state.SkipWithError("no accessibility bus");
        return;
    }
    ax::EnabledScope on(ax);
    Window window(static_cast<int>(state.range(0)));
    if (window.element.isNull()) {
        state.SkipWithError("window not on the bus");
        return;
    }
    size_t nodes = 0;
    for (auto _ : state) {
        std::vector<speakers::PageNode> list;
        speakers::collectNodes(window.element, std::nullopt, true, list);
        nodes = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["per_node_us"] = benchmark::Counter(static_cast<double>(nodes) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PageWalk)->Arg(100)->Arg(700)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
