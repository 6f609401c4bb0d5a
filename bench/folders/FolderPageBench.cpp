// A folder page's search over a folder of 1,000 meetings, half of them stored here with a first
// transcript line, half known only from the service: each run is one keystroke, the query
// changing and the rows the page draws made again from the filter. Goal: one frame (16 ms).
#include "FolderBenchRig.h"
#include "core/Ids.h"
#include "folders/views/FolderPageModel.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

using namespace velto;
using namespace velto::core;

namespace {

constexpr int kLocal = 500;
constexpr int kService = 500;

struct Fixture : bench::FolderRig {
    // The closed port: the detail's fetch fails at once and the page reads what the store holds.
    std::unique_ptr<folders::views::FolderPageModel> page;

    Fixture() {
        const QDateTime base = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
        db->queue().write([&](store::Database& d) {
            for (int m = 0; m < kLocal; ++m) {
                const QString id = ids::newUpper();
                const QDateTime at = base.addSecs(7200LL * m);
                d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                          "updated_at, completed_at, mode) VALUES (?, 'owner', ?, ?, ?, 'w', ?, ?, ?, 'local')",
                          id, QStringLiteral("Weekly sync %1").arg(m), at, at, at, at, at);
                d.execute("INSERT INTO folder_memberships (meeting_id, folder_id) VALUES (?, 'f')", id);
                d.execute("INSERT INTO transcript_segments (id, meeting_id, start_seconds, end_seconds, text, channel) "
                          "VALUES (?, ?, 1, 2, ?, 'system')",
                          ids::newUpper(), id, QStringLiteral("Let's go through the launch plan for region %1").arg(m));
            }
        });
        store = std::make_unique<folders::FolderStore>(library.get(), client);
        api::FolderDetail detail;
        detail.folder.id = QStringLiteral("f");
        detail.folder.name = QStringLiteral("Team");
        for (int m = 0; m < kService; ++m)
            detail.meetings.push_back({QStringLiteral("wm_%1").arg(m), QStringLiteral("Customer call %1").arg(m), false,
                                       base.addSecs(7200LL * m + 3600)});
        store->keepLists({detail.folder}, {}, {});
        store->keepDetail(QStringLiteral("f"), detail);
        folders::views::FolderViewServices services;
        services.store = store.get();
        services.library = library.get();
        page = std::make_unique<folders::views::FolderPageModel>(services, QStringLiteral("f"));
        auto loading = page->load();
        QCoro::waitFor(loading);
        for (int turn = 0; turn < 500 && page->firstLines().size() < qsizetype(kLocal); ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

Fixture& shared() {
    static Fixture fixture;
    return fixture;
}

void BM_FilterAFolderOf1000MeetingsAfterAKeystroke(benchmark::State& state) {
    auto& f = shared();
    bool longer = false;
    for (auto _ : state) {
        f.page->setQuery(longer ? QStringLiteral("plan f") : QStringLiteral("plan"));
        benchmark::DoNotOptimize(f.page->meetingRows().size());
        benchmark::DoNotOptimize(f.page->showsNoMatch());
        longer = !longer;
    }
    if (f.page->continuity()->meetings.size() != size_t(kLocal + kService)) state.SkipWithError("the folder is not loaded");
    if (f.page->firstLines().size() != size_t(kLocal)) state.SkipWithError("the first lines were not read");
}
BENCHMARK(BM_FilterAFolderOf1000MeetingsAfterAKeystroke)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    shared();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
