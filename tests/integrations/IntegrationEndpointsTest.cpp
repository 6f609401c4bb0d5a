// The integration endpoints on the wire, against the fake service seeded with the development
// seed's integrations.
#include "integrations/IntegrationEndpoints.h"

#include "api/ClientFixture.h"
#include "api/CoreStrings.h"
#include "core/Strings.h"
#include "fakes/IntegrationRoutes.h"
#include "support/LogCapture.h"
#include "api/VeltoClient.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::integrations;
using api::APIError;
using api::testing::HttpRequest;
using api::testing::HttpResponse;
using Value = IntegrationSettingValue;

namespace {

nlohmann::json devSeedSection() {
    const char* root = std::getenv("VELTO_TEST_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/resources/dev/seed.json");
    EXPECT_TRUE(in.good());
    return nlohmann::json::parse(in).at("integrations");
}

class IntegrationEndpointsTest : public api::testing::ClientTest {
protected:
    IntegrationEndpointsTest() : routes(service) {
        routes.seed(devSeedSection());
        signIn();
    }

    nlohmann::json* seededConnection(const char* id) {
        for (auto& entry : routes.state()["catalog"])
            for (auto& c : entry["connections"])
                if (c["id"] == id) return &c;
        return nullptr;
    }

    fakes::IntegrationRoutes routes;
};

}  // namespace

TEST_F(IntegrationEndpointsTest, TheDevelopmentCatalogueReadsWhole) {
    const auto catalogue = wait(integrations::integrations(*client));
    ASSERT_EQ(catalogue.size(), 6u);
    EXPECT_EQ(last().target, QByteArray("/v1/integrations"));
    EXPECT_TRUE(last().bearer());

    const IntegrationInfo& chat = catalogue[0];
    EXPECT_TRUE(chat.postsMessages());
    ASSERT_EQ(chat.connections.size(), 1u);
    EXPECT_TRUE(chat.connections[0].canPostMessages());
    EXPECT_EQ(chat.savedMessageTarget(chat.connections[0])->id, "ch_general");
    EXPECT_TRUE(chat.settings.messageTargetHelp());
    EXPECT_TRUE(catalogue[1].readsEvents());
    EXPECT_TRUE(catalogue[2].settings.knowledgePicker);
    EXPECT_TRUE(catalogue[3].connections[0].canDraftEmail());
    EXPECT_TRUE(catalogue[4].connections[0].needsReconnect());
    EXPECT_FALSE(catalogue[5].canManage);
    EXPECT_FALSE(catalogue[5].isPersonal());
    for (const auto& info : catalogue) EXPECT_EQ(info.connections.size(), 1u) << info.slug.toStdString();
}

TEST_F(IntegrationEndpointsTest, CatalogueAnswersThatDoNotRead) {
    service.http().script("GET", service.v1("integrations"), HttpResponse::data({{"integrations", nlohmann::json::array()}}));
    EXPECT_EQ(failure<APIError>(integrations::integrations(*client)), api::VeltoClient::unexpectedResponse("integrations"));

    // One broken entry among the seed's: the others read, and the log names the slug and key only.
    test::LogCapture log;
    auto catalogue = routes.state()["catalog"];
    catalogue[1]["connections"][0]["status"] = 404;
    routes.state()["catalog"] = catalogue;
    const auto read = wait(integrations::integrations(*client));
    ASSERT_EQ(read.size(), catalogue.size() - 1);
    EXPECT_EQ(read[0].slug, "team-chat");
    EXPECT_EQ(read[1].slug, "team-docs");
    EXPECT_TRUE(log.anyContains("work-calendar", "velto.integrations")) << log.all().toStdString();
    EXPECT_TRUE(log.all().contains("\"connections.status\"")) << log.all().toStdString();
    EXPECT_FALSE(log.all().contains("404")) << log.all().toStdString();
}

