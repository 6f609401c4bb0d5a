#include "ui/workspace/WorkspaceActionsFixture.h"

#include "api/DeviceKeyStore.h"
#include "api/TokenStore.h"
#include "fakes/NoteRoutes.h"
#include "folders/WorkspaceMeetings.h"
#include "platform/network/Connectivity.h"
#include "support/ConditionWait.h"
#include "ui/shell/AppRouter.h"
#include "api/VeltoClient.h"

#include <QPointer>

namespace velto::ui::workspace {

namespace workspace_actions {

using nlohmann::json;

json shareLink(const char* id, const char* scope, const char* status, bool expires) {
    json l{{"id", id}, {"scope", scope}, {"status", status}, {"created_at", "2026-12-11T11:00:00Z"},
           {"url", std::string("http://127.0.0.1/s/") + id}};
    if (expires) l["expires_at"] = "2027-01-11T11:00:00Z";
    return l;
}

}  // namespace workspace_actions

void WorkspaceActionsFixture::Clipboard::clear() {
    texts.clear();
    if (owner) emit owner->clipboardChanged();
}

bool WorkspaceActionsFixture::Clipboard::putText(const QString& text) {
    texts << text;
    if (owner) emit owner->clipboardChanged();
    return true;
}

WorkspaceActionsFixture::WorkspaceActionsFixture(QObject* parent) : QObject(parent) { clipboard_.owner = this; }

WorkspaceActionsFixture::~WorkspaceActionsFixture() = default;

int WorkspaceActionsFixture::requests(const QString& method, const QString& path) const {
    return const_cast<fakes::FakeVeltoService&>(service_).http().count(method.toUtf8(), service_.v1(path));
}

int WorkspaceActionsFixture::routeDepth() const { return router_ ? int(router_->path().size()) : 0; }

int WorkspaceActionsFixture::listedMeetings() const { return meetings_ ? meetings_->count() : 0; }

void WorkspaceActionsFixture::setScenario(const QString& scenario) {
    using nlohmann::json;
    using workspace_actions::shareLink;
    if (!scenario_.isEmpty() || scenario.isEmpty()) return;
    scenario_ = scenario;
    const QString& s = scenario_;
    service_.listen();
    fakes::installNoteRoutes(service_);
    auto& dana = service_.addUser(QStringLiteral("dana@velto.test"), QStringLiteral("pw"));
    dana.firstName = QStringLiteral("Dana");
    dana.organizationId = QStringLiteral("org_team");
    const auto tokens = service_.issueTokens(dana.id);
    auto tokenStore = std::make_shared<api::InMemoryTokenStore>();
    tokenStore->save({tokens.accessToken, tokens.refreshToken});
    client_ = std::make_shared<api::VeltoClient>(service_.rootUrl(), tokenStore, api::VeltoClient::sharedSession(),
                                                 std::make_shared<api::InMemoryDeviceKeyStore>(QStringLiteral("device-1")),
                                                 QStringLiteral("en"));

    json actions = {{"rename", {{"available", true}}}, {"share", {{"available", true}}}, {"file", {{"available", true}}},
                    {"delete", {{"available", true}}}};
    if (s == QLatin1String("only-file")) actions = {{"file", {{"available", true}}}};
    const json meeting{{"id", "wm2"},
                       {"user_id", dana.id.toStdString()},
                       {"owner_name", "Dana Demo"},
                       {"title", "Customer call: Contoso"},
                       {"kind", "meeting"},
                       {"started_at", "2026-12-11T10:30:00Z"},
                       {"duration_seconds", 1800},
                       {"has_note", true},
                       {"segment_count", 1},
                       {"series_uid", "series-contoso-sync"},
                       {"actions", actions},
                       {"segments", json::array({{{"id", "s1"}, {"start_ms", 30000}, {"channel", "system"}, {"speaker_id", nullptr},
                                                  {"text", "Contoso needs the budget proposal on their desk by Friday."}}})}};
    auto& state = service_.state;
    state["workspace_meetings"] = json::array({meeting});
    state["notes"]["wm2"] = {{"overview", "Contoso wants the budget proposal by Friday and a pricing review first."},
                             {"model_id", "m"},
                             {"generated_at", "2026-12-11T11:05:00Z"},
                             {"items", json::array({{{"id", "i1"}, {"kind", "action_item"}, {"text", "Send the budget proposal."}}})}};
    state["share_links"]["wm2"] = json::array({shareLink("lnk_notes", "note", "active", false),
                                               shareLink("lnk_week", "transcript", "active", true),
                                               shareLink("lnk_old", "note_and_transcript", "revoked", false)});
    folderRoutes_.seed({{"folders", json::array({{{"id", "fld_contoso"}, {"name", "Contoso"}, {"joined", true},
                                                  {"meeting_ids", {"wm2"}}, {"can_manage", true}}})}});
    if (s == QLatin1String("delete-fails"))
        service_.http().script("DELETE", service_.v1(QStringLiteral("meetings/wm2")),
                               fakes::HttpResponse::error(403, QStringLiteral("forbidden"),
                                                          QStringLiteral("Only the meeting's owner may delete it.")));

    meetings_ = std::make_unique<folders::WorkspaceMeetings>(client_);
    router_ = std::make_unique<ui::shell::AppRouter>();
    router_->openWorkspaceMeeting(QStringLiteral("wm2"));
    connect(router_.get(), &ui::shell::AppRouter::pathChanged, this, &WorkspaceActionsFixture::routeChanged);
    connect(meetings_.get(), &folders::WorkspaceMeetings::meetingsChanged, this, &WorkspaceActionsFixture::routeChanged);
    monitor_ = new platform::network::FakeNetworkPathMonitor;
    connectivity_ = std::make_unique<platform::network::Connectivity>(std::unique_ptr<platform::network::NetworkPathMonitor>(monitor_));
    start();
}

QCoro::Task<void> WorkspaceActionsFixture::start() {
    const QPointer<WorkspaceActionsFixture> self(this);
    // The meeting is in the workspace's list, as the home page loaded it.
    meetings_->setScope(QStringLiteral("usr_dana"), QStringLiteral("org_team"));
    co_await meetings_->refresh(true);
    if (!self) co_return;
    if (scenario_ == QLatin1String("offline")) monitor_->update(false);
    WorkspaceMeetingServices services;
    services.client = client_;
    services.meetings = meetings_.get();
    services.connectivity = connectivity_.get();
    services.router = router_.get();
    services.clipboard = &clipboard_;
    page_ = std::make_unique<WorkspaceMeetingPageModel>(services, QStringLiteral("wm2"));
    emit readyChanged();
    // The view shows the page, which loads as it does, with the links of its share menu.
    const bool loaded = co_await test::until(this, [this] {
        return page_->area() != QLatin1String("loading") && (!page_->allows(QStringLiteral("share")) || page_->activeLinkCount() > 0);
    });
    if (!self) co_return;
    if (!loaded) qWarning("The workspace actions fixture (%s): the page did not load", qPrintable(scenario_));
    if (scenario_ == QLatin1String("copied")) {
        co_await page_->copyLink(api::MeetingShareLink::Scope::note);
        if (!self) co_return;
    }
    ready_ = true;
    emit readyChanged();
}

}  // namespace velto::ui::workspace
