#include "ui/workspace/WorkspaceViewsFixture.h"

#include "support/ConditionWait.h"
#include "api/VeltoClient.h"

#include <QPointer>

namespace velto::ui::workspace {

namespace workspace_views {

const char* const kFirstNames[] = {"Sam", "Priya", "Jonas", "Mei", "Omar", "Lucia", "Kofi", "Hana", "Tomas", "Aisha",
                                   "Noah", "Ines", "Ravi", "Elif", "Marta"};
const char* const kLastNames[] = {"Lee", "Patel", "Berg", "Chen", "Haddad", "Rossi", "Mensah", "Sato", "Novak", "Khan"};

nlohmann::json role(const char* id, const char* name, const char* slug) {
    return {{"role", {{"id", id}, {"name", name}, {"slug", slug}}}};
}

}  // namespace workspace_views

using namespace workspace_views;

int WorkspaceViewsFixture::Uploads::waitingMeetings(const QString& organizationId) const {
    const auto found = counts.find(organizationId);
    return found == counts.end() ? 0 : found->second;
}

WorkspaceViewsFixture::WorkspaceViewsFixture(QObject* parent)
    : QObject(parent), tokens_(std::make_shared<api::InMemoryTokenStore>()),
      keys_(std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("device-1"))),
      parked_(std::make_shared<accounts::MemoryParkedAccountStore>()) {}

WorkspaceViewsFixture::~WorkspaceViewsFixture() {
    auto& env = WorkspaceSettingsEnvironment::shared();
    if (env.page() == page_.get()) env.setPage(nullptr);
    if (env.ownership() == ownership_.get()) env.setOwnership(nullptr);
}

void WorkspaceViewsFixture::setRecorder(const QString& state) {
    using State = ui::shell::CaptureRecorder::State;
    State next = State::idle;
    if (state == QLatin1String("preparing")) next = State::preparing;
    else if (state == QLatin1String("recording")) next = State::recording;
    else if (state == QLatin1String("finishing")) next = State::finishing;
    else if (state == QLatin1String("failed")) next = State::failed;
    recorder_.set(next);
}

int WorkspaceViewsFixture::requests(const QString& method, const QString& path) const {
    return const_cast<fakes::FakeVeltoService&>(service_).http().count(method.toUtf8(), service_.v1(path));
}

void WorkspaceViewsFixture::setScenario(const QString& scenario) {
    if (!scenario_.isEmpty() || scenario.isEmpty()) return;
    scenario_ = scenario;
    service_.listen();
    client_ = std::make_unique<api::VeltoClient>(service_.rootUrl(), tokens_, api::VeltoClient::sharedSession(), keys_,
                                                 QStringLiteral("en"));
    accountService_ = std::make_unique<accounts::ClientAccountService>(*client_);
    store_ = std::make_unique<accounts::AccountStore>(*accountService_, parked_, &defaults_);

    auto& dana = service_.addUser(QStringLiteral("dana@velto.test"), QStringLiteral("pw"));
    dana.firstName = QStringLiteral("Dana");
    dana.lastName = QStringLiteral("Demo");
    dana.emailVerified = true;
    const bool personal = scenario == QLatin1String("personal");
    dana.organizationId = personal ? QStringLiteral("org_personal") : QStringLiteral("org_team");
    auto& state = service_.state;
    state["organizations"] = nlohmann::json::array({{{"id", "org_team"}, {"name", "Northwind Team"}, {"kind", "team"}},
                                                    {{"id", "org_personal"}, {"name", "Dana's notes"}, {"kind", "personal"}},
                                                    {{"id", "org_harbor"}, {"name", "Harbor Research"}, {"kind", "team"}}});
    nlohmann::json caps{{"members.view", true}, {"members.invite", true}, {"organization.update", true},
                        {"organization.transfer", true}, {"organization.delete", true}};
    if (scenario == QLatin1String("members-hidden")) caps["members.view"] = false;
    if (scenario == QLatin1String("no-invite")) caps["members.invite"] = false;
    if (scenario == QLatin1String("team") || scenario == QLatin1String("members-hidden") ||
        scenario == QLatin1String("no-invite") || scenario == QLatin1String("switching")) {
        caps.erase("organization.transfer");
        caps.erase("organization.delete");
    }
    state["capabilities"][dana.id.toStdString()] = caps;
    auto members = nlohmann::json::array();
    members.push_back({{"id", "mem_dana"},
                       {"status", "active"},
                       {"user", {{"id", dana.id.toStdString()}, {"email", "dana@velto.test"}, {"first_name", "Dana"}, {"last_name", "Demo"}}},
                       {"roles", nlohmann::json::array({role("rol_admin", "Admin", "admin")})}});
    for (int i = 0; i < 60; ++i) {
        const std::string first = kFirstNames[i % 15], last = kLastNames[(i / 3) % 10];
        std::string email = first + "." + last + std::to_string(i) + "@northwind.test";
        for (auto& c : email) c = char(std::tolower(static_cast<unsigned char>(c)));
        nlohmann::json m{{"id", "mem_" + std::to_string(i)},
                         {"status", "active"},
                         {"user", {{"id", "usr_" + std::to_string(i)}, {"email", email}, {"first_name", first}, {"last_name", last}}}};
        if (i % 7 == 0) m["roles"] = nlohmann::json::array({role("rol_admin", "Admin", "admin")});
        else if (i % 11 != 5) m["roles"] = nlohmann::json::array({role("rol_member", "Member", "member")});
        members.push_back(m);
    }
    state["members"] = members;
    state["roles"] = nlohmann::json::array(
        {{{"id", "rol_admin"}, {"name", "Admin"}, {"slug", "admin"}, {"grantable", true}},
         {{"id", "rol_member"}, {"name", "Member"}, {"slug", "member"}, {"grantable", true}},
         {{"id", "rol_owner"}, {"name", "Owner"}, {"slug", "owner"}, {"grantable", false}}});
    if (scenario == QLatin1String("failure"))
        service_.http().script("POST", service_.v1(QStringLiteral("organizations/current/transfer-ownership")),
                               fakes::HttpResponse::error(409, QStringLiteral("conflict"),
                                                          QStringLiteral("Grace Hopper has not accepted the invitation yet.")));
    if (scenario == QLatin1String("delete-waiting")) uploads_.counts[QStringLiteral("org_team")] = 3;

    page_ = std::make_unique<WorkspaceSettingsModel>(*store_, &recorder_, [scenario] {
        std::map<QString, int> waiting;
        if (scenario == QLatin1String("switching")) waiting[QStringLiteral("org_harbor")] = 2;
        return waiting;
    });
    ownership_ = std::make_unique<WorkspaceOwnershipModel>(*store_, &recorder_, &uploads_);
    start();
}