TEST_F(IntegrationEndpointsTest, OptionsQueriesCarryTheirItemsInOrder) {
    const std::map<QString, QString> context{{"workspace", "ws_1"}, {"format", "a b&c"}};
    struct Case {
        QString query;
        std::optional<QString> cursor;
        std::map<QString, QString> context;
        QString expected;
    } cases[] = {
        {"", std::nullopt, {}, ""},
        {"", "", {}, "?cursor="},
        {"", "2", {}, "?cursor=2"},
        {"gen eral", std::nullopt, {}, "?query=gen%20eral"},
        {"#g", "4", context,
         "?query=%23g&cursor=4&context=" + api::VeltoClient::queryValue(R"({"format":"a b&c","workspace":"ws_1"})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(integrationOptionsQuery(c.query, c.cursor, c.context), c.expected);
    }

    // Field options: every item reaches the fake in order, decoded as sent.
    const auto page = wait(integrationFieldOptions(*client, "conn_chat", "recaps", "channel", "#", "1", context));
    const HttpRequest request = last();
    EXPECT_EQ(request.path, "/v1/integrations/connections/conn_chat/settings/recaps/channel/options");
    const auto items = request.queryItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], qMakePair(QStringLiteral("query"), QStringLiteral("#")));
    EXPECT_EQ(items[1], qMakePair(QStringLiteral("cursor"), QStringLiteral("1")));
    EXPECT_EQ(items[2].first, "context");
    EXPECT_EQ(nlohmann::json::parse(items[2].second.toStdString()), nlohmann::json({{"workspace", "ws_1"}, {"format", "a b&c"}}));
    EXPECT_EQ(page.options.size(), 20u);  // a page of twenty of the twenty-five channels, from the second
    EXPECT_TRUE(page.nextCursor);
    EXPECT_EQ(page.options[0].id, "ch_product");

    // Source options page on with the next cursor, and a request without items has no "?".
    routes.state()["page_size"] = 2;
    const auto first = wait(integrationSourceOptions(*client, "conn_chat", "channels", "", std::nullopt));
    EXPECT_EQ(last().target, QByteArray("/v1/integrations/connections/conn_chat/options/channels"));
    ASSERT_TRUE(first.nextCursor);
    EXPECT_EQ(first.options[0].url, QUrl("https://chat.example.com/c/general"));
    const auto second = wait(integrationSourceOptions(*client, "conn_chat", "channels", "", first.nextCursor));
    EXPECT_EQ(second.options[0].id, "ch_sales");
    EXPECT_EQ(last().queryItems().size(), 1);

    // An answer that does not read names the path with its query.
    routes.fail("source_options", "undecodable");
    EXPECT_EQ(failure<APIError>(integrationSourceOptions(*client, "conn_chat", "channels", "x y", std::nullopt)),
              api::VeltoClient::unexpectedResponse("integrations/connections/conn_chat/options/channels?query=x%20y"));
}

TEST_F(IntegrationEndpointsTest, CallerValuesAreOneSegmentEach) {
    auto catalogue = routes.state()["catalog"];
    catalogue[0]["slug"] = "a/b";
    routes.state()["catalog"] = catalogue;
    const QUrl address = wait(connectIntegration(*client, "a/b", std::nullopt, "mac"));
    EXPECT_EQ(last().rawPath, QByteArray("/v1/integrations/a%2Fb/connect"));
    EXPECT_EQ(address.path(QUrl::FullyEncoded), "/v1/integrations/a%2Fb/authorize");

    failure<APIError>(integrationFieldOptions(*client, "c?1", "s#", "f/g", "", std::nullopt, {}));
    EXPECT_EQ(last().rawPath, QByteArray("/v1/integrations/connections/c%3F1/settings/s%23/f%2Fg/options"));
    EXPECT_EQ(failure<APIError>(integrationAction(*client, "..")), APIError::notFound());
    EXPECT_EQ(documentTargetsPath(std::nullopt), "integrations/document-targets");
    EXPECT_EQ(documentTargetsPath(QStringLiteral("team docs")), "integrations/document-targets?destination=team%20docs");
}

