// Ask against the fake service: chat requests and their answers, the turn stream with its one
// retry, files and their links, the model menu and one meeting's assist answers.
#include "ClientFixture.h"

#include "core/Strings.h"
#include "fakes/AskRoutes.h"
#include "api/VeltoClient.h"

#include <QTimer>

using namespace velto;
using namespace velto::core;
using namespace velto::api;
using namespace velto::api::testing;
using velto::fakes::StreamChunk;
using json = nlohmann::json;

namespace {

json turnJson(const std::string& id, const std::string& status = "answered") {
    return {{"id", id}, {"question", "Q"}, {"status", status}, {"created_at", "2026-12-01T10:00:00Z"},
            {"coverage", {{"searched", 1}, {"with_notes", 1}, {"processing", 0}, {"supporting", 1}, {"truncated", false}}}};
}
StreamChunk chunk(const json& line, int delayMs = 0) { return {QByteArray::fromStdString(line.dump()) + "\n", delayMs}; }

class AskTest : public ClientTest {
protected:
    AskTest() {
        fakes::installAskRoutes(service);
        service.state["workspace_meetings"] = json::parse(R"([
          {"id": "m1", "title": "Budget review", "started_at": "2026-12-08T09:00:00Z", "has_note": true,
           "segments": [{"id": "s1", "start_ms": 4000, "text": "The budget grows by ten percent."},
                        {"id": "s2", "start_ms": 9000, "text": "Hiring waits until March."}]},
          {"id": "m2", "title": "", "untitled": true, "started_at": "2026-12-01T09:00:00Z",
           "segments": [{"id": "s3", "start_ms": 1000, "text": "Nobody mentioned money here."}]}
        ])");
        signIn();
    }

    QString chatStream(const QString& chat = QStringLiteral("c1")) const {
        return service.v1(QStringLiteral("ask/chats/") + chat + QStringLiteral("/turns/stream"));
    }
    void serve(std::vector<StreamChunk> chunks, int status = 200) {
        service.http().script("POST", chatStream(), HttpResponse::ndjson(std::move(chunks), status));
    }
    QCoro::Task<AskTurn> ask(std::optional<AskMeetingContext> context = std::nullopt, std::vector<QString> files = {},
                             std::shared_ptr<RequestCancel> cancel = {}) {
        return client->streamAskTurn(
            QStringLiteral("c1"), QStringLiteral("What about the budget?"), QStringLiteral("live-1"), std::move(context),
            QStringLiteral("gpt-4o"), std::move(files), [this](const AskModelUsed& model) { models.push_back(model); },
            [this](const QString& delta) { deltas.push_back(delta); }, std::move(cancel));
    }
    QString createChat(const AskScope& scope = AskScope::all()) { return wait(client->createAskChat(scope, std::nullopt)).id; }

    std::vector<AskModelUsed> models;
    std::vector<QString> deltas;
};

const AskMeetingContext lastQuestion{QStringLiteral("m1"), AskMeetingContext::Intent::answerLastQuestion};

}  // namespace

// ---- Chats ----

