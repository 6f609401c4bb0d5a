// The integrations model over the fake service's integration routes, with a browser that only
// records what it was asked to open (the tests then visit the page themselves, or not).
#include "integrations/Integrations.h"

#include "api/ClientFixture.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "fakes/IntegrationRoutes.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::integrations;
using api::testing::HttpResponse;
using nlohmann::json;
using Kind = ConnectActivity::Kind;

// Texts as text in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

const QString scheme = QStringLiteral("velto.test");

json connectionJson(const char* id, const char* slug, const char* status = "connected", json extra = json::object()) {
    json out{{"id", id}, {"integration_slug", slug}, {"scope", "personal"}, {"status", status}, {"settings", json::object()}};
    out.update(extra);
    return out;
}

// Each connection lists the integration's capabilities unless it names its own.
json integrationJson(const char* slug, const char* name, json capabilities, json connections, json settings = json::object()) {
    for (auto& connection : connections)
        if (!connection.contains("capabilities")) connection["capabilities"] = capabilities;
    json definition{{"version", 1}, {"groups", json::array()}, {"sections", json::array()}};
    definition.update(settings);
    return {{"slug", slug},       {"name", name},           {"description", "d"},   {"category", "other"},
            {"scope", "personal"}, {"auth", "oauth"},       {"capabilities", capabilities},
            {"settings", definition}, {"available", true}, {"can_manage", true}, {"connections", connections}};
}

const json chatSettings = {{"sections", json::array({{{"key", "recaps"}, {"title", "Recaps"}, {"fields", json::array()}}})},
                           {"option_sources", json::array({{{"key", "channels"}, {"depends_on", json::array()}}})},
                           {"message_target", {{"option_source", "channels"}}}};

// A calendar, a chat with a message target and a document service.
json smallCatalogue() {
    return json::array({
        integrationJson("calendar", "Calendar", {"read_events"},
                        json::array({connectionJson("conn_cal", "calendar", "connected", {{"connected_at", "2026-01-01T10:00:00Z"}})})),
        integrationJson("chat", "Chat", {"post_message"}, json::array({connectionJson("conn_chat", "chat")}), chatSettings),
        integrationJson("docs", "Docs", {"create_document"}, json::array()),
    });
}

class IntegrationsModelTest : public api::testing::ClientTest {
protected:
    IntegrationsModelTest() : routes(service, scheme) {
        routes.seed({{"catalog", smallCatalogue()}, {"options", {{"channels", json::array({{{"id", "c1"}, {"label", "#general"}}})}}}});
        signIn();
        preferences.setValue(Integrations::lastDocumentTargetKey, "conn_docs");
        model = std::make_unique<Integrations>(client, scheme, QStringLiteral("mac"), preferences, [this](const QUrl& url) {
            opened.push_back(url);
            return opens;
        });
    }

    // Runs a task that may wait for the browser; the returned outcome may still be unfinished.
    template <class T>
    std::shared_ptr<velto::test::TaskOutcome<T>> start(QCoro::Task<T>&& task) {
        auto outcome = std::make_shared<velto::test::TaskOutcome<T>>();
        running.push_back(velto::test::detail::recordOutcome(std::move(task), outcome, {}));
        return outcome;
    }
    // Handles events until the condition holds (false after a few seconds).
    static bool until(const std::function<bool()>& done) { return velto::test::spinUntil(done, 5000); }
    // Handles events for a moment: what would happen has happened.
    static void settleDown() { velto::test::spinFor(100); }

    // The browser's visit of the last address opened: the address it is sent back to.
    QUrl visitLastOpened() {
        EXPECT_FALSE(opened.empty());
        if (opened.empty()) return {};
        QNetworkAccessManager browser;
        QNetworkRequest visit(opened.back());
        visit.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = browser.get(visit);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QUrl back = reply->header(QNetworkRequest::LocationHeader).toUrl();
        reply->deleteLater();
        return back;
    }

    json& catalogueState() { return routes.state()["catalog"]; }
    void refresh() { wait(model->refresh()); }
    std::vector<QString> connectionIds() const {
        std::vector<QString> ids;
        for (const auto& c : model->allConnections()) ids.push_back(c.id);
        return ids;
    }
    int documentTargetFetches() { return service.http().count("GET", service.v1("integrations/document-targets")); }

