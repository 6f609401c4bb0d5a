// What reading a real Chromium call page whole costs (BM_PageWalk: about 5,000 elements, wall time
// and this process's processor time per read), and what one look of the Meet reader costs: wall time per look at 6,
// 300, 2,000 and 5,000 tiles (about six accessible elements each), after the page was read once.
// The speaker moves among the first six tiles every 2 s, as the monitor's 0.2 s tick goes on; each
// look's answer is checked against the page's title. first_ms is the reader's first answer: from
// its first look, which finds the page and reads it whole, to the first sample that names the
// tiles (looks that gave none and the 0.2 s between them included). Run under a display and a
// session bus:
//   scripts/with-services display,dbus -- build/bench/speakers/velto_bench_speakers_chromium
#include "ChromiumCallPage.h"
#include "../ProcessorTime.h"
#include "platform/accessibility/AtspiAccessibility.h"
#include "speakers/readers/WebCallReader.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

using namespace velto;
using namespace velto::core;
using namespace velto::speakers;
using namespace velto::speakers::readers;
using Wall = std::chrono::steady_clock;

namespace {

// The browser showing the call page with `parameters`, its page on the bus; skips the benchmark
// and gives none when it cannot.
struct OpenPage {
    std::unique_ptr<test::ChromiumCallPage> browser;
    platform::accessibility::Element page;
};
std::optional<OpenPage> openPage(benchmark::State& state, platform::accessibility::Accessibility& ax, const std::string& parameters) {
    OpenPage open{std::make_unique<test::ChromiumCallPage>(parameters), {}};
    if (!open.browser->error().empty()) {
        state.SkipWithError(open.browser->error().c_str());
        return std::nullopt;
    }
    const auto page = open.browser->waitForPage(ax, 120);
    if (!page) {
        state.SkipWithError("the page never showed");
        return std::nullopt;
    }
    open.page = *page;
    return open;
}

void BM_PageWalk(benchmark::State& state) {
    auto& ax = platform::accessibility::AtspiAccessibility::shared();
    if (!ax.busReachable()) {
        state.SkipWithError("no accessibility bus");
        return;
    }
    platform::accessibility::EnabledScope on(ax);
    const int tiles = static_cast<int>(state.range(0));
    auto open = openPage(state, ax, "tiles=" + std::to_string(tiles));
    if (!open) return;
    const auto* page = &open->page;
    // The page is laid out once its last tile's name is on the bus.
    const auto last = test::ChromiumCallPage::tileName(tiles - 1);
    std::vector<platform::accessibility::TreeNode> nodes;
    for (int i = 0; i < 100; ++i) {
        nodes.clear();
        if (page->readTree(20000, nodes) && std::any_of(nodes.begin(), nodes.end(), [&](const platform::accessibility::TreeNode& n) {
                return n.value == last || n.title == last;
            })) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        const auto start = Wall::now();
        const double before = bench::ownCpuMs();
        nodes.clear();
        const bool read = page->readTree(20000, nodes);
        cpu.push_back(bench::ownCpuMs() - before);
        wall.push_back(std::chrono::duration<double, std::milli>(Wall::now() - start).count());
        state.SetIterationTime(wall.back() / 1000);
        if (!read) state.SkipWithError("the page could not be read");
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    state.counters["nodes"] = static_cast<double>(nodes.size());
    state.counters["wall_ms_min"] = wall.front();
    state.counters["wall_ms_med"] = wall[wall.size() / 2];
    state.counters["cpu_ms_min"] = cpu.front();
    state.counters["cpu_ms_med"] = cpu[cpu.size() / 2];
}
BENCHMARK(BM_PageWalk)->Arg(833)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_MeetLook(benchmark::State& state) {
    auto& ax = platform::accessibility::AtspiAccessibility::shared();
    if (!ax.busReachable()) {
        state.SkipWithError("no accessibility bus");
        return;
    }
    platform::accessibility::EnabledScope on(ax);
    const int tiles = static_cast<int>(state.range(0));
    auto open = openPage(state, ax, "tiles=" + std::to_string(tiles) + "&every=2000&speakers=6");
    if (!open) return;
    const auto* page = &open->page;
    Preferences preferences;
    preferences.setValue("speakers.meet.marker", "talking");
    WebCallReader reader(WebCallReader::Surface::meet(), ax, Clock::system(), preferences);
    // The first looks find the stage and read it whole; the marker is adopted at the first change.
    const auto begun = Wall::now();
    const auto warmUntil = begun + std::chrono::seconds(60);
    std::optional<double> firstMs;
    while (Wall::now() < warmUntil) {
        auto s = reader.read();
        if (s && !s->names.empty() && !firstMs) {
            firstMs = std::chrono::duration<double, std::milli>(Wall::now() - begun).count();
        }
        if (s && s->byMarker) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    state.counters["first_ms"] = firstMs.value_or(-1);

    std::vector<double> ms;
    int64_t wrong = 0;
    int64_t checked = 0;
    size_t found = 0;
    for (auto _ : state) {
        const auto before = test::ChromiumCallPage::shown(*page);
        const auto start = Wall::now();
        const auto sample = reader.read();
        const double seconds = std::chrono::duration<double>(Wall::now() - start).count();
        const auto after = test::ChromiumCallPage::shown(*page);
        state.SetIterationTime(seconds);
        ms.push_back(seconds * 1000);
        bool right = sample.has_value() && !sample->names.empty();
        if (right) {
            found = sample->names.size();
            for (size_t i = 0; i < sample->names.size() && right; ++i) right = sample->names[i] == test::ChromiumCallPage::tileName(int(i));
            if (before && after && before->speaker == after->speaker) {
                ++checked;
                right = right && sample->active == std::set<std::string>{test::ChromiumCallPage::tileName(before->speaker)};
            }
        }
        if (!right) ++wrong;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["min_ms"] = ms.front();
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    }
    state.counters["tiles_found"] = static_cast<double>(found);
    state.counters["checked"] = static_cast<double>(checked);
    state.counters["wrong"] = static_cast<double>(wrong);
}
BENCHMARK(BM_MeetLook)->Arg(6)->Arg(300)->Arg(2000)->Arg(5000)->Iterations(40)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