TEST_F(AskTest, ChatRequestsAndTheirAnswers) {
    AskScope scope = AskScope::folder(QStringLiteral("f1"));
    scope.until = QDateTime::fromString(QStringLiteral("2026-12-31T23:59:59Z"), Qt::ISODate);
    const AskChat created = wait(client->createAskChat(scope, std::nullopt));
    EXPECT_EQ(lastTo("POST", "ask/chats").body,
              R"({"scope":{"folder_ids":["f1"],"meeting_ids":[],"until":"2026-12-31T23:59:59Z"}})");
    EXPECT_EQ(created.scope, scope);
    EXPECT_FALSE(created.model);
    const QString second = wait(client->createAskChat(AskScope::all(), QStringLiteral("gpt-4o"))).id;
    EXPECT_EQ(lastTo("POST", "ask/chats").body, R"({"scope":{"folder_ids":[],"meeting_ids":[]},"model":"gpt-4o"})");

    const auto chats = wait(client->askChats(30));
    EXPECT_EQ(last().target, service.v1("ask/chats?limit=30").toUtf8());
    ASSERT_EQ(chats.size(), 2u);
    EXPECT_EQ(chats[0].id, second);
    EXPECT_EQ(chats[1].id, created.id);

    const AskChat changed = wait(client->setAskChatModel(created.id, QStringLiteral("claude-sonnet")));
    EXPECT_EQ(last().json(), json({{"model", "claude-sonnet"}}));
    EXPECT_EQ(changed.model, "claude-sonnet");
    const AskChat rescoped = wait(client->updateAskChat(created.id, AskScope::meeting(QStringLiteral("m1")), std::nullopt));
    EXPECT_EQ(last().body, R"({"scope":{"folder_ids":[],"meeting_ids":["m1"]}})");
    EXPECT_EQ(rescoped.scope, AskScope::meeting(QStringLiteral("m1")));
    EXPECT_EQ(wait(client->askChat(created.id)).model, "claude-sonnet");

    // A rejected token is refreshed once and the request sent again.
    service.expireAccessTokens();
    EXPECT_EQ(wait(client->askChats(30)).size(), 2u);
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 1);

    wait(client->deleteAskChat(created.id));
    EXPECT_EQ(last().method, "DELETE");
    EXPECT_EQ(failure<APIError>(client->deleteAskChat(created.id)), APIError::notFound());
    EXPECT_EQ(failure<APIError>(client->askChat(created.id)), APIError::notFound());
}

TEST_F(AskTest, AnswersThatDoNotReadNameThePathAsSent) {
    service.http().script("GET", service.v1("ask/chats/{id}"), HttpResponse::json(200, {{"data", nullptr}}));
    EXPECT_EQ(failure<APIError>(client->askChat(QStringLiteral("c 1"))), VeltoClient::unexpectedResponse("ask/chats/c%201"));
    service.http().script("GET", service.v1("ask/chats"),
                          HttpResponse::data(json::array({{{"id", "c"}, {"title", "T"}, {"created_at", "2026-12-01T10:00:00Z"},
                                                           {"turns", json::array({{{"id", "t"}}})}}})));
    EXPECT_EQ(failure<APIError>(client->askChats(5)), VeltoClient::unexpectedResponse("ask/chats?limit=5"));
}

TEST_F(AskTest, IdentifiersNeverRetargetARequest) {
    struct Case {
        const char* id;
        const char* target;  // empty: refused before sending
    };
    for (const Case& c : {Case{"a/../b", "ask/chats/a%2F..%2Fb"}, Case{"c?x=1#y", "ask/chats/c%3Fx%3D1%23y"}, Case{"", ""},
                          Case{".", ""}, Case{"..", ""}}) {
        service.http().clearRequests();
        const QString id = QString::fromUtf8(c.id);
        const APIError error = failure<APIError>(client->askChat(id));
        if (*c.target) {
            EXPECT_EQ(last().target, service.v1(QString::fromUtf8(c.target)).toUtf8()) << c.id;
        } else {
            EXPECT_EQ(error, APIError::notFound()) << c.id;
            EXPECT_THROW(wait(client->deleteAskAttachment(id)), APIError);
            EXPECT_THROW(wait(client->fetchAttachmentLink(id)), APIError);
            EXPECT_THROW(wait(client->streamAskTurn(id, "Q", {}, {}, {}, {}, {}, {})), APIError);
            EXPECT_EQ(service.http().count("*", service.v1("ask/attachments/{id}")), 0) << c.id;
            EXPECT_EQ(service.http().count("*", service.v1("ask/chats/{id}")), 0) << c.id;
        }
    }
}

