#include "api/APIError.h"
#include "api/TokenStore.h"
#include "api/VeltoClient.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/TranscriptionRoutes.h"
#include "support/FakeClock.h"
#include "transcription/cloud/CloudTranscriptionSessions.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>
#include <variant>

using namespace velto;
using namespace velto::transcription::cloud;

namespace {

const QDateTime t0 = QDateTime::fromMSecsSinceEpoch(1741079700000, Qt::UTC);

TranscriptionSession grant(QString slug, QString provider = QStringLiteral("soniox"), double expiresIn = 3600) {
    return {std::move(slug), std::move(provider), "m", QUrl("wss://speech.example/s"), "auth", "tok",
            t0.addMSecs(qint64(expiresIn * 1000))};
}

struct Request {
    std::optional<QString> meetingId;
    QStringList excluded;
    bool inPerson;
    TranscriptionPurpose purpose;
};

// Answers scripted grants (the last one repeated) after a short real delay, recording each request.
class ScriptedGrants final : public TranscriptionGrants {
public:
    std::vector<std::variant<TranscriptionSession, api::APIError>> answers;
    std::vector<Request> requests;

    QCoro::Task<TranscriptionSession> createTranscriptionSession(std::optional<QString> meetingId, QStringList excluded,
                                                                 bool inPerson, TranscriptionPurpose purpose) override {
        requests.push_back({meetingId, excluded, inPerson, purpose});
        auto answer = answers.at(std::min(requests.size(), answers.size()) - 1);
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        if (auto* error = std::get_if<api::APIError>(&answer)) throw *error;
        TranscriptionSession session = std::get<TranscriptionSession>(answer);
        co_return session;
    }
};

template <class T>
using Outcome = std::variant<T, api::APIError>;

template <class T>
QCoro::Task<Outcome<T>> outcome(QCoro::Task<T> task) {
    try {
        T value = co_await task;
        co_return value;
    } catch (const api::APIError& error) {
        co_return error;
    }
}

QCoro::Task<std::vector<Outcome<TranscriptionSession>>> three(std::shared_ptr<CloudTranscriptionSessions> sessions, QDateTime at) {
    auto a = outcome(sessions->session(at));
    auto b = outcome(sessions->session(at));
    auto c = outcome(sessions->session(at));
    std::vector<Outcome<TranscriptionSession>> all;
    all.push_back(co_await a);
    all.push_back(co_await b);
    all.push_back(co_await c);
    co_return all;
}

struct CloudSessionsTest : ::testing::Test {
    std::shared_ptr<ScriptedGrants> grants = std::make_shared<ScriptedGrants>();
    test::FakeClock clock{t0};

    std::shared_ptr<CloudTranscriptionSessions> make(TranscriptionPurpose purpose = TranscriptionPurpose::meeting) {
        auto made = QCoro::waitFor(outcome(CloudTranscriptionSessions::create(grants, std::nullopt, purpose, &clock)));
        EXPECT_TRUE(std::holds_alternative<std::shared_ptr<CloudTranscriptionSessions>>(made));
        return std::get<std::shared_ptr<CloudTranscriptionSessions>>(made);
    }
};

}  // namespace

TEST_F(CloudSessionsTest, CreateSkipsUnknownProvidersUpToThree) {
    grants->answers = {grant("a", "whisperer"), grant("b", "Deepgram"), grant("c", "deepgram")};
    auto sessions = make(TranscriptionPurpose::dictation);
    EXPECT_EQ(sessions->endpointSlug(), "c");
    EXPECT_EQ(sessions->provider(), TranscriptionSession::Provider::deepgram);
    EXPECT_EQ(sessions->excluded(), QStringList({"a", "b"}));
    ASSERT_EQ(grants->requests.size(), 3u);
    EXPECT_EQ(grants->requests[1].excluded, QStringList({"a"}));
    EXPECT_EQ(grants->requests[2].excluded, QStringList({"a", "b"}));
    EXPECT_EQ(grants->requests[0].purpose, TranscriptionPurpose::dictation);

    auto fresh = std::make_shared<ScriptedGrants>();
    fresh->answers = {grant("x", "nope")};
    auto failed = QCoro::waitFor(outcome(CloudTranscriptionSessions::create(fresh, std::nullopt, TranscriptionPurpose::meeting, &clock)));
    ASSERT_TRUE(std::holds_alternative<api::APIError>(failed));
    EXPECT_EQ(std::get<api::APIError>(failed), api::APIError::server(400));
    EXPECT_EQ(fresh->requests.size(), 4u);
}