    fakes::IntegrationRoutes routes;
    Preferences preferences;
    std::vector<QUrl> opened;
    bool opens = true;
    std::unique_ptr<Integrations> model;
    std::vector<QCoro::Task<void>> running;
};

TEST_F(IntegrationsModelTest, ConstructionForgetsTheLastDocumentTargetAndARefreshNotifiesOnlyOnAChange) {
    EXPECT_FALSE(preferences.contains(Integrations::lastDocumentTargetKey));
    QSignalSpy catalogChanged(model.get(), &Integrations::catalogChanged);
    refresh();
    ASSERT_EQ(model->catalogue().size(), 3u);
    EXPECT_EQ(catalogChanged.count(), 1);
    EXPECT_TRUE(model->hasWorkingCalendar());
    refresh();
    EXPECT_EQ(catalogChanged.count(), 1);
    EXPECT_EQ(model->catalogForView().size(), 3);

    // A failing fetch keeps the catalogue, silently.
    routes.fail("catalog", "not_found");
    refresh();
    EXPECT_EQ(model->catalogue().size(), 3u);
    EXPECT_EQ(model->activity(), ConnectActivity::idle());
}

TEST_F(IntegrationsModelTest, ConnectionsAreListedNeedingReconnectFirstAndTheNewestIsFound) {
    catalogueState()[0]["connections"].push_back(connectionJson("conn_cal2", "calendar", "connected", {{"created_at", "2026-02-01T10:00:00Z"}}));
    catalogueState()[2]["connections"] = json::array({connectionJson("conn_d1", "docs"), connectionJson("conn_d2", "docs"),
                                                      connectionJson("conn_d3", "docs", "needs_reconnect")});
    refresh();
    const auto listed = model->connectedIntegrations();
    std::vector<QString> ids;
    for (const auto& c : listed) {
        ids.push_back(c.id());
        ASSERT_EQ(c.integration.connections.size(), 1u);
        EXPECT_EQ(c.integration.connections[0], c.connection);
    }
    EXPECT_EQ(ids, (std::vector<QString>{"conn_d3", "conn_cal", "conn_cal2", "conn_chat", "conn_d1", "conn_d2"}));
    EXPECT_EQ(model->connectedIntegration("conn_d2")->integration.slug, "docs");
    EXPECT_FALSE(model->connectedIntegration("nope"));

    // Created in February beats connected in January; two without dates: the first.
    EXPECT_EQ(model->latestConnection("calendar")->id(), "conn_cal2");
    EXPECT_EQ(model->latestConnection("docs")->id(), "conn_d1");
    EXPECT_FALSE(model->latestConnection("missing"));
    EXPECT_EQ(model->latestConnection("chat")->id(), "conn_chat");

    // Paused calendars count as working; ones needing a reconnect do not.
    catalogueState()[0]["connections"] = json::array({connectionJson("conn_cal", "calendar", "connected", {{"paused", true}})});
    refresh();
    EXPECT_TRUE(model->hasWorkingCalendar());
    catalogueState()[0]["connections"] = json::array({connectionJson("conn_cal", "calendar", "needs_reconnect")});
    refresh();
    EXPECT_FALSE(model->hasWorkingCalendar());
    EXPECT_TRUE(model->hasConnectedCalendar());
}

TEST_F(IntegrationsModelTest, AConnectThroughTheBrowserEndsWhenTheCallbackShowsTheNewConnection) {
    refresh();
    QSignalSpy activityChanged(model.get(), &Integrations::activityChanged);
    auto connecting = start(model->connect("docs", "Docs"));
    ASSERT_TRUE(until([&] { return !opened.empty(); }));
    EXPECT_EQ(model->activity(), ConnectActivity::connecting("docs", "Docs"));
    EXPECT_TRUE(model->isConnecting());
    EXPECT_EQ(lastTo("POST", "integrations/docs/connect").body, QByteArray(R"({"return_to":"mac"})"));

    const QUrl back = visitLastOpened();
    EXPECT_EQ(back, QUrl(scheme + "://integrations?status=connected"));
    EXPECT_TRUE(model->handleOpenURL(back));
    ASSERT_TRUE(until([&] { return connecting->finished; }));
    EXPECT_EQ(connecting->value, true);
    EXPECT_EQ(model->activity(), ConnectActivity::idle());
    EXPECT_EQ(model->catalogue()[2].connections.size(), 1u);
    EXPECT_EQ(activityChanged.count(), 2);  // connecting, then idle
}