TEST_F(AskTest, PreparationEncodesItsQueryValues) {
    service.state["workspace_meetings"][0]["series_uid"] = "series-1";
    const auto prepared = wait(client->prepareAsk(QStringLiteral("series-1"), QStringLiteral("R&D / plan")));
    EXPECT_EQ(VeltoClient::prepareAskPath(QStringLiteral("series-1"), QStringLiteral("R&D / plan")),
              "ask/chats/prepare?series_uid=series%2D1&title=R%26D%20%2F%20plan");
    // The transport writes the unreserved "-" plainly (an equivalent URL); "&", "/" and spaces stay encoded.
    EXPECT_EQ(last().target, service.v1("ask/chats/prepare?series_uid=series-1&title=R%26D%20%2F%20plan").toUtf8());
    EXPECT_EQ(last().query(QStringLiteral("title")), "R&D / plan");
    ASSERT_TRUE(prepared.previousMeeting);
    EXPECT_EQ(prepared.previousMeeting->id, "m1");
    EXPECT_EQ(prepared.scope, AskScope::meeting(QStringLiteral("m1")));
    EXPECT_TRUE(prepared.question);
    EXPECT_TRUE(wait(client->prepareAsk(QStringLiteral("none"), QString())).unavailable);
}

// ---- The turn stream ----

TEST_F(AskTest, TheFakeAnswersFromTheMeetingsInScope) {
    const QString chat = createChat(AskScope::meeting(QStringLiteral("m1")));
    const AskTurn turn = wait(client->streamAskTurn(chat, QStringLiteral("How does the budget look?"), {}, {}, {}, {},
                                                    [this](const AskModelUsed& m) { models.push_back(m); },
                                                    [this](const QString& d) { deltas.push_back(d); }));
    const HttpRequest request = last();
    EXPECT_EQ(request.header("Accept"), "application/x-ndjson");
    EXPECT_EQ(request.json(), json({{"question", "How does the budget look?"}, {"time_zone", VeltoClient::systemTimeZoneId().toStdString()}}));
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].modelUsed, "claude-sonnet");
    QString streamed;
    for (const auto& d : deltas) streamed += d;
    EXPECT_GT(deltas.size(), 1u);
    EXPECT_EQ(turn.answer, streamed);
    ASSERT_EQ(turn.citations.size(), 1u);
    EXPECT_EQ(turn.citations[0].segmentId, "s1");
    EXPECT_EQ(turn.citations[0].startMs, 4000);
    EXPECT_TRUE(streamed.contains("[1]"));
    EXPECT_EQ(turn.coverage, (AskCoverage{1, 1, 0, 1, false}));
    EXPECT_EQ(turn.model.modelUsed, "claude-sonnet");
    EXPECT_EQ(wait(client->askChat(chat)).turns.size(), 1u);
}

