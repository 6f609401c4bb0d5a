// The one-time import of legacy meeting files: the input is one "Meetings/<name>.json" file. A bad
// file is skipped; a good one is stored, and what was stored reads back.
#include "FuzzSupport.h"
#include "core/Paths.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "store/MeetingService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

using namespace velto;
using namespace velto::core;
using namespace velto::store;

namespace {

class NoService final : public MeetingService {
public:
    QCoro::Task<DeleteOutcome> deleteMeeting(QString) override { co_return DeleteOutcome::deleted; }
};

struct Context {
    QTemporaryDir root;
    std::shared_ptr<AppDatabase> database;
    std::unique_ptr<MeetingLibrary> library;
    Context() {
        paths::setRootForTesting(root.path());
        database = AppDatabase::open(QDir(root.path()).filePath(QStringLiteral("velto.sqlite")));
        library = std::make_unique<MeetingLibrary>(database, std::make_shared<NoService>(), &Preferences::shared());
    }
};

Context& context() {
    static Context* c = new Context;
    return *c;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Context& c = context();
    const QDir support(paths::appSupportDirectory());
    QDir(support.filePath(QStringLiteral("Meetings-imported"))).removeRecursively();
    support.mkpath(QStringLiteral("Meetings"));
    {
        QFile file(support.filePath(QStringLiteral("Meetings/meeting.json")));
        if (!file.open(QIODevice::WriteOnly)) return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    c.library->importLegacyMeetings(QStringLiteral("owner"));

    const auto ids = c.database->queue().read(
        [](Database& db) { return db.fetchAll<QString>("SELECT id FROM meetings"); });
    for (const QString& id : ids) (void)c.library->transcript(QUuid::fromString(id));
    c.database->queue().write([](Database& db) { db.execute("DELETE FROM meetings"); });
    return 0;
}
