#include "ui/workspace/WorkspaceFilingFixture.h"

#include "core/Preferences.h"
#include "folders/FolderStore.h"
#include "platform/network/Connectivity.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "support/ConditionWait.h"
#include "folders/views/FoldersEnvironment.h"
#include "api/VeltoClient.h"

#include <QPointer>

namespace velto::ui::workspace {

namespace workspace_filing {

using nlohmann::json;

json folder(const std::string& id, const std::string& name, json extra = json::object()) {
    json f = {{"id", id}, {"name", name}, {"visibility", "organization"}, {"joined", true}, {"can_manage", false},
              {"updated_at", "2026-12-01T00:00:00Z"}, {"meeting_ids", json::array()}, {"members", json::array()},
              {"groups", json::array()}, {"open_actions", json::array()}, {"last_decisions", json::array()}};
    f.update(extra);
    return f;
}

}  // namespace workspace_filing

WorkspaceFilingFixture::WorkspaceFilingFixture(QObject* parent) : QObject(parent) {}

WorkspaceFilingFixture::~WorkspaceFilingFixture() {
    auto& env = folders::views::FoldersEnvironment::shared();
    if (env.services().store == folders_.get()) env.setServices({});
}

int WorkspaceFilingFixture::requests(const QString& method, const QString& path) const {
    return const_cast<fakes::FakeVeltoService&>(service_).http().count(method.toUtf8(), service_.v1(path));
}

void WorkspaceFilingFixture::setOnline(bool online) {
    if (monitor_) monitor_->update(online);
}

void WorkspaceFilingFixture::failNextFollow() {
    service_.http().script("POST", service_.v1(QStringLiteral("folders/{id}/follow")),
                           fakes::HttpResponse::error(500, QStringLiteral("server"),
                                                      QStringLiteral("The calendar could not be reached.")));
}

void WorkspaceFilingFixture::setScenario(const QString& scenario) {
    if (!scenario_.isEmpty() || scenario.isEmpty()) return;
    scenario_ = scenario;
    service_.listen();
    auto& dana = service_.addUser(QStringLiteral("dana@velto.test"), QStringLiteral("pw"));
    dana.firstName = QStringLiteral("Dana");
    dana.organizationId = QStringLiteral("org_team");
    using nlohmann::json;
    folderRoutes_.seed(
        {{"folders", json::array({
              workspace_filing::folder("fld_team", "Product team", {{"meeting_ids", {"wm_1"}}, {"audience", "Everyone in the workspace"}}),
              workspace_filing::folder("fld_company", "Company updates",
                     {{"joined", false}, {"can_join", {{"available", true}}}, {"audience", "Everyone in the workspace"},
                      {"can_file", {{"available", false}, {"reason", "not_member"},
                                    {"message", "Join the folder to file meetings"},
                                    {"action", {{"kind", "join"}, {"label", "Join"}}}}}}),
              workspace_filing::folder("fld_leadership", "Leadership",
                     {{"audience", "Leads of each team"},
                      {"can_file", {{"available", false}, {"message", "Viewers can't file meetings into Leadership."}}}}),
              workspace_filing::folder("fld_clients", "Clients", {{"can_manage", true}, {"visibility", "private"}}),
              workspace_filing::folder("fld_contoso", "Contoso", {{"can_manage", true}, {"visibility", "private"}, {"parent_id", "fld_clients"}}),
          })},
         {"meetings", json::array({{{"id", "wm_1"}, {"title", "Weekly standup"},
                                    {"started_at", "2026-12-08T09:00:00Z"}, {"series_uid", "series-weekly-standup"}}})}});
    if (scenario == QLatin1String("empty"))
        service_.http().script("GET", service_.v1(QStringLiteral("folders/filing")), fakes::HttpResponse::data(json::array()));
    if (scenario == QLatin1String("failed"))
        service_.http().script("GET", service_.v1(QStringLiteral("folders/filing")),
                               fakes::HttpResponse::error(500, QStringLiteral("server"), QStringLiteral("Down")));
    if (scenario == QLatin1String("working"))
        service_.http().script("PUT", service_.v1(QStringLiteral("folders/fld_clients/meetings/wm_1")),
                               [](const fakes::HttpRequest&) {
                                   // Long enough for an instrumented build on a busy machine to
                                   // look at the working row before the answer comes.
                                   auto answer = fakes::HttpResponse::empty(204);
                                   answer.delayMs = 12000;
                                   return answer;
                               });
    if (scenario == QLatin1String("follow-failed")) failNextFollow();

    const auto tokens = service_.issueTokens(dana.id);
    auto tokenStore = std::make_shared<api::InMemoryTokenStore>();
    tokenStore->save({tokens.accessToken, tokens.refreshToken});
    client_ = std::make_shared<api::VeltoClient>(service_.rootUrl(), tokenStore, api::VeltoClient::sharedSession(),
                                                 std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("device-1")),
                                                 QStringLiteral("en"));
    preferences_ = std::make_unique<core::Preferences>();
    db_ = store::AppDatabase::open(temp_.filePath(QStringLiteral("velto.sqlite")));
    library_ = std::make_unique<store::MeetingLibrary>(db_, nullptr, preferences_.get());
    library_->setOwnerId(dana.id);
    library_->setOrganizationId(dana.organizationId);
    monitor_ = new platform::network::FakeNetworkPathMonitor;
    connectivity_ = std::make_unique<platform::network::Connectivity>(std::unique_ptr<platform::network::NetworkPathMonitor>(monitor_));
    folders_ = std::make_unique<folders::FolderStore>(library_.get(), client_, connectivity_.get());
    folders::views::FolderViewServices services;
    services.store = folders_.get();
    services.connectivity = connectivity_.get();
    folders::views::FoldersEnvironment::shared().setServices(std::move(services));
    sheet_ = std::make_unique<WorkspaceFilingModel>(client_, folders_.get(), QStringLiteral("wm_1"),
                                                    QStringLiteral("Weekly standup"), QStringLiteral("series-weekly-standup"),
                                                    connectivity_.get());
    start();
}