TEST_F(AskTest, StreamLinesDecideTheTurn) {
    const QString cutOff = strings::coreText("core.api.error.answer_cut_off");
    struct Case {
        const char* what;
        std::vector<StreamChunk> chunks;
        std::optional<QString> turnId;  // else the error
        std::optional<APIError> error;
        std::vector<QString> deltas;
    };
    const std::vector<Case> cases = {
        {"model, three deltas, turn",
         {chunk({{"model", {{"model_used", "gpt-4o"}}}}), chunk({{"delta", "a"}}), chunk({{"delta", "b"}}, 20),
          chunk({{"delta", "c"}}), chunk({{"turn", turnJson("t1")}})},
         QStringLiteral("t1"), {}, {"a", "b", "c"}},
        {"two turns", {chunk({{"turn", turnJson("t1", "answering")}}), chunk({{"turn", turnJson("t2", "failed")}})}, QStringLiteral("t2"), {}, {}},
        {"turn then error", {chunk({{"turn", turnJson("t1")}}), chunk({{"error", "Model overloaded"}})}, {},
         APIError::server(500, QStringLiteral("Model overloaded")), {}},
        {"deltas only", {chunk({{"delta", "a"}}), chunk({{"delta", "b"}})}, {}, APIError::network(cutOff), {"a", "b"}},
        {"bad lines between good ones",
         {chunk({{"delta", "a"}}), {"not json\n"}, chunk({{"delta", 5}}), chunk({{"turn", {{"id", "bad"}}}}), chunk({{"delta", "b"}}),
          chunk({{"turn", turnJson("t3")}})},
         QStringLiteral("t3"), {}, {"a", "b"}},
        {"only turn line unreadable", {chunk({{"turn", {{"id", "bad"}}}})}, {}, APIError::network(cutOff), {}},
        {"the refusal as an error line",
         {chunk({{"error", "meeting_intent must be one of the following values: auto, summary"}})}, {},
         APIError::server(500, QStringLiteral("meeting_intent must be one of the following values: auto, summary")), {}},
    };
    for (const auto& c : cases) {
        models.clear();
        deltas.clear();
        service.http().clearRequests();
        serve(c.chunks);
        auto outcome = test::settle(ask(lastQuestion));
        EXPECT_EQ(deltas, c.deltas) << c.what;
        EXPECT_EQ(service.http().count("POST", chatStream()), 1) << c.what;
        if (c.turnId) {
            ASSERT_FALSE(outcome.error) << c.what;
            EXPECT_EQ(outcome.value->id, *c.turnId) << c.what;
        } else {
            try {
                std::rethrow_exception(outcome.error);
            } catch (const APIError& error) {
                EXPECT_EQ(error, *c.error) << c.what;
            } catch (...) {
                ADD_FAILURE() << c.what;
            }
        }
    }
    EXPECT_TRUE(models.empty());
}

TEST_F(AskTest, AModelLineReachesOnModelOnce) {
    serve({chunk({{"model", {{"model_used", "gpt-4o"}, {"fallback_reason", "busy"}}}}), chunk({{"turn", turnJson("t1")}})});
    wait(ask());
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0], (AskModelUsed{QStringLiteral("gpt-4o"), {}, {}, QStringLiteral("busy"), {}}));
}

TEST_F(AskTest, AnUnauthorizedStreamIsNotRefreshed) {
    service.expireAccessTokens();
    EXPECT_EQ(failure<APIError>(ask()).kind(), APIError::Kind::unauthorized);
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 0);
    EXPECT_EQ(service.http().count("POST", chatStream()), 1);
}

TEST_F(AskTest, TheIntentRefusalIsAskedOnceMoreAsTheLegacyQuestion) {
    const auto refusal = HttpResponse::error(400, "bad_request", "meeting_intent must be one of the following values: auto, summary");
    service.http().script("POST", chatStream(), refusal);
    serve({chunk({{"turn", turnJson("t9")}})});
    EXPECT_EQ(wait(ask(lastQuestion, {QStringLiteral("f1"), QStringLiteral("f2")})).id, "t9");
    const auto sent = service.http().requests("POST", chatStream());
    ASSERT_EQ(sent.size(), 2);
    const json first = sent[0].json();
    EXPECT_EQ(first["meeting_intent"], "answer_last_question");
    EXPECT_EQ(first["attachment_ids"], json({"f1", "f2"}));
    json expected = first;
    expected["question"] = strings::coreText("core.ask.legacy.answer_last_question").toStdString();
    expected["meeting_intent"] = "summary";
    expected.erase("attachment_ids");
    EXPECT_EQ(sent[1].json(), expected);
    EXPECT_EQ(sent[1].json()["time_zone"], first["time_zone"]);
    EXPECT_EQ(sent[1].json()["context_meeting_id"], "m1");
    EXPECT_EQ(sent[1].json()["active_meeting_id"], "live-1");
    EXPECT_EQ(sent[1].json()["model"], "gpt-4o");

    // A second refusal is passed on: never a third attempt.
    service.http().clearRequests();
    service.http().script("POST", chatStream(), refusal, 2);
    EXPECT_EQ(failure<APIError>(ask(lastQuestion)), APIError::server(400, QString::fromLatin1(kLegacyIntentRefusal)));
    EXPECT_EQ(service.http().count("POST", chatStream()), 2);
    service.http().clearScripts();
}

