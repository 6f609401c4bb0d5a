// The library's service adapter against the loopback fake: the outcomes the passes act on, and a
// whole call-app and meeting-times pass over the real client.
#include "api/ClientFixture.h"
#include "store/LibraryFixture.h"
#include "store/service/ClientMeetingService.h"

using namespace velto;
using velto::api::testing::HttpResponse;
using Outcome = store::MeetingService::RequestOutcome;

namespace {

class ClientMeetingServiceTest : public api::testing::ClientTest {
protected:
    std::shared_ptr<api::VeltoClient> shared{client.get(), [](api::VeltoClient*) {}};
    store::ClientMeetingService adapter{shared};
    void SetUp() override { signIn(); }
};

TEST_F(ClientMeetingServiceTest, ServiceAnswersBecomeOutcomes) {
    struct Case {
        int status;
        Outcome outcome;
    };
    const Case cases[] = {{200, Outcome::accepted}, {400, Outcome::badRequest}, {404, Outcome::notFound},
                          {403, Outcome::failed},   {500, Outcome::failed},     {401, Outcome::failed}};
    for (const auto& c : cases) {
        service.http().script("PATCH", service.v1("meetings/{id}"),
                              c.status == 200 ? HttpResponse::data({{"id", "r"}})
                                              : HttpResponse::error(c.status, "e", "refused"),
                              -1);
        EXPECT_EQ(wait(adapter.updateMeetingTitle("r", "T")), c.outcome) << c.status;
        EXPECT_EQ(wait(adapter.patchCallApp("r", "zoom_app")), c.outcome) << c.status;
        service.http().clearScripts();
    }
    EXPECT_EQ(wait(adapter.patchCallApp("r", "zoom")), Outcome::failed);  // never sent
}

TEST_F(ClientMeetingServiceTest, MeetingTimesAreSentWithALowerCaseClientId) {
    const QUuid id = QUuid::createUuid();
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(1741079700000, Qt::UTC);
    EXPECT_EQ(wait(adapter.reportMeetingTimes(id, start, start.addSecs(60))), Outcome::accepted);
    const auto& sent = service.state["device_times"];
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(QString::fromStdString(sent[0]["client_id"].get<std::string>()), id.toString(QUuid::WithoutBraces).toLower());
}

TEST_F(ClientMeetingServiceTest, DeleteMapsNotFoundAndOfflineAndThrowsRefusals) {
    service.http().script("DELETE", service.v1("meetings/{id}"), HttpResponse::error(404, "not_found", "gone"));
    EXPECT_EQ(wait(adapter.deleteMeeting("r")), store::MeetingService::DeleteOutcome::notFound);
    service.http().script("DELETE", service.v1("meetings/{id}"), HttpResponse::error(403, "forbidden", "no"));
    EXPECT_THROW(wait(adapter.deleteMeeting("r")), api::APIError);
}

}  // namespace