TEST_F(CloudSessionsTest, ConcurrentCallersShareOneRenewal) {
    grants->answers = {grant("ep", "soniox", 240), grant("ep", "soniox", 7200)};
    auto sessions = make();
    // 120 s left: no renewal.
    auto unrenewed = QCoro::waitFor(three(sessions, t0.addSecs(120)));
    EXPECT_EQ(grants->requests.size(), 1u);
    for (const auto& o : unrenewed) EXPECT_EQ(std::get<TranscriptionSession>(o).expiresAt, t0.addSecs(240));

    // 119.9 s left: one renewal for the three.
    auto renewed = QCoro::waitFor(three(sessions, t0.addMSecs(120100)));
    EXPECT_EQ(grants->requests.size(), 2u);
    for (const auto& o : renewed) EXPECT_EQ(std::get<TranscriptionSession>(o).expiresAt, t0.addSecs(7200));
    EXPECT_EQ(sessions->current().expiresAt, t0.addSecs(7200));
}

TEST_F(CloudSessionsTest, JoinedCallersGetTheCheckedOutcome) {
    grants->answers = {grant("ep", "soniox", 60), grant("other", "soniox", 7200), grant("ep", "soniox", 7200)};
    auto sessions = make();
    auto outcomes = QCoro::waitFor(three(sessions, t0));
    EXPECT_EQ(grants->requests.size(), 2u);
    for (const auto& o : outcomes) {
        ASSERT_TRUE(std::holds_alternative<api::APIError>(o)) << "a grant from another endpoint reaches no caller";
        EXPECT_EQ(std::get<api::APIError>(o), api::APIError::server(400));
    }
    EXPECT_EQ(sessions->current().endpointSlug, "ep");
    EXPECT_EQ(sessions->current().expiresAt, t0.addSecs(60));
    // The next call starts a new renewal.
    auto next = QCoro::waitFor(outcome(sessions->session(t0)));
    EXPECT_EQ(std::get<TranscriptionSession>(next).expiresAt, t0.addSecs(7200));
    EXPECT_EQ(grants->requests.size(), 3u);
}

TEST_F(CloudSessionsTest, ReplacementsArePinnedAndLimited) {
    grants->answers = {grant("ep")};
    auto sessions = make();
    auto replace = [&](const char* slug) { return QCoro::waitFor(outcome(sessions->replacement(slug))); };
    EXPECT_TRUE(std::holds_alternative<api::APIError>(replace("elsewhere")));
    EXPECT_TRUE(std::holds_alternative<api::APIError>(replace("elsewhere")));
    EXPECT_TRUE(std::holds_alternative<TranscriptionSession>(replace("ep")));
    EXPECT_EQ(std::get<api::APIError>(replace("ep")), api::APIError::server(400));
    EXPECT_EQ(sessions->replacements(), 4);
    EXPECT_EQ(grants->requests.size(), 1u) << "a replacement reuses a grant that is still good";
}