QCoro::Task<void> WorkspaceFilingFixture::start() {
    const QPointer<WorkspaceFilingFixture> self(this);
    emit readyChanged();
    const QString s = scenario_;
    if (s == QLatin1String("offline")) monitor_->update(false);
    const auto settled = [&](const char* problem) {
        if (problem) qWarning("The filing fixture (%s): %s", qPrintable(s), problem);
        ready_ = true;
        emit readyChanged();
    };
    // The sheet loads as it opens.
    if (!co_await test::until(this, [this] { return sheet_->loaded(); })) {
        if (self) settled("the sheet did not load");
        co_return;
    }
    if (s == QLatin1String("working") || s.startsWith(QLatin1String("follow"))) {
        sheet_->toggleFiling(QStringLiteral("fld_clients"));
        // "working": the filing has reached the service, which holds its answer; else the sheet
        // reloads after it and asks to follow the series.
        auto asking = test::until(this, [this, s] {
            return s == QLatin1String("working") ? requests(QStringLiteral("PUT"), QStringLiteral("folders/fld_clients/meetings/wm_1")) > 0
                                                 : sheet_->asksToFollow();
        });
        const bool asked = co_await asking;
        if (!self) co_return;
        if (!asked) co_return settled("the filing did not come back");
    }
    if (s == QLatin1String("followed") || s == QLatin1String("follow-failed")) {
        const int loads = requests(QStringLiteral("GET"), QStringLiteral("folders/filing"));
        sheet_->followSeries();
        // The follow, and the sheet's reload after it: the undo of the series just followed, or
        // the refusal in the sheet's line.
        auto following = test::until(this, [this, s, loads] {
            if (s == QLatin1String("follow-failed")) return !sheet_->problemText().isEmpty();
            return folders_->followUndo().offering() && requests(QStringLiteral("GET"), QStringLiteral("folders/filing")) > loads;
        });
        const bool followed = co_await following;
        if (!self) co_return;
        if (!followed) co_return settled("the follow did not come back");
    }
    settled(nullptr);
}

}  // namespace velto::ui::workspace