QCoro::Task<void> WorkspaceViewsFixture::start() {
    QPointer<WorkspaceViewsFixture> self(this);
    try {
        co_await store_->signIn(QStringLiteral("dana@velto.test"), QStringLiteral("pw"));
        if (!self) co_return;
        co_await store_->loadWorkspaces();
    } catch (const std::exception& error) {
        qWarning("The workspace fixture could not sign in: %s", error.what());
    }
    if (!self) co_return;
    auto& env = WorkspaceSettingsEnvironment::shared();
    env.setPage(page_.get());
    env.setOwnership(ownership_.get());
    const int listsBefore = requests(QStringLiteral("GET"), QStringLiteral("organizations"));
    emit readyChanged();
    // The page loads its list, her role and the members as it shows (the list asked for again
    // tells that it showed).
    auto loading = test::until(this, [this, listsBefore] {
        if (requests(QStringLiteral("GET"), QStringLiteral("organizations")) <= listsBefore || page_->loadingWorkspaces())
            return false;
        if (!page_->canViewMembers()) return true;
        if (page_->myRoleText().isEmpty()) return false;
        return !page_->isTeam() || (!page_->loadingMembers() && !page_->visibleMembersList().isEmpty());
    });
    if (!co_await loading) co_return settled(self, "the page did not load");
    const QString s = scenario_;
    if (s == QLatin1String("switching")) recorder_.set(ui::shell::CaptureRecorder::State::idle);
    if (s == QLatin1String("busy")) recorder_.set(ui::shell::CaptureRecorder::State::recording);
    if (s == QLatin1String("invite")) page_->setInviting(true);
    if (s == QLatin1String("rename")) page_->setRenaming(true);
    if (s == QLatin1String("picker") || s == QLatin1String("confirm") || s == QLatin1String("failure")) ownership_->openPicker();
    if (s == QLatin1String("delete") || s == QLatin1String("delete-waiting")) ownership_->openDelete();
    if (s == QLatin1String("invite")) {
        // The sheet loads the roles one may grant as it shows.
        if (!co_await test::until(this, [this] {
                auto* sheet = page_->inviteSheet();
                return sheet && !sheet->loading() && !sheet->rolesList().isEmpty();
            }))
            co_return settled(self, "the invite sheet did not load its roles");
        auto* sheet = page_->inviteSheet();
        sheet->setFirstName(QStringLiteral("Grace"));
        sheet->setLastName(QStringLiteral("Hopper"));
        sheet->setEmail(QStringLiteral("grace@northwind.test"));
    }
    if (s == QLatin1String("rename") && page_->renameSheet()) page_->renameSheet()->setName(QStringLiteral("Northwind Research"));
    if (s == QLatin1String("delete") && ownership_->deleteSheet()) ownership_->deleteSheet()->setTyped(QStringLiteral("Northwind"));
    if (s == QLatin1String("picker") || s == QLatin1String("confirm") || s == QLatin1String("failure")) {
        // The picker lists the members as it shows.
        if (!co_await test::until(this, [this] { return ownership_->picker() && ownership_->picker()->loaded(); }))
            co_return settled(self, "the picker did not list the members");
        auto* picker = ownership_->picker();
        if (s != QLatin1String("picker")) picker->choose(0);
        if (s == QLatin1String("failure")) {
            picker->confirm();
            if (!co_await test::until(this, [this] { return !ownership_->failureText().isEmpty(); }))
                co_return settled(self, "the refused transfer did not come back");
        }
    }
    settled(self, nullptr);
}

void WorkspaceViewsFixture::settled(const QPointer<WorkspaceViewsFixture>& self, const char* problem) {
    if (!self) return;
    if (problem) qWarning("The workspace fixture (%s): %s", qPrintable(scenario_), problem);
    ready_ = true;
    emit readyChanged();
}

}  // namespace velto::ui::workspace