TEST_F(CloudSessionsTest, RoomSessionsAndMeetingId) {
    grants->answers = {grant("x", "nope"), grant("ep"), grant("ep", "soniox", 60), grant("ep")};
    auto sessions = make(TranscriptionPurpose::dictation);
    sessions->setMeetingId(QStringLiteral("M-1"));
    auto room = QCoro::waitFor(outcome(sessions->roomSessions()));
    ASSERT_TRUE((std::holds_alternative<std::shared_ptr<CloudTranscriptionSessions>>(room)));
    auto roomSessions = std::get<std::shared_ptr<CloudTranscriptionSessions>>(room);
    const auto& request = grants->requests.back();
    EXPECT_EQ(request.meetingId, "M-1");
    EXPECT_EQ(request.excluded, QStringList({"x"}));
    EXPECT_TRUE(request.inPerson);
    EXPECT_EQ(request.purpose, TranscriptionPurpose::meeting);
    EXPECT_TRUE(roomSessions->inPerson());
    EXPECT_EQ(roomSessions->replacements(), 0);
    // Its renewal (60 s left) asks for the room again.
    QCoro::waitFor(outcome(roomSessions->session(t0)));
    EXPECT_TRUE(grants->requests.back().inPerson);
    EXPECT_EQ(grants->requests.back().meetingId, "M-1");
}

// Against the fake service: the request as sent on the wire.
TEST(CloudSessionsService, GrantRequestsOnTheWire) {
    fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    fakes::installTranscriptionRoutes(service);
    const QString user = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
    const auto issued = service.issueTokens(user);
    auto tokens = std::make_shared<api::InMemoryTokenStore>(api::SessionTokens{issued.accessToken, issued.refreshToken});
    api::VeltoClient client(service.rootUrl(), tokens, api::VeltoClient::sharedSession(), nullptr, QStringLiteral("en"));
    auto grants = std::make_shared<ServiceTranscriptionGrants>(client);
    const auto expires = QDateTime::currentDateTimeUtc().addSecs(3600);
    auto& script = service.state["transcription_grants"];
    for (const char* slug : {"u1", "u2", "u3", "u4"})
        script.push_back(fakes::transcriptionGrant(slug, "mystery", "wss://127.0.0.1:1/s", expires));

    auto failed = QCoro::waitFor(outcome(CloudTranscriptionSessions::create(grants, std::nullopt, TranscriptionPurpose::meeting)));
    ASSERT_TRUE(std::holds_alternative<api::APIError>(failed));
    EXPECT_EQ(std::get<api::APIError>(failed), api::APIError::server(400));
    const auto requests = service.http().requests("POST", service.v1(QStringLiteral("transcription/sessions")));
    ASSERT_EQ(requests.size(), 4);
    EXPECT_EQ(requests[0].body, "{}");
    EXPECT_EQ(requests[1].body, R"({"exclude_endpoints":["u1"]})");
    EXPECT_EQ(requests[3].body, R"({"exclude_endpoints":["u1","u2","u3"]})");

    script = nlohmann::json::array({fakes::transcriptionGrant("dg", "deepgram", "wss://127.0.0.1:1/s", expires)});
    auto made = QCoro::waitFor(outcome(CloudTranscriptionSessions::create(grants, std::nullopt, TranscriptionPurpose::dictation)));
    ASSERT_TRUE((std::holds_alternative<std::shared_ptr<CloudTranscriptionSessions>>(made)));
    EXPECT_EQ(service.http().requests().back().body, R"({"purpose":"dictation"})");
    EXPECT_EQ(service.http().requests().back().bearer(), issued.accessToken);

    service.http().script("POST", service.v1(QStringLiteral("transcription/sessions")),
                          fakes::HttpResponse::data(nlohmann::json{{"endpoint_slug", "x"}}));
    auto broken = QCoro::waitFor(outcome(CloudTranscriptionSessions::create(grants, std::nullopt, TranscriptionPurpose::meeting)));
    ASSERT_TRUE(std::holds_alternative<api::APIError>(broken));
    EXPECT_EQ(std::get<api::APIError>(broken).kind(), api::APIError::Kind::network);
}
