// Share links, diagnostics upload, push subscription.
#include "ClientFixture.h"
#include "api/VeltoClient.h"

#include <cmath>
#include <limits>

using namespace velto::api;
using namespace velto::api::testing;
using nlohmann::json;

namespace {
struct Report final : DiagnosticsReportWriter {
    double worstWait = std::numeric_limits<double>::infinity();
    void writeCleaned(nlohmann::ordered_json& body) const override {
        auto clean = [](double v) { return std::isfinite(v) && v >= 0 ? v : 0.0; };
        body["duration_seconds"] = 60;
        body["performance"] = {{"worst_wait_seconds", clean(worstWait)}};
        body["speakers"] = json::object();
        body["whisper"] = json::array();
        body["echo"] = {{"median_reduction_db", clean(-3)}};
    }
};
class ShareTest : public ClientTest {
protected:
    ShareTest() { signIn(); }
};
}  // namespace

TEST(ShareLinkRecord, Decoding) {
    const auto link = MeetingShareLink::fromJson(json::parse(
        R"({"id":"l","scope":"note_and_transcript","status":"revoked","expires_at":null,"url":"https://x.test/s/l","created_at":"2025-03-04T09:00:00Z"})"));
    EXPECT_EQ(link.scope, MeetingShareLink::Scope::noteAndTranscript);
    EXPECT_FALSE(link.isActive());
    EXPECT_EQ(link.expiresAt, std::nullopt);
    EXPECT_EQ(link.manageUrl, std::nullopt);
    auto other = link;
    other.manageUrl = QUrl("https://x.test/m");
    EXPECT_NE(link, other);
    EXPECT_THROW(MeetingShareLink::fromJson(json::parse(R"({"id":"l","scope":"all","status":"active","created_at":"2025-03-04T09:00:00Z"})")),
                 std::exception);
    EXPECT_THROW(MeetingShareLink::fromJson(json::parse(R"({"id":"l","scope":"note","status":"active","created_at":"2025-03-04"})")),
                 std::exception);
}

TEST_F(ShareTest, CreateListTurnOff) {
    EXPECT_TRUE(wait(client->shareLinks("m1")).empty());
    const auto link = wait(client->createShareLink("m1", MeetingShareLink::Scope::noteAndTranscript));
    EXPECT_EQ(lastTo("POST", "meetings/{id}/share-links").body, R"({"scope":"note_and_transcript"})");
    EXPECT_TRUE(link.isActive());
    EXPECT_EQ(wait(client->shareLinks("m1")).size(), 1u);
    EXPECT_FALSE(wait(client->deleteShareLink(link.id)).isActive());
    service.http().script("DELETE", service.v1("share-links/{id}"), HttpResponse::data(nullptr));
    EXPECT_EQ(failure<APIError>(client->deleteShareLink(link.id)), VeltoClient::unexpectedResponse("share-links/" + link.id));
}

TEST_F(ShareTest, DiagnosticsBodyIsFlatAndClean) {
    const QUuid meeting("{8F1C2A3B-0000-4000-8000-00000000ABCD}");
    wait(client->uploadDiagnostics(meeting, std::nullopt, "0.1.0 (0)", std::make_shared<Report>()));
    const auto request = lastTo("PUT", "diagnostics/meetings/{id}");
    EXPECT_EQ(request.path, "/v1/diagnostics/meetings/8f1c2a3b-0000-4000-8000-00000000abcd");
    const auto body = request.json();
    EXPECT_FALSE(body.contains("meeting_id"));
    EXPECT_FALSE(body.contains("report"));
    EXPECT_EQ(body["source"], "desktop_macos");
    EXPECT_EQ(body["app_version"], "0.1.0 (0)");
    EXPECT_EQ(body["performance"]["worst_wait_seconds"], 0.0);
    EXPECT_EQ(body["echo"]["median_reduction_db"], 0.0);
    wait(client->uploadDiagnostics(meeting, QStringLiteral("mtg_1"), "1 (2)", std::make_shared<Report>()));
    EXPECT_EQ(lastTo("PUT", "diagnostics/meetings/{id}").json()["meeting_id"], "mtg_1");
}

TEST_F(ShareTest, PushSubscription) {
    const auto id = wait(client->subscribePush("a1b2", APNsEnvironment::production));
    EXPECT_EQ(lastTo("PUT", "push/mac-subscription").body, R"({"token":"a1b2","environment":"production"})");
    ASSERT_TRUE(id);
    wait(client->unsubscribePush(*id));
    EXPECT_EQ(lastTo("DELETE", "push/mac-subscription/{id}").path, "/v1/push/mac-subscription/" + *id);
    service.http().script("PUT", service.v1("push/mac-subscription"), HttpResponse::data(json::object()));
    EXPECT_EQ(wait(client->subscribePush("t", APNsEnvironment::development)), std::nullopt);
}