TEST_F(AskTest, OtherFailuresGetNoRetry) {
    struct Case {
        const char* what;
        std::optional<AskMeetingContext> context;
        const char* message;
    };
    const char* exact = "meeting_intent must be one of the following values: auto, summary";
    for (const Case& c : {Case{"summary", AskMeetingContext{QStringLiteral("m1"), AskMeetingContext::Intent::summary}, exact},
                          Case{"auto", AskMeetingContext{QStringLiteral("m1"), AskMeetingContext::Intent::automatic}, exact},
                          Case{"no context", std::nullopt, exact},
                          Case{"one character differs", lastQuestion, "meeting_intent must be one of the following values: auto, summary."}}) {
        service.http().clearRequests();
        service.http().script("POST", chatStream(), HttpResponse::error(400, "bad_request", c.message));
        EXPECT_EQ(failure<APIError>(ask(c.context)).status(), 400) << c.what;
        EXPECT_EQ(service.http().count("POST", chatStream()), 1) << c.what;
    }
}

TEST_F(AskTest, ACancelledCallSendsNothingMore) {
    auto cancel = std::make_shared<RequestCancel>();
    service.http().script("POST", chatStream(),
                          HttpResponse::error(400, "bad_request", "meeting_intent must be one of the following values: auto, summary").after(300));
    QTimer::singleShot(50, [cancel] { cancel->cancel(); });
    auto outcome = test::settle(ask(lastQuestion, {}, cancel));
    ASSERT_TRUE(outcome.finished);
    EXPECT_THROW(std::rethrow_exception(outcome.error), RequestCancelled);
    test::spinFor(400);
    EXPECT_EQ(service.http().count("POST", chatStream()), 1);

    // Cancelled while the answer streams: no line is handed on after it.
    serve({chunk({{"delta", "a"}}), chunk({{"delta", "b"}}, 300), chunk({{"turn", turnJson("t1")}})});
    auto during = std::make_shared<RequestCancel>();
    deltas.clear();
    auto streamed = client->streamAskTurn(QStringLiteral("c1"), "Q", {}, {}, {}, {}, {}, [&](const QString& d) {
        deltas.push_back(d);
        during->cancel();
    }, during);
    EXPECT_THROW(wait(std::move(streamed)), RequestCancelled);
    EXPECT_EQ(deltas, std::vector<QString>{"a"});
}

TEST_F(AskTest, TheFakesScriptedTurns) {
    const QString chat = createChat(AskScope::all());
    const auto run = [&](const AskMeetingContext* context) {
        return test::settle(client->streamAskTurn(chat, QStringLiteral("budget"), {}, context ? std::optional(*context) : std::nullopt,
                                                  {}, {}, {}, [this](const QString& d) { deltas.push_back(d); }));
    };
    // A service that knows only "auto" and "summary": the retry is answered as a summary of the meeting.
    service.state["ask"]["legacy_intents"] = true;
    auto legacy = run(&lastQuestion);
    ASSERT_FALSE(legacy.error);
    EXPECT_EQ(service.http().count("POST", chatStream(chat)), 2);
    EXPECT_EQ(legacy.value->citations.size(), 2u) << "every passage of m1, not only those about the budget";
    service.state["ask"].erase("legacy_intents");

    service.state["ask"]["stream_error"] = "The model is busy";
    auto failed = run(nullptr);
    EXPECT_THROW(std::rethrow_exception(failed.error), APIError);
    service.state["ask"].erase("stream_error");

    service.state["ask"]["cut_off"] = true;
    deltas.clear();
    auto cut = run(nullptr);
    EXPECT_THROW(std::rethrow_exception(cut.error), TransportError);
    EXPECT_FALSE(deltas.empty()) << "the deltas before the drop arrive";
    service.state["ask"].erase("cut_off");

    // Cancelled before it is opened: nothing is sent.
    service.http().clearRequests();
    auto cancel = std::make_shared<RequestCancel>();
    cancel->cancel();
    EXPECT_THROW(wait(ask(lastQuestion, {}, cancel)), RequestCancelled);
    EXPECT_EQ(service.http().requests().size(), 0);
}

