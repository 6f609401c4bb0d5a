// The home timeline's cards: 1,000 local meetings (every tenth a voice note) and 500 workspace
// meetings (every third the user's own) merged, newest first, and made into cards, as every change of a source does.
// Goal: 5 ms. Also measured: the day list of rows the page draws from those cards, and the first
// cards of a fresh process (its date formats not built yet), with and without the formats
// prepared on a thread of their own beforehand as the application does at start-up (goal: 5 ms).
#include "core/Ids.h"
#include "core/Preferences.h"
#include "folders/WorkspaceMeetings.h"
#include "store/AppDatabase.h"
#include "store/Database.h"
#include "store/MeetingLibrary.h"
#include "ui/home/HomeModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;

namespace {

constexpr int kLocal = 1000;
constexpr int kWorkspace = 500;
const QDateTime kNow = QDateTime(QDate(2026, 12, 16), QTime(9, 30), QTimeZone::utc());
const QLocale kLocale(QLocale::English, QLocale::UnitedStates);
const QTimeZone kZone("Europe/Berlin");

class Page : public folders::WorkspaceMeetingsCache {
public:
    std::optional<std::vector<api::WorkspaceMeeting>> cachedPage(const QString&) override {
        std::vector<api::WorkspaceMeeting> page;
        for (int i = 0; i < kWorkspace; ++i) {
            api::WorkspaceMeeting m;
            m.id = QStringLiteral("w%1").arg(i);
            m.userId = i % 3 == 0 ? QStringLiteral("owner") : QStringLiteral("someone");
            m.ownerName = QStringLiteral("Sam Lee");
            m.title = QStringLiteral("Workspace meeting %1").arg(i);
            m.kind = QStringLiteral("meeting");
            m.startedAt = kNow.addSecs(-5400LL * i - 1800);
            m.durationSeconds = 1800;
            page.push_back(m);
        }
        return page;
    }
    void storePage(const std::vector<api::WorkspaceMeeting>&, const QString&) override {}
    void clearPage(const QString&) override {}
};

struct Fixture {
    QTemporaryDir dir;
    Preferences preferences;
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(dir.filePath(QStringLiteral("velto.sqlite")));
    std::unique_ptr<store::MeetingLibrary> library = std::make_unique<store::MeetingLibrary>(db, nullptr, &preferences);
    folders::WorkspaceMeetings workspace{nullptr, std::make_shared<Page>()};
    std::unique_ptr<ui::home::HomeModel> model;

    Fixture() {
        library->setOwnerId(QStringLiteral("owner"));
        for (int i = 0; i < kLocal; ++i) {
            StoredMeeting m;
            m.id = ids::newUuid();
            m.title = QStringLiteral("Local meeting %1").arg(i);
            m.startedAt = kNow.addSecs(-3600LL * i);
            m.endedAt = m.startedAt.addSecs(2700);
            m.transcriberId = QStringLiteral("whisper");
            if (i % 10 == 0) m.kind = MeetingKind::voiceNote;
            library->insertMeeting(m);
        }
        db->queue().write([](store::Database& d) { d.execute("UPDATE meetings SET completed_at = started_at"); });
        QTest::qWaitFor([&] { return library->meetings().size() == size_t(kLocal); }, 10000);
        workspace.setScope(QStringLiteral("owner"), QStringLiteral("org"));
        ui::home::HomeModel::Sources s;
        s.library = library.get();
        s.workspaceMeetings = &workspace;
        s.account = [] {
            accounts::model::AccountState state;
            state.user.id = QStringLiteral("owner");
            return std::optional(state);
        };
        s.now = [] { return kNow; };
        s.locale = kLocale;
        s.zone = kZone;
        model = std::make_unique<ui::home::HomeModel>(std::move(s));
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_TimelineCards(benchmark::State& state) {
    Fixture& f = fixture();
    if (f.library->meetings().size() != size_t(kLocal) || f.workspace.count() != kWorkspace) {
        state.SkipWithError("the fixture did not load");
        return;
    }
    size_t cards = 0;
    for (auto _ : state) {
        auto built = f.model->buildCards();
        cards = built.size();
        benchmark::DoNotOptimize(built);
    }
    state.counters["cards"] = double(cards);
}
BENCHMARK(BM_TimelineCards)->Unit(benchmark::kMillisecond);

// The first cards of a fresh process: this program run again with "--first-cards" prints the
// milliseconds of its first build, on its thread's CPU clock (the figure) and on the wall clock
// (which a busy machine stretches with the time the thread waits for a core).
void BM_FirstTimelineCards(benchmark::State& state) {
    const bool prepared = state.range(0) == 1;
    double ms = 0;
    double wallMs = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--first-cards"), prepared ? QStringLiteral("prepared") : QStringLiteral("cold")});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the fresh process failed");
            return;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        ms = figures.value(0).toDouble();
        wallMs = std::max(wallMs, figures.value(1).toDouble());
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["wall_ms_max"] = wallMs;
    state.SetLabel(prepared ? "prepared" : "cold");
}
BENCHMARK(BM_FirstTimelineCards)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TimelineRows(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.model->clockTicked();  // drops the kept lists
        auto rows = f.model->entries();
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_TimelineRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--first-cards") {
        Fixture& f = fixture();
        if (std::string(argv[2]) == "prepared") {
            // The application prepares them while it starts; here the thread is simply waited for.
            std::thread warm([] { ui::home::prepareFormats(kLocale, kZone); });
            warm.join();
        }
        const auto cpuNow = [] {
            timespec at{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at);
            return double(at.tv_sec) * 1e3 + double(at.tv_nsec) / 1e6;
        };
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuNow();
        const auto built = f.model->buildCards();
        const double cpuMs = cpuNow() - cpuStart;
        const double wallMs = double(timer.nsecsElapsed()) / 1e6;
        std::printf("%.3f %.3f\n", built.empty() ? -1.0 : cpuMs, wallMs);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