TEST_F(IntegrationsModelTest, ASecondConnectOvertakesTheFirstWhichReturnsFalseWithoutTouchingTheActivity) {
    refresh();
    auto first = start(model->connect("docs", "Docs"));
    ASSERT_TRUE(until([&] { return opened.size() == 1; }));
    const Generation::Token before = model->attempt();
    auto second = start(model->connect("calendar", "Calendar", QStringLiteral("conn_cal")));
    ASSERT_TRUE(until([&] { return first->finished && opened.size() == 2; }));
    EXPECT_EQ(first->value, false);
    EXPECT_EQ(model->attempt(), before + 1);
    EXPECT_EQ(model->activity(), ConnectActivity::connecting("calendar", "Calendar"));
    EXPECT_EQ(lastTo("POST", "integrations/calendar/connect").body, QByteArray(R"({"return_to":"mac","connection_id":"conn_cal"})"));

    // The reconnect repairs the connection (a new connected_at) and the callback completes the second.
    EXPECT_TRUE(model->handleOpenURL(visitLastOpened()));
    ASSERT_TRUE(until([&] { return second->finished; }));
    EXPECT_EQ(second->value, true);
    EXPECT_EQ(model->activity(), ConnectActivity::idle());
}

TEST_F(IntegrationsModelTest, ABrowserThatCannotOpenOrAnAddressThatIsNoWebPageFailsTheConnect) {
    const QString couldNotOpen = strings::coreText("core.integrations.sign_in.could_not_open");
    EXPECT_NE(couldNotOpen, "core.integrations.sign_in.could_not_open");
    refresh();
    opens = false;
    EXPECT_FALSE(wait(model->connect("docs", "Docs")));
    EXPECT_EQ(model->activity(), ConnectActivity::failed(couldNotOpen));
    EXPECT_EQ(opened.size(), 1u);

    // Addresses the browser is never handed, whatever the service answers.
    opens = true;
    for (const char* address : {"javascript:alert(1)", "file:///etc/passwd", "velto.test://integrations?status=connected",
                                "https:///no-host"}) {
        SCOPED_TRACE(address);
        service.http().script("POST", service.v1("integrations/{slug}/connect"), HttpResponse::data({{"url", address}}));
        const auto before = opened.size();
        EXPECT_FALSE(wait(model->connect("docs", "Docs")));
        EXPECT_EQ(opened.size(), before);
        EXPECT_EQ(model->activity(), ConnectActivity::failed(couldNotOpen));
    }
    EXPECT_FALSE(model->openLink(QUrl("file:///etc/passwd")));
    EXPECT_TRUE(model->openLink(QUrl("https://docs.example.com/help")));

    // A refused connect request fails with the service's text.
    routes.fail("connect", "not_found");
    EXPECT_FALSE(wait(model->connect("docs", "Docs")));
    EXPECT_EQ(model->activity(), ConnectActivity::failed(api::APIError::notFound().localizedDescription()));
}