// ---- Files and their links ----

TEST_F(AskTest, TheUploadBodyByteForByte) {
    const auto [body, boundary] = VeltoClient::askAttachmentBody("\x01\x02 data", QStringLiteral("my \"plan\"\r\n.pdf"), std::nullopt);
    EXPECT_EQ(boundary.size(), 42);
    EXPECT_TRUE(boundary.startsWith("velto-"));
    EXPECT_EQ(boundary.mid(6), boundary.mid(6).toUpper());
    EXPECT_EQ(body, "--" + boundary + "\r\n" +
                        "Content-Disposition: form-data; name=\"file\"; filename=\"my 'plan'  .pdf\"\r\n"
                        "Content-Type: application/pdf\r\n"
                        "\r\n"
                        "\x01\x02 data\r\n"
                        "--" + boundary + "--\r\n");
    EXPECT_NE(VeltoClient::askAttachmentBody("", QStringLiteral("a"), std::nullopt).second, boundary);
    EXPECT_TRUE(VeltoClient::askAttachmentBody("", QStringLiteral("noext"), std::nullopt).first.contains("Content-Type: application/octet-stream\r\n"));
    EXPECT_TRUE(VeltoClient::askAttachmentBody("", QStringLiteral("a.pdf"), QStringLiteral("image/png")).first.contains("Content-Type: image/png\r\n"));
}

TEST_F(AskTest, UploadedFilesAreOpenedThroughSignedLinksAndDeleted) {
    const AskAttachment uploaded = wait(client->uploadAskAttachment("PNGDATA", QStringLiteral("shot.png"), std::nullopt));
    const HttpRequest upload = lastTo("POST", "ask/attachments");
    const QByteArray contentType = upload.header("Content-Type").value_or("");
    ASSERT_TRUE(contentType.startsWith("multipart/form-data; boundary=velto-"));
    EXPECT_TRUE(upload.body.startsWith("--" + contentType.mid(30) + "\r\n"));
    EXPECT_EQ(uploaded.name, "shot.png");
    EXPECT_EQ(uploaded.kind, AskAttachment::Kind::image);
    EXPECT_EQ(uploaded.sizeBytes, 7);

    const QUrl url = wait(client->attachmentLink(uploaded));
    EXPECT_EQ(url.host(), "127.0.0.1");
    EXPECT_EQ(wait(client->attachmentLink(uploaded)), url);
    EXPECT_EQ(service.http().count("GET", service.v1("ask/attachments/{id}/link")), 1);
    EXPECT_TRUE(client->askFileLinks().cached(uploaded.id));

    // Sign-out empties the cache; the next open asks again.
    wait(client->signOut());
    EXPECT_TRUE(client->askFileLinks().isEmpty());
    signIn();
    EXPECT_NE(wait(client->attachmentLink(uploaded)), url);
    EXPECT_EQ(service.http().count("GET", service.v1("ask/attachments/{id}/link")), 2);

    wait(client->deleteAskAttachment(uploaded.id));
    EXPECT_EQ(last().target, service.v1("ask/attachments/" + uploaded.id).toUtf8());
    client->askFileLinks().clear();
    EXPECT_EQ(failure<APIError>(client->attachmentLink(uploaded)), APIError::notFound());
    EXPECT_FALSE(client->askFileLinks().cached(uploaded.id));
    EXPECT_FALSE(client->askFileLinks().isFetching(uploaded.id));
}

