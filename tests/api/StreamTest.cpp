// Newline-delimited JSON answers handed over line by line.
#include "ClientFixture.h"
#include "api/VeltoClient.h"

using namespace velto::api;
using namespace velto::api::testing;
using velto::fakes::StreamChunk;

namespace {

class StreamTest : public ClientTest {
protected:
    void serve(std::vector<StreamChunk> chunks, std::optional<int> dropAfter = std::nullopt) {
        auto response = HttpResponse::ndjson(std::move(chunks));
        response.dropAfterChunks = dropAfter;
        service.http().script("POST", service.v1("ask/stream"), response);
    }
    QCoro::Task<void> run(bool allowRefresh = true) {
        return client->stream({.path = "ask/stream", .method = "POST", .body = nlohmann::ordered_json{{"q", "hi"}},
                               .allowRefresh = allowRefresh},
                              [this](QByteArray line) -> QCoro::Task<void> {
                                  lines.push_back(line);
                                  co_return;
                              });
    }
    std::vector<QByteArray> lines;
};

}  // namespace

TEST_F(StreamTest, LinesArriveOneByOneAndEmptyLinesAreSkipped) {
    signIn();
    serve({{"{\"a\":1}\n\n"}, {"{\"b\":2}\n", 50}});
    wait(run());
    EXPECT_EQ(lines, (std::vector<QByteArray>{"{\"a\":1}", "{\"b\":2}"}));
    const HttpRequest request = last();
    EXPECT_EQ(request.header("Accept"), "application/x-ndjson");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_TRUE(request.hasHeader("Authorization"));
    EXPECT_EQ(request.body, R"({"q":"hi"})");
}

TEST_F(StreamTest, LineBreaksOfEveryKindAndALastLineWithoutOne) {
    serve({{"one\r\ntw"}, {"o\r"}, {"\nthree\rfour\xE2\x80\xA8" "five\n", 20}, {"last"}});
    wait(run());
    EXPECT_EQ(lines, (std::vector<QByteArray>{"one", "two", "three", "four", "five", "last"}));
}

TEST_F(StreamTest, InvalidUtf8BecomesTheReplacementCharacter) {
    serve({{"a\xFF" "b\n"}});
    wait(run());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "a\xEF\xBF\xBD" "b");
}

// A line of a byte order mark alone is empty once cleaned: skipped like any empty line, in the
// middle of the answer and as its unterminated last line.
TEST_F(StreamTest, ByteOrderMarksAreDroppedAndALineOfThemAloneIsSkipped) {
    serve({{"\xEF\xBB\xBF{\"a\":1}\n\xEF\xBB\xBF\n\xEF\xBB\xBF\xEF\xBB\xBF{\"b\":2}\n"}, {"\xEF\xBB\xBF\xEF\xBB\xBF", 20}});
    wait(run());
    EXPECT_EQ(lines, (std::vector<QByteArray>{"{\"a\":1}", "{\"b\":2}"}));
}

TEST_F(StreamTest, ADroppedConnectionRaisesTheTransportErrorAfterEarlierLines) {
    serve({{"{\"a\":1}\n"}, {"{\"b\":2}\n", 20}, {"{\"c\":"}}, 3);
    EXPECT_THROW(wait(run()), TransportError);
    EXPECT_EQ(lines, (std::vector<QByteArray>{"{\"a\":1}", "{\"b\":2}"}));
}

TEST_F(StreamTest, UnauthorizedReopensOnceAfterARefresh) {
    signIn();
    service.expireAccessTokens();
    service.http().script("POST", service.v1("ask/stream"), FakeVeltoService::unauthorized());
    serve({{"ok\n"}});
    wait(run());
    EXPECT_EQ(lines, (std::vector<QByteArray>{"ok"}));
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 1);
    EXPECT_EQ(service.http().count("POST", service.v1("ask/stream")), 2);

    service.expireAccessTokens();
    service.http().script("POST", service.v1("ask/stream"), FakeVeltoService::unauthorized());
    service.http().script("POST", service.v1("ask/stream"), HttpResponse::error(401, "sign_in_expired", "second"));
    EXPECT_EQ(failure<APIError>(run()), APIError::signInExpired("second"));
}

TEST_F(StreamTest, UnauthorizedWithoutRefreshOrWithoutTokensIsMapped) {
    service.http().script("POST", service.v1("ask/stream"), FakeVeltoService::unauthorized());
    EXPECT_EQ(failure<APIError>(run()), APIError::unauthorized("Not signed in"));
    EXPECT_FALSE(last().hasHeader("Authorization"));

    signIn();
    service.expireAccessTokens();
    service.http().script("POST", service.v1("ask/stream"), FakeVeltoService::unauthorized());
    EXPECT_EQ(failure<APIError>(run(false)), APIError::unauthorized("Not signed in"));
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 0);
}

TEST_F(StreamTest, ServerErrorReadsTheWholeBody) {
    auto response = HttpResponse::ndjson({{"{\"message\":"}, {"\"busy\"}", 30}}, 500);
    service.http().script("POST", service.v1("ask/stream"), response);
    EXPECT_EQ(failure<APIError>(run()), APIError::server(500, "busy"));
    EXPECT_TRUE(lines.empty());
}

TEST_F(StreamTest, FailureBeforeTheHeadIsTheTransportError) {
    service.http().script("POST", service.v1("ask/stream"), HttpResponse::dropped(), 2);
    EXPECT_THROW(wait(run()), TransportError);
}

// A client destroyed while its stream is open ends the stream as cancelled, at once, and nothing
// of the freed client is touched afterwards: whether it goes while the head is held (a 401 here,
// which would start a refresh) or from a line's own handler, after which no further line is handed
// over.
TEST_F(StreamTest, DestroyingTheClientEndsTheStreamAsCancelled) {
    constexpr int heldMs = 800;
    signIn();

    service.http().script("POST", service.v1("ask/stream"), FakeVeltoService::unauthorized().after(heldMs));
    auto held = run();
    ASSERT_TRUE(velto::test::spinUntil([&] { return service.http().count("POST", service.v1("ask/stream")) == 1; }, 5000));
    client.reset();
    expectCancelled(velto::test::settle(std::move(held), heldMs / 2));
    velto::test::spinFor(heldMs);
    EXPECT_EQ(service.http().count("POST", service.v1("auth/refresh")), 0);
    EXPECT_TRUE(lines.empty());

    client = std::make_shared<VeltoClient>(service.rootUrl(), store, VeltoClient::sharedSession(), keys, "en");
    serve({{"{\"a\":1}\n"}, {"{\"b\":2}\n", heldMs}});
    auto dropping = client->stream({.path = "ask/stream", .method = "POST"}, [this](QByteArray line) -> QCoro::Task<void> {
        lines.push_back(line);
        client.reset();
        co_return;
    });
    expectCancelled(velto::test::settle(std::move(dropping), heldMs / 2));
    velto::test::spinFor(heldMs);
    EXPECT_EQ(lines, (std::vector<QByteArray>{"{\"a\":1}"}));
}