TEST_F(IntegrationsModelTest, ARefusedCallbackFailsWithItsMessageOrTheTextOfItsDetail) {
    refresh();
    const QString longMessage(400, QLatin1Char('x'));
    struct Case {
        QString query;
        QString expected;
    } cases[] = {
        {"status=failed&message=Your%20admin%20said%20no", "Your admin said no"},
        {"status=failed&message=" + longMessage, longMessage.left(300)},
        {"status=failed&message=<b>bold</b>", "<b>bold</b>"},
        {"status=failed&detail=access_denied", strings::coreFormat("core.integrations.connect.access_denied", {"Docs"})},
        {"status=failed&detail=not_permitted", strings::coreFormat("core.integrations.connect.not_permitted", {"Docs"})},
        {"status=failed&detail=something_else", strings::coreFormat("core.integrations.connect.failed", {"Docs"})},
        {"", strings::coreFormat("core.integrations.connect.failed", {"Docs"})},
        {"message=&detail=", strings::coreFormat("core.integrations.connect.failed", {"Docs"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        auto connecting = start(model->connect("docs", "Docs"));
        ASSERT_TRUE(until([&] { return model->isConnecting() && !opened.empty() && opened.size() == running.size(); }));
        QUrl back(scheme + "://integrations");
        if (!c.query.isEmpty()) back.setQuery(c.query);
        EXPECT_TRUE(model->handleOpenURL(back));
        ASSERT_TRUE(until([&] { return connecting->finished; }));
        EXPECT_EQ(connecting->value, false);
        EXPECT_EQ(model->activity(), ConnectActivity::failed(c.expected));
    }

    // The fake's page refuses with a detail: the text names the integration.
    routes.state()["connect_detail"] = "no_refresh_token";
    auto connecting = start(model->connect("docs", "Docs"));
    ASSERT_TRUE(until([&] { return opened.size() == running.size(); }));
    EXPECT_TRUE(model->handleOpenURL(visitLastOpened()));
    ASSERT_TRUE(until([&] { return connecting->finished; }));
    const QString noRefresh = strings::coreFormat("core.integrations.connect.no_refresh_token", {"Docs"});
    EXPECT_TRUE(noRefresh.contains("Docs"));
    EXPECT_EQ(model->activity(), ConnectActivity::failed(noRefresh));
}

TEST_F(IntegrationsModelTest, OnlyTheCallbackLinkIsClaimedAndOneWithNothingWaitingReloadsTheCatalogue) {
    for (const char* url : {"other://integrations?status=connected", "velto.test://auth?code=1", "velto.test:integrations",
                            "https://integrations/"}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(model->handleOpenURL(QUrl(url)));
    }
    EXPECT_EQ(service.http().count("GET", service.v1("integrations")), 0);
    EXPECT_TRUE(model->handleOpenURL(QUrl(scheme + "://integrations?status=connected")));
    ASSERT_TRUE(until([&] { return model->catalogue().size() == 3u; }));
}

TEST_F(IntegrationsModelTest, LinksThatComeWhileAReloadRunsAreJoinedIntoOneMore) {
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(model->handleOpenURL(QUrl(scheme + "://integrations?status=connected")));
    ASSERT_TRUE(until([&] { return model->catalogue().size() == 3u; }));
    settleDown();
    // The one under way when the links came, and one after it for the links it may have missed.
    EXPECT_EQ(service.http().count("GET", service.v1("integrations")), 2);
    EXPECT_TRUE(model->handleOpenURL(QUrl(scheme + "://integrations?status=connected")));
    ASSERT_TRUE(until([&] { return service.http().count("GET", service.v1("integrations")) == 3; }));
}

TEST_F(IntegrationsModelTest, AForgedConnectedLinkLeavesTheConnectWaitingUntilTheConnectionExists) {
    refresh();
    auto connecting = start(model->connect("docs", "Docs"));
    ASSERT_TRUE(until([&] { return !opened.empty(); }));
    const int fetches = service.http().count("GET", service.v1("integrations"));

    // Another program opens the link before the browser got anywhere: nothing is new.
    EXPECT_TRUE(model->handleOpenURL(QUrl(scheme + "://integrations?status=connected")));
    ASSERT_TRUE(until([&] { return service.http().count("GET", service.v1("integrations")) > fetches; }));
    settleDown();
    EXPECT_FALSE(connecting->finished);
    EXPECT_TRUE(model->isConnecting());

    // The browser finishes without coming back; the application becomes active.
    visitLastOpened();
    wait(model->checkPendingConnect());
    ASSERT_TRUE(until([&] { return connecting->finished; }));
    EXPECT_EQ(connecting->value, true);
    EXPECT_EQ(model->activity(), ConnectActivity::idle());
}

TEST_F(IntegrationsModelTest, ActivationDuringAConnectCountsOnlyTheConnectionOfThatIntegration) {
    struct Case {
        const char* name;
        std::optional<QString> reconnecting;
        std::function<void(json& catalogue)> change;
        bool completes;
    } cases[] = {
        {"a new connection of that integration", std::nullopt,
         [](json& c) { c[2]["connections"].push_back(connectionJson("conn_new", "docs")); }, true},
        {"a colleague's new connection of another integration", std::nullopt,
         [](json& c) { c[1]["connections"].push_back(connectionJson("conn_other", "chat")); }, false},
        {"nothing new", std::nullopt, [](json&) {}, false},
        {"a reconnect with a new connected_at", QStringLiteral("conn_cal"),
         [](json& c) { c[0]["connections"][0]["connected_at"] = "2026-03-01T10:00:00Z"; }, true},
        {"a reconnect with the same connected_at", QStringLiteral("conn_cal"),
         [](json& c) { c[0]["connections"][0]["status"] = "connected"; }, false},
        {"a reconnect without dates that is repaired", QStringLiteral("conn_chat"),
         [](json& c) { c[1]["connections"][0]["status"] = "connected"; }, true},
        {"a reconnect without dates still needing one", QStringLiteral("conn_chat"), [](json&) {}, false},
        {"a reconnected connection that is gone", QStringLiteral("conn_chat"),
         [](json& c) { c[1]["connections"] = json::array(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes.state()["catalog"] = smallCatalogue();
        catalogueState()[1]["connections"][0]["status"] = "needs_reconnect";
        if (c.reconnecting == QStringLiteral("conn_cal")) catalogueState()[0]["connections"][0]["status"] = "needs_reconnect";
        refresh();
        const QString slug = c.reconnecting == QStringLiteral("conn_cal") ? "calendar" : c.reconnecting ? "chat" : "docs";
        auto connecting = start(model->connect(slug, slug, c.reconnecting));
        ASSERT_TRUE(until([&] { return opened.size() == running.size(); }));
        c.change(catalogueState());
        wait(model->checkPendingConnect());
        settleDown();
        EXPECT_EQ(connecting->finished, c.completes);
        if (c.completes) {
            EXPECT_EQ(connecting->value, true);
        }
        model->cancelConnect();
        ASSERT_TRUE(until([&] { return connecting->finished; }));
    }
}

TEST_F(IntegrationsModelTest, SigningOutClearsTheCatalogueAndEndsAWaitingConnect) {
    refresh();
    auto connecting = start(model->connect("docs", "Docs"));
    ASSERT_TRUE(until([&] { return !opened.empty(); }));
    store->clear();
    refresh();
    ASSERT_TRUE(until([&] { return connecting->finished; }));
    EXPECT_EQ(connecting->value, false);
    EXPECT_EQ(model->activity(), ConnectActivity::idle());
    EXPECT_TRUE(model->catalogue().empty());
}

TEST_F(IntegrationsModelTest, CancellingOnlyActsOnAConnectThatWaits) {
    refresh();
    const auto before = model->attempt();
    model->cancelConnect();
    EXPECT_EQ(model->attempt(), before);

    auto connecting = start(model->connect("docs", "Docs"));
    ASSERT_TRUE(until([&] { return !opened.empty(); }));
    model->cancelConnect();
    ASSERT_TRUE(until([&] { return connecting->finished; }));
    EXPECT_EQ(connecting->value, false);
    EXPECT_EQ(model->activity(), ConnectActivity::idle());
    EXPECT_EQ(model->attempt(), before + 2);

    // A late callback for the cancelled connect claims the link and only reloads.
    EXPECT_TRUE(model->handleOpenURL(QUrl(scheme + "://integrations?status=failed&message=late")));
    settleDown();
    EXPECT_EQ(model->activity(), ConnectActivity::idle());

    opens = false;
    EXPECT_FALSE(wait(model->connect("docs", "Docs")));
    ASSERT_EQ(model->activity().kind, Kind::failed);
    const auto failedAt = model->attempt();
    model->cancelConnect();
    EXPECT_EQ(model->attempt(), failedAt);
    EXPECT_EQ(model->activity().kind, Kind::failed);
}

TEST_F(IntegrationsModelTest, AWaitingConnectIsCompletedOnceAndEndsWhenTheModelGoes) {
    PendingConnect handle;
    QSignalSpy done(&handle, &PendingConnect::done);
    handle.complete(QUrl("velto.test://integrations?status=connected"), nullptr);
    handle.complete({}, std::make_exception_ptr(ConnectCancelled()));
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(handle.url(), QUrl("velto.test://integrations?status=connected"));
    EXPECT_FALSE(handle.error());

    refresh();
    auto connecting = start(model->connect("docs", "Docs"));
    ASSERT_TRUE(until([&] { return !opened.empty(); }));
    model.reset();
    ASSERT_TRUE(until([&] { return connecting->finished; }));
    EXPECT_EQ(connecting->value, false);
}

TEST_F(IntegrationsModelTest, ChangesReloadOnSuccessAndReportTheirFailure) {
    refresh();
    const auto chat = model->connectedIntegration("conn_chat")->connection;

    // A failed disconnect keeps the catalogue and shows the failure.
    routes.fail("disconnect", "not_found");
    const int fetches = service.http().count("GET", service.v1("integrations"));
    wait(model->disconnect(chat));
    EXPECT_EQ(model->activity(), ConnectActivity::failed(api::APIError::notFound().localizedDescription()));
    EXPECT_EQ(model->catalogue()[1].connections.size(), 1u);
    EXPECT_EQ(service.http().count("GET", service.v1("integrations")), fetches);

    // A pause reloads; the failure stays shown.
    wait(model->setPaused(chat, true));
    EXPECT_TRUE(model->connectedIntegration("conn_chat")->connection.paused);
    EXPECT_EQ(model->activity().kind, Kind::failed);
    routes.fail("paused", "sso_required");
    wait(model->setPaused(chat, false, QStringLiteral("recaps")));
    EXPECT_EQ(model->activity(), ConnectActivity::failed("Your organisation signs in with SSO"));
    EXPECT_TRUE(model->connectedIntegration("conn_chat")->connection.paused);

    // A save returns its failure and leaves the activity alone.
    routes.fail("save_section", "not_found");
    model->reset();
    refresh();
    EXPECT_EQ(wait(model->saveSection(chat, "recaps", {})), api::APIError::notFound().localizedDescription());
    EXPECT_EQ(model->activity(), ConnectActivity::idle());
    EXPECT_EQ(wait(model->saveSection(chat, "recaps", {{"auto_post", IntegrationSettingValue::toggle(true)}})), std::nullopt);
    EXPECT_EQ(routes.state()["catalog"][1]["connections"][0]["settings"]["recaps"]["auto_post"], true);

    wait(model->disconnect(chat));
    EXPECT_TRUE(model->catalogue()[1].connections.empty());
    EXPECT_EQ(model->activity(), ConnectActivity::idle());
}

TEST_F(IntegrationsModelTest, TheCalendarsConnectFromAnActionThroughTheSameFlow) {
    refresh();
    detection::calendar::CalendarIntegrations& calendars = *model;
    EXPECT_EQ(calendars.catalog().size(), 3u);
    EXPECT_FALSE(wait(calendars.connectFromAction({detection::calendar::IntegrationAction::Kind::join, "Join", "calendar", std::nullopt})));
    EXPECT_FALSE(wait(calendars.connectFromAction({detection::calendar::IntegrationAction::Kind::connect, "Connect", std::nullopt, std::nullopt})));
    EXPECT_TRUE(opened.empty());

    auto connecting = start(calendars.connectFromAction({detection::calendar::IntegrationAction::Kind::reconnect, "Reconnect", "calendar", "conn_cal"}));
    ASSERT_TRUE(until([&] { return !opened.empty(); }));
    EXPECT_EQ(model->activity(), ConnectActivity::connecting("calendar", "Calendar"));
    EXPECT_EQ(lastTo("POST", "integrations/calendar/connect").body, QByteArray(R"({"return_to":"mac","connection_id":"conn_cal"})"));
    calendars.reset();
    ASSERT_TRUE(until([&] { return connecting->finished; }));
    EXPECT_EQ(connecting->value, false);
    EXPECT_TRUE(calendars.catalog().empty());
}

// ---- Sending

TEST_F(IntegrationsModelTest, PostingAndEmailTargetsFollowWhatEachConnectionAllows) {
    const json available{{"available", true}};
    const json refused{{"available", false}, {"reason", "needs_reconnect"}, {"action", {{"kind", "reconnect"}, {"label", "Reconnect"}}}};
    catalogueState()[1]["connections"] = json::array({
        connectionJson("chat_plain", "chat"),
        connectionJson("chat_labelled", "chat", "connected", {{"label", "Team"}}),
        connectionJson("chat_needs", "chat", "needs_reconnect"),
        connectionJson("chat_refused", "chat", "connected", {{"actions", {{"post_message", refused}}}}),
        connectionJson("chat_no_entry", "chat", "connected", {{"actions", json::object()}}),
        connectionJson("chat_allowed", "chat", "needs_reconnect", {{"actions", {{"post_message", available}}}}),
    });
    for (auto& connection : catalogueState()[1]["connections"]) connection["capabilities"] = {"post_message"};
    // Posting without a message target is no posting target.
    catalogueState().push_back(integrationJson("bare-chat", "Bare", {"post_message"}, json::array({connectionJson("bare", "bare-chat")})));
    catalogueState().push_back(integrationJson("mail", "Mail", {"send_email", "create_email_draft"}, json::array({
        connectionJson("mail_send", "mail", "connected", {{"label", "me@mail.test"}}),
        connectionJson("mail_draft_only", "mail", "connected", {{"actions", {{"create_email_draft", available}}}}),
        connectionJson("mail_refused", "mail", "connected", {{"actions", {{"send_email", available}, {"create_email_draft", refused}}}}),
        connectionJson("mail_reconnect", "mail", "connected", {{"actions", {{"send_email", refused}}}}),
    })));
    refresh();

    std::vector<QString> posting;
    for (const auto& t : model->postingTargets()) posting.push_back(t.id() + " " + t.label());
    EXPECT_EQ(posting, (std::vector<QString>{"chat_plain Chat", "chat_labelled Chat — Team", "chat_allowed Chat"}));
    EXPECT_EQ(model->postingTargets()[0].integration.connections.size(), 6u);

    std::vector<QString> email;
    for (const auto& t : model->emailTargets()) email.push_back(t.id() + " " + t.label());
    EXPECT_EQ(email, (std::vector<QString>{"mail_send me@mail.test", "mail_draft_only Mail", "mail_refused Mail"}));

    // The first connection whose e-mail entry refuses with a reconnect: its draft entry counts too.
    const auto reconnect = model->emailNeedingReconnect();
    ASSERT_TRUE(reconnect);
    EXPECT_EQ(reconnect->connection.id, "mail_refused");
    EXPECT_EQ(reconnect->integration.slug, "mail");
    EXPECT_TRUE(reconnect->availability.offersReconnect());
}

TEST_F(IntegrationsModelTest, MessagesAndEmailsAreSentThroughTheTargetsConnection) {
    refresh();
    const auto target = model->postingTargets().at(0);
    const auto page = wait(model->sourceOptions(target, "gen", std::nullopt));
    ASSERT_TRUE(page);
    ASSERT_EQ(page->options.size(), 1u);
    EXPECT_EQ(last().target, QByteArray("/v1/integrations/connections/conn_chat/options/channels?query=gen"));

    // An integration without a message target asks nothing.
    auto bare = target;
    bare.integration.settings.messageTarget.reset();
    const int requests = service.http().requests().size();
    EXPECT_EQ(wait(model->sourceOptions(bare, "", std::nullopt)), std::nullopt);
    EXPECT_EQ(service.http().requests().size(), requests);

    const auto posted = wait(model->postMessage(target, IntegrationMessageBody::textMessage("c1", "#general", "Hello")));
    ASSERT_TRUE(posted.ok());
    EXPECT_EQ(posted.action->rawStatus, "pending");
    EXPECT_EQ(lastTo("POST", "integrations/connections/conn_chat/messages").body,
              QByteArray(R"({"target":"c1","target_label":"#general","kind":"text","text":"Hello"})"));
    EXPECT_EQ(wait(model->actionStatus(posted.action->id))->rawStatus, "pending");
    EXPECT_EQ(wait(model->actionStatus(posted.action->id))->rawStatus, "sent");
    EXPECT_EQ(wait(model->actionStatus("act_missing")), std::nullopt);

    routes.fail("message", "sso_required");
    const auto refused = wait(model->postMessage(target, IntegrationMessageBody::textMessage("c1", std::nullopt, "Hello")));
    ASSERT_FALSE(refused.ok());
    EXPECT_FALSE(refused.failure->message.isEmpty());

    routes.fail("email", "not_found");
    const EmailTarget mail{model->catalogue()[1], model->catalogue()[1].connections[0]};
    const auto unsent = wait(model->sendEmail(mail, IntegrationEmailBody{}));
    EXPECT_EQ(unsent, (SendResult{std::nullopt, IntegrationSendError{api::APIError::notFound().localizedDescription()}}));
    EXPECT_EQ(model->activity(), ConnectActivity::idle());
}

TEST_F(IntegrationsModelTest, DocumentListsAreKeptByDestinationAndRefreshedWhenASaveIsSent) {
    catalogueState()[2]["category"] = "docs";
    catalogueState()[2]["connections"] = json::array({connectionJson("conn_docs", "docs")});
    refresh();
    wait(model->documentTargets(std::nullopt));
    wait(model->documentTargets(QStringLiteral("docs")));
    ASSERT_TRUE(model->documentTargetList(std::nullopt));
    EXPECT_EQ(model->documentTargetList(QString())->choices.at(0).id, "conn_docs");
    EXPECT_EQ(model->documentTargetList(QStringLiteral("docs"))->choices.size(), 1u);
    EXPECT_FALSE(model->documentTargetList(QStringLiteral("other")));
    EXPECT_EQ(documentTargetFetches(), 2);

    // An unchanged catalogue fetches no list; a changed one fetches each once.
    refresh();
    EXPECT_EQ(documentTargetFetches(), 2);
    catalogueState()[0]["name"] = "Calendar 2";
    refresh();
    EXPECT_EQ(documentTargetFetches(), 4);

    const api::Choice choice = model->documentTargetList(std::nullopt)->choices.at(0);
    const auto body = Integrations::meetingDocument("m1");
    EXPECT_FALSE(body.timeZone->isEmpty());

    // Sent at once: every list once, without waiting.
    json sent{{"id", "act_sent"}, {"integration_slug", "docs"}, {"kind", "document"}, {"target", "conn_docs"}, {"status", "sent"}};
    service.http().script("POST", service.v1("integrations/connections/{id}/documents"), HttpResponse::data(sent, 201));
    ASSERT_TRUE(wait(model->saveDocument(choice, body)).ok());
    ASSERT_TRUE(until([&] { return documentTargetFetches() == 6; }));
    settleDown();
    EXPECT_EQ(documentTargetFetches(), 6);
    EXPECT_TRUE(model->pendingDocumentSaves().empty());

    // Pending: kept until a status read sees it sent; a read of another action leaves the lists.
    const auto pending = wait(model->saveDocument(choice, body));
    ASSERT_TRUE(pending.ok());
    EXPECT_EQ(model->pendingDocumentSaves(), std::set<QString>{pending.action->id});
    EXPECT_EQ(wait(model->actionStatus(pending.action->id))->rawStatus, "pending");
    const auto message = wait(model->postMessage(model->postingTargets().at(0), IntegrationMessageBody::textMessage("c1", {}, "x")));
    wait(model->actionStatus(message.action->id));
    wait(model->actionStatus(message.action->id));
    settleDown();
    EXPECT_EQ(documentTargetFetches(), 6);
    EXPECT_EQ(wait(model->actionStatus(pending.action->id))->rawStatus, "sent");
    EXPECT_TRUE(model->pendingDocumentSaves().empty());
    ASSERT_TRUE(until([&] { return documentTargetFetches() == 8; }));

    // A failed save changes nothing.
    routes.fail("document", "not_found");
    EXPECT_FALSE(wait(model->saveDocument(choice, body)).ok());
    EXPECT_TRUE(model->pendingDocumentSaves().empty());

    // Signed out, the kept lists stay as they are.
    store->clear();
    wait(model->documentTargets(std::nullopt));
    EXPECT_EQ(documentTargetFetches(), 8);
    EXPECT_TRUE(model->documentTargetList(std::nullopt));
    model->reset();
    EXPECT_FALSE(model->documentTargetList(std::nullopt));
}

}  // namespace