TEST_F(AskTest, UploadAndLinkAnswersThatDoNotRead) {
    service.http().script("POST", service.v1("ask/attachments"), HttpResponse::data(json::object()));
    EXPECT_EQ(failure<APIError>(client->uploadAskAttachment("x", QStringLiteral("a.txt"), std::nullopt)),
              VeltoClient::unexpectedResponse("ask/attachments"));
    service.http().script("GET", service.v1("ask/attachments/{id}/link"),
                          HttpResponse::data({{"url", "::no url"}, {"expires_at", "2026-12-01T10:00:00Z"}}));
    EXPECT_EQ(failure<APIError>(client->attachmentLink({.id = QStringLiteral("a 1")})),
              VeltoClient::unexpectedResponse("ask/attachments/a%201/link"));
    EXPECT_FALSE(client->askFileLinks().cached(QStringLiteral("a 1")));

    // The fake refuses a body that is not multipart.
    auto raw = client->send({.path = "ask/attachments", .method = "POST", .rawBody = RawBody{"--x\r\nbroken", "multipart/form-data; boundary=x"}});
    EXPECT_EQ(failure<APIError>(std::move(raw)).status(), 400);
}

TEST(FakeMultipart, ReadsWhatTheClientWritesAndRefusesMalformedBodies) {
    const auto [body, boundary] = VeltoClient::askAttachmentBody("a\r\n--b", QStringLiteral("x\".txt"), std::nullopt);
    const QByteArray type = "multipart/form-data; boundary=" + boundary;
    const auto parts = fakes::parseMultipart(type, body);
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 1u);
    EXPECT_EQ(parts->at(0).name, "file");
    EXPECT_EQ(parts->at(0).fileName, "x'.txt");
    EXPECT_EQ(parts->at(0).contentType, "text/plain");
    EXPECT_EQ(parts->at(0).bytes, "a\r\n--b");

    struct Case {
        const char* what;
        QByteArray contentType;
        QByteArray body;
    };
    const Case malformed[] = {
        {"no boundary", "multipart/form-data", body},
        {"another boundary", "multipart/form-data; boundary=other", body},
        {"not multipart", "application/json", body},
        {"no closing delimiter", type, body.left(body.size() - 4)},
        {"a part without its disposition", type, "--" + boundary + "\r\nContent-Type: text/plain\r\n\r\nx\r\n--" + boundary + "--\r\n"},
    };
    for (const auto& c : malformed) EXPECT_FALSE(fakes::parseMultipart(c.contentType, c.body)) << c.what;
}

// ---- Models ----

TEST_F(AskTest, TheModelMenuAndTheChoice) {
    EXPECT_EQ(VeltoClient::askModelsPath({}), "ask/models");
    EXPECT_EQ(VeltoClient::askModelsPath({QStringLiteral("a-b"), QStringLiteral("c_d"), QStringLiteral("é1"), QStringLiteral("a-b")}),
              QStringLiteral("ask/models?attachment_ids=a%2Db,c%5Fd,é1,a%2Db"));

    const AskModelMenu menu = wait(client->askModels({}));
    EXPECT_EQ(last().target, service.v1("ask/models").toUtf8());
    ASSERT_EQ(menu.models.size(), 3u);
    EXPECT_EQ(std::count_if(menu.models.begin(), menu.models.end(), [](const AskModel& m) { return !m.available; }), 1);
    EXPECT_EQ(menu.selectedModel, menu.defaultModel);

    const AskModelMenu chosen = wait(client->selectAskModel(QStringLiteral("gpt-4o")));
    EXPECT_EQ(lastTo("PUT", "ask/models/selected").body, R"({"model":"gpt-4o"})");
    EXPECT_EQ(chosen.selectedModel, "gpt-4o");
    EXPECT_EQ(failure<APIError>(client->selectAskModel(QStringLiteral("gemini-pro"))).kind(), APIError::Kind::forbidden);

    const AskAttachment file = wait(client->uploadAskAttachment("x", QStringLiteral("data.bin"), std::nullopt));
    const AskModelMenu forFile = wait(client->askModels({file.id}));
    EXPECT_EQ(last().queryText, "attachment_ids=" + file.id.toUtf8());
    EXPECT_EQ(std::count_if(forFile.models.begin(), forFile.models.end(), [](const AskModel& m) { return m.available; }), 1);

    service.http().script("GET", service.v1("ask/models"), HttpResponse::data({{"models", {{{"id", "m"}, {"provider", 1}}}}}));
    EXPECT_EQ(failure<APIError>(client->askModels({QStringLiteral("x y")})),
              VeltoClient::unexpectedResponse("ask/models?attachment_ids=x%20y"));
}

