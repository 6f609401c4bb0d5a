#pragma once
// What the folder benchmarks stand on: a library on a database in a temporary folder, signed in
// as "owner" of "org", whose meetings nothing deletes on a service, and a service client that
// points at a closed loopback port (a request fails at once). Each benchmark makes its store.
#include "api/DeviceKeyStore.h"
#include "api/TokenStore.h"
#include "api/VeltoClient.h"
#include "core/Preferences.h"
#include "folders/FolderStore.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"

#include <QTemporaryDir>

namespace velto::bench {

class NoService : public store::MeetingService {
public:
    QCoro::Task<DeleteOutcome> deleteMeeting(QString) override { co_return DeleteOutcome::deleted; }
};

struct FolderRig {
    QTemporaryDir dir;
    core::Preferences preferences;
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(dir.filePath(QStringLiteral("velto.sqlite")));
    std::unique_ptr<store::MeetingLibrary> library =
        std::make_unique<store::MeetingLibrary>(db, std::make_shared<NoService>(), &preferences);
    std::shared_ptr<api::VeltoClient> client = std::make_shared<api::VeltoClient>(
        QUrl(QStringLiteral("http://127.0.0.1:9/")), std::make_shared<api::InMemoryTokenStore>(),
        api::VeltoClient::sharedSession(), std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("k")),
        QStringLiteral("en"));
    std::unique_ptr<folders::FolderStore> store;

    FolderRig() {
        library->setOwnerId(QStringLiteral("owner"));
        library->setOrganizationId(QStringLiteral("org"));
    }
};

}  // namespace velto::bench
