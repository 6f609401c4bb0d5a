#include "folders/views/FoldersSample.h"

#include "api/DeviceKeyStore.h"
#include "api/TokenStore.h"
#include "core/Clock.h"
#include "core/Preferences.h"
#include "platform/network/Connectivity.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "ui/shell/AppRouter.h"
#include "api/VeltoClient.h"

#include <QFile>
#include <QTimeZone>
#include <nlohmann/json.hpp>

namespace velto::folders::views {

namespace {
const QDateTime sampleNow = QDateTime(QDate(2026, 12, 16), QTime(9, 30), QTimeZone::utc());
}  // namespace

namespace sample {

// Wall time stands still at the sample's moment; waits are real.
class SampleClock final : public core::Clock {
public:
    [[nodiscard]] QDateTime now() const override { return sampleNow; }
    [[nodiscard]] std::chrono::nanoseconds monotonic() const override { return core::Clock::system().monotonic(); }
    [[nodiscard]] std::chrono::nanoseconds bootTime() const override { return core::Clock::system().bootTime(); }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override { return core::Clock::system().sleep(duration); }
    QCoro::Task<> sleepCountingSuspend(std::chrono::milliseconds duration) override { return sleep(duration); }
};

nlohmann::json seedFolders() {
    QFile file(QStringLiteral(VELTO_DEV_SEED));
    if (!file.open(QIODevice::ReadOnly)) return nlohmann::json::object();
    auto seed = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    if (!seed.is_object() || !seed.contains("folders") || !seed["folders"].is_object()) return nlohmann::json::object();
    return seed["folders"];
}

nlohmann::json seedFolder(const nlohmann::json& folders, const char* id) {
    if (folders.contains("folders"))
        for (const auto& f : folders["folders"])
            if (f.value("id", "") == id) return f;
    return nlohmann::json::object();
}

std::unique_ptr<core::Clock> clock() { return std::make_unique<SampleClock>(); }

}  // namespace sample

namespace {
using sample::seedFolder;
using sample::seedFolders;

// The scenario's folder as the service's detail answers it.
nlohmann::json scenarioFolder(const QString& scenario, const nlohmann::json& folders) {
    nlohmann::json f;
    if (scenario == u"viewer") {
        f = seedFolder(folders, "fld_company");
        f["my_role"] = "viewer";
        f["joined"] = true;
        f["my_access_via"] = "Everyone group";
    } else if (scenario == u"subfolder") {
        f = seedFolder(folders, "fld_contoso");
        f["parent_name"] = "Clients";
        f["audience"] = "Only the people of Clients";
        f["members"] = nlohmann::json::array({{{"user_id", "usr_demo_zoe"}, {"name", "Zoë Martin"},
                                               {"email", "zoe.martin@example.com"}, {"role", "viewer"}}});
    } else if (scenario == u"empty") {
        f = seedFolder(folders, "fld_clients");
    } else {
        f = seedFolder(folders, "fld_team");
        if (scenario == u"manager") {
            f["visibility"] = "link";
            f["audience"] = "Anyone in the workspace with the link";
        }
    }
    if (!f.contains("owner_user_id") && f.value("is_owner", false)) {
        f["owner_user_id"] = "usr_demo";
        f["owner_name"] = "Dana Demo";
    }
    f["meetings"] = nlohmann::json::array();
    return f;
}

}  // namespace

namespace sample {

Backing::Backing(bool online) {
    clock = sample::clock();
    preferences = std::make_unique<core::Preferences>();
    database = store::AppDatabase::open(dir.filePath(QStringLiteral("sample.sqlite")));
    library = std::make_unique<store::MeetingLibrary>(database, nullptr, preferences.get());
    library->setOwnerId(QStringLiteral("usr_demo"));
    library->setOrganizationId(QStringLiteral("org_demo"));
    auto client = std::make_shared<api::VeltoClient>(QUrl(QStringLiteral("http://127.0.0.1:9/")),
                                                     std::make_shared<api::InMemoryTokenStore>(),
                                                     api::VeltoClient::sharedSession(),
                                                     std::make_shared<api::InMemoryDeviceKeyStore>(), QStringLiteral("en"));
    monitor = new platform::network::FakeNetworkPathMonitor;
    connectivity = std::make_unique<platform::network::Connectivity>(
        std::unique_ptr<platform::network::NetworkPathMonitor>(monitor));
    monitor->update(online);
    store = std::make_unique<FolderStore>(library.get(), client, connectivity.get());
    router = std::make_unique<ui::shell::AppRouter>();
    router->setReduceMotion(true);
}

Backing::~Backing() = default;

void Backing::setOnline(bool online) { monitor->update(online); }

FolderViewServices Backing::services() const {
    FolderViewServices services;
    services.store = store.get();
    services.userId = [] { return std::optional<QString>(QStringLiteral("usr_demo")); };
    services.router = router.get();
    services.connectivity = connectivity.get();
    services.clock = clock.get();
    return services;
}

}  // namespace sample

FoldersSample::FoldersSample(QObject* parent) : QObject(parent) {}
FoldersSample::~FoldersSample() { model_.reset(); }

int FoldersSample::opened() const { return backing_ ? backing_->router->depth() : 0; }

void FoldersSample::setOnline(bool online) {
    if (online == online_) return;
    online_ = online;
    if (backing_) backing_->setOnline(online);
    emit onlineChanged();
}

// Built on first use, from the properties as they stand then.
FolderPeopleModel* FoldersSample::model() {
    if (model_) return model_.get();
    backing_ = std::make_unique<sample::Backing>(online_);
    connect(backing_->router.get(), &ui::shell::AppRouter::pathChanged, this, &FoldersSample::openedChanged);

    const auto folders = seedFolders();
    const auto json = scenarioFolder(scenario_, folders);
    const auto detail = api::FolderDetail::fromJson(json);
    folderId_ = detail.folder.id;
    if (withDetail_) backing_->store->keepDetail(folderId_, detail);

    FolderViewServices services = backing_->services();
    std::vector<api::OrganizationMember> people;
    std::vector<api::OrganizationGroup> groups;
    if (folders.contains("members"))
        for (const auto& m : folders["members"])
            if (m.value("status", "") == "active") people.push_back(api::OrganizationMember::fromJson(m));
    if (folders.contains("groups"))
        for (const auto& g : folders["groups"]) groups.push_back(api::OrganizationGroup::fromJson(g));
    services.searchPeople = [people](QString) -> QCoro::Task<std::vector<api::OrganizationMember>> { co_return people; };
    services.loadGroups = [groups]() -> QCoro::Task<std::vector<api::OrganizationGroup>> { co_return groups; };
    model_ = std::make_unique<FolderPeopleModel>(std::move(services), detail.folder);
    return model_.get();
}

void FoldersSample::addSampleGroup() {
    if (!backing_) return;
    const auto& details = backing_->store->details();
    const auto it = details.find(folderId_);
    if (it == details.end()) return;
    auto detail = it->second;
    api::FolderGroup group;
    group.groupId = QStringLiteral("grp_sales");
    group.name = QStringLiteral("Sales");
    group.memberCount = 4;
    detail.groups.push_back(group);
    backing_->store->keepDetail(folderId_, std::move(detail));
}

}  // namespace velto::folders::views