// ---- One meeting's assist answers ----

TEST_F(AskTest, AssistAnswersPlainAndStreamed) {
    const AssistAnswer plain = wait(client->assistAnswer(QStringLiteral("m1"), QStringLiteral("Draft an email about hiring"), {}));
    EXPECT_EQ(last().body, R"({"question":"Draft an email about hiring"})");
    ASSERT_EQ(plain.citations.size(), 1u);
    EXPECT_EQ(plain.citations[0].segmentId, "s2");
    ASSERT_EQ(plain.actions.size(), 1u);
    EXPECT_EQ(plain.actions[0].kind(), AssistAction::Kind::email);

    wait(client->assistAnswer(QStringLiteral("m1"), QStringLiteral("Q"), {QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(last().body, R"({"question":"Q","previous_questions":["one","two"]})");

    std::vector<QString> parts;
    const AssistAnswer streamed = wait(client->streamAssistAnswer(QStringLiteral("m1"), QStringLiteral("budget"), QByteArray("\x89PNG"),
                                                                  {}, [&](const QString& d) { parts.push_back(d); }));
    EXPECT_EQ(last().body, R"({"question":"budget","screenshot_png":"iVBORw=="})");
    QString text;
    for (const auto& p : parts) text += p;
    EXPECT_EQ(streamed.answer, text);
    EXPECT_EQ(streamed.endpointSlug, "meeting-assist");
}

TEST_F(AskTest, AssistStreamLinesDecideTheAnswer) {
    const QString path = service.v1("meetings/{id}/ask/stream");
    struct Case {
        const char* what;
        std::vector<StreamChunk> chunks;
        std::optional<QString> answer;
        std::optional<APIError> error;
    };
    const std::vector<Case> cases = {
        {"deltas then answer", {chunk({{"delta", "a"}}), chunk({{"delta", "b"}}), chunk({{"answer", "ab"}})}, QStringLiteral("ab"), {}},
        {"two answers", {chunk({{"answer", "one"}}), chunk({{"answer", "two"}})}, QStringLiteral("two"), {}},
        {"answer then error", {chunk({{"answer", "one"}}), chunk({{"error", "boom"}})}, {}, APIError::server(500, QStringLiteral("boom"))},
        {"deltas only", {chunk({{"delta", "a"}})}, {}, APIError::network(strings::coreText("core.api.error.answer_cut_off"))},
    };
    for (const auto& c : cases) {
        service.http().script("POST", path, HttpResponse::ndjson(c.chunks));
        auto outcome = test::settle(client->streamAssistAnswer(QStringLiteral("m1"), "Q", std::nullopt, {}, {}));
        if (c.answer) {
            ASSERT_FALSE(outcome.error) << c.what;
            EXPECT_EQ(outcome.value->answer, *c.answer) << c.what;
            EXPECT_TRUE(outcome.value->citations.empty()) << c.what;
        } else {
            try {
                std::rethrow_exception(outcome.error);
            } catch (const APIError& error) {
                EXPECT_EQ(error, *c.error) << c.what;
            }
        }
    }
    service.expireAccessTokens();
    EXPECT_EQ(failure<APIError>(client->streamAssistAnswer(QStringLiteral("m1"), "Q", std::nullopt, {}, {})).kind(),
              APIError::Kind::unauthorized);
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 0);
}
