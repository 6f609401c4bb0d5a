// The folder store's read-back of its offline copy: 100 folders over a store of 1,000 meetings
// (each filed in one folder, with a note of two open actions and a decision). Each run rebuilds
// the list and every folder's summary from the database, as a reset or a filing does. Goal: one
// frame (16 ms).
#include "FolderBenchRig.h"
#include "core/Ids.h"
#include "folders/FolderRecord.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace velto;
using namespace velto::core;

namespace {

constexpr int kFolders = 100;
constexpr int kMeetings = 1000;

struct Fixture : bench::FolderRig {
    Fixture() {
        db->queue().write([](store::Database& d) {
            std::vector<std::pair<QString, api::Folder>> list;
            for (int f = 0; f < kFolders; ++f) {
                api::Folder folder;
                folder.id = QStringLiteral("folder-%1").arg(f);
                folder.name = QStringLiteral("Folder %1").arg(f);
                folder.updatedAt = QDateTime::currentDateTimeUtc();
                list.emplace_back(folder.id, folder);
            }
            folders::replaceCachedFolders(d, QStringLiteral("owner"), QStringLiteral("org"), list);
            const QDateTime base = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
            for (int m = 0; m < kMeetings; ++m) {
                const QString id = ids::newUpper();
                const QDateTime at = base.addSecs(3600LL * m);
                d.execute("INSERT INTO meetings (id, owner_user_id, title, started_at, ended_at, transcriber_id, created_at, "
                          "updated_at, completed_at, mode, remote_id) VALUES (?, 'owner', 'Meeting', ?, ?, 'w', ?, ?, ?, ?, ?)",
                          id, at, at, at, at, at, QString::fromLatin1(m % 2 ? "cloud" : "local"),
                          m % 2 ? std::optional(QStringLiteral("r%1").arg(m)) : std::nullopt);
                d.execute("INSERT INTO folder_memberships (meeting_id, folder_id) VALUES (?, ?)", id,
                          QStringLiteral("folder-%1").arg(m % kFolders));
                d.execute("INSERT INTO notes (meeting_id, overview, model_id, model_is_local, generated_at) VALUES (?, '', 'm', 0, ?)",
                          id, at);
                for (int i = 0; i < 3; ++i)
                    d.execute("INSERT INTO note_items (id, meeting_id, kind, text, position) VALUES (?, ?, ?, 'Item', ?)",
                              ids::newUpper(), id, QString::fromLatin1(i < 2 ? "action_item" : "decision"), i);
            }
        });
        store = std::make_unique<folders::FolderStore>(library.get(), client);
    }
};

Fixture& shared() {
    static Fixture fixture;
    return fixture;
}

void BM_ReloadCached100FoldersOver1000Meetings(benchmark::State& state) {
    auto& f = shared();
    for (auto _ : state) {
        f.store->reloadCached();
        benchmark::DoNotOptimize(f.store->folders().size());
    }
    if (f.store->folders().size() != size_t(kFolders)) state.SkipWithError("the copy did not list every folder");
}
BENCHMARK(BM_ReloadCached100FoldersOver1000Meetings)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);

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