TEST_F(IntegrationEndpointsTest, BodiesWriteTheirAlwaysMembersAndLeaveOutAbsentOnes) {
    struct Case {
        nlohmann::ordered_json body;
        const char* expected;
    } cases[] = {
        {IntegrationMessageBody::recap("ch", std::nullopt, "m1").toJson(), R"({"target":"ch","kind":"recap","meeting_id":"m1"})"},
        {IntegrationMessageBody::recap("ch", "#ch", "m1").toJson(), R"({"target":"ch","target_label":"#ch","kind":"recap","meeting_id":"m1"})"},
        {IntegrationMessageBody::textMessage("ch", std::nullopt, "").toJson(), R"({"target":"ch","kind":"text","text":""})"},
        {IntegrationEmailBody{IntegrationEmailBody::Delivery::send, {"a@x.test"}, {}, "", ""}.toJson(),
         R"({"delivery":"send","to":["a@x.test"],"cc":[],"subject":"","body":""})"},
        {IntegrationDocumentBody::meeting("m1", "Europe/Berlin").toJson(), R"({"meeting_id":"m1","time_zone":"Europe/Berlin"})"},
        {IntegrationDocumentBody::markdownDocument("T", "# T").toJson(), R"({"title":"T","markdown":"# T"})"},
        {pausedBody(true, std::nullopt), R"({"paused":true})"},
        {pausedBody(false, "recaps"), R"({"paused":false,"feature":"recaps"})"},
        {connectRequestBody("mac", std::nullopt), R"({"return_to":"mac"})"},
        {connectRequestBody("mac", "c1"), R"({"return_to":"mac","connection_id":"c1"})"},
        {sectionBody({{"a", Value::none()}, {"b", Value::options({})}}), R"({"values":{"a":null,"b":[]}})"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.body.dump(), c.expected);
}

TEST_F(IntegrationEndpointsTest, SendingAndFollowingAnAction) {
    const auto posted = wait(postIntegrationMessage(*client, "conn_chat", IntegrationMessageBody::recap("ch_general", "#general", "m1")));
    EXPECT_EQ(last().json(), nlohmann::json::parse(R"({"target":"ch_general","target_label":"#general","kind":"recap","meeting_id":"m1"})"));
    EXPECT_FALSE(last().json().contains("text"));
    EXPECT_EQ(posted.status(), IntegrationAction::Status::pending);
    EXPECT_EQ(posted.meetingId, "m1");
    EXPECT_EQ(wait(integrationAction(*client, posted.id)).status(), IntegrationAction::Status::pending);
    const auto sent = wait(integrationAction(*client, posted.id));
    EXPECT_EQ(sent.status(), IntegrationAction::Status::sent);
    EXPECT_TRUE(sent.url);

    const auto drafted = wait(sendIntegrationEmail(*client, "conn_chat",
                                                   {IntegrationEmailBody::Delivery::draft, {"a@x.test"}, {}, "Notes", "Body"}));
    EXPECT_EQ(drafted.action, "create_email_draft");
    const auto saved = wait(saveIntegrationDocument(*client, "conn_docs", IntegrationDocumentBody::markdownDocument("Notes", "# Notes")));
    EXPECT_EQ(saved.targetLabel, "Notes");

    // A connection that must be signed in again fails its send.
    (*seededConnection("conn_chat"))["status"] = "needs_reconnect";
    const auto refused = wait(postIntegrationMessage(*client, "conn_chat", IntegrationMessageBody::textMessage("ch", std::nullopt, "Hi")));
    EXPECT_EQ(refused.status(), IntegrationAction::Status::failed);
    EXPECT_EQ(refused.failureText("Team Chat"), api::CoreStrings::integrationsFailureReconnect("Team Chat"));
}

TEST_F(IntegrationEndpointsTest, ChangesSucceedOnAnyAnswerWithoutABody) {
    wait(saveIntegrationSection(*client, "conn_chat", "recaps", {{"channel", Value::option({"ch_sales", "#sales", std::nullopt})},
                                                                 {"format", Value::none()}}));
    EXPECT_EQ((*seededConnection("conn_chat"))["settings"]["recaps"]["channel"]["id"], "ch_sales");
    EXPECT_TRUE((*seededConnection("conn_chat"))["settings"]["recaps"]["format"].is_null());

    wait(setIntegrationPaused(*client, "conn_chat", true, std::nullopt));
    EXPECT_EQ(last().body, QByteArray(R"({"paused":true})"));
    wait(setIntegrationPaused(*client, "conn_chat", true, "recaps"));
    const auto catalogue = wait(integrations::integrations(*client));
    EXPECT_TRUE(catalogue[0].connections[0].paused);
    EXPECT_FALSE(catalogue[0].connections[0].features[0].on);

    // 200 with a body that is not JSON is success too, for an operation without a result.
    service.http().script("PATCH", service.v1("integrations/connections/{id}/paused"), HttpResponse::text(200, "ok"));
    wait(setIntegrationPaused(*client, "conn_chat", false, std::nullopt));

    wait(disconnectIntegration(*client, "conn_calendar"));
    EXPECT_EQ(last().method, QByteArray("DELETE"));
    EXPECT_EQ(failure<APIError>(disconnectIntegration(*client, "conn_calendar")), APIError::notFound());
    EXPECT_TRUE(wait(integrations::integrations(*client))[1].connections.empty());
}

TEST_F(IntegrationEndpointsTest, ConnectingAnswersASignInAddressThatLeadsBackToTheApplication) {
    const QUrl address = wait(connectIntegration(*client, "team-docs", std::nullopt, "mac"));
    EXPECT_EQ(last().body, QByteArray(R"({"return_to":"mac"})"));
    EXPECT_EQ(address.host(), "127.0.0.1");

    // The browser's visit adds the connection and returns to the application's scheme.
    QNetworkAccessManager browser;
    QNetworkRequest visit(address);
    visit.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = browser.get(visit);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(reply->header(QNetworkRequest::LocationHeader).toUrl(), QUrl("velto.mac://integrations?status=connected"));
    reply->deleteLater();
    EXPECT_EQ(wait(integrations::integrations(*client))[2].connections.size(), 2u);

    struct Case {
        nlohmann::json data;
        APIError expected;
    } cases[] = {
        {{{"url", "http://[::1"}}, APIError::network(strings::coreText("core.api.error.unexpected_sign_in_address"))},
        {{{"url", ""}}, APIError::network(strings::coreText("core.api.error.unexpected_sign_in_address"))},
        {{{"address", "https://x.example"}}, api::VeltoClient::unexpectedResponse("integrations/team-docs/connect")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.dump());
        service.http().script("POST", service.v1("integrations/{slug}/connect"), HttpResponse::data(c.data));
        EXPECT_EQ(failure<APIError>(connectIntegration(*client, "team-docs", "conn_docs", "mac")), c.expected);
    }
    EXPECT_NE(strings::coreText("core.api.error.unexpected_sign_in_address"), "core.api.error.unexpected_sign_in_address");
}

TEST_F(IntegrationEndpointsTest, DocumentTargetsAndTheClientsFailuresPassThrough) {
    const auto targets = wait(documentTargets(*client, std::nullopt));
    EXPECT_EQ(last().target, QByteArray("/v1/integrations/document-targets"));
    ASSERT_EQ(targets.choices.size(), 1u);
    EXPECT_EQ(targets.choices[0].id, "conn_docs");
    const auto none = wait(documentTargets(*client, QStringLiteral("team-chat")));
    EXPECT_EQ(last().query("destination"), "team-chat");
    ASSERT_TRUE(none.empty);
    EXPECT_TRUE(none.empty->offersOpenIntegrations());

    routes.fail("action", "sso_required");
    EXPECT_THROW(wait(integrationAction(*client, "act_1")), api::SingleSignOnRequired);
    routes.fail("document_targets", "not_found");
    EXPECT_EQ(failure<APIError>(documentTargets(*client, std::nullopt)), APIError::notFound());
    routes.fail("catalog", "sign_in_expired", 2);  // the first answer and the one after the refresh
    EXPECT_EQ(failure<APIError>(integrations::integrations(*client)).kind(), APIError::Kind::signInExpired);
    routes.fail("disconnect", "dropped", 3);  // the transport may try a dropped request again
    EXPECT_EQ(failure<APIError>(disconnectIntegration(*client, "conn_chat")), APIError::offline());
    routes.fail("message", "undecodable");
    EXPECT_EQ(failure<APIError>(postIntegrationMessage(*client, "conn_chat", IntegrationMessageBody::textMessage("ch", {}, "x"))),
              api::VeltoClient::unexpectedResponse("integrations/connections/conn_chat/messages"));
}
