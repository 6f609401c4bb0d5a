// Every answer has a limit fitting its route (a stream, per line): past it the request fails as an
// unexpected answer at once, and what arrived is let go. An answer that never ends included.
#include "ClientFixture.h"
#include "api/VeltoClient.h"

#include <QElapsedTimer>
#include <QTest>
#include <QFile>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define VELTO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTO_ADDRESS_SANITIZER 1
#endif
#endif
#ifdef VELTO_ADDRESS_SANITIZER
// The sanitizer runtime's count of the bytes in live allocations (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace velto::api;
using namespace velto::api::testing;

namespace {

// The memory this process holds (MB): its resident size. Under the address sanitizer, whose
// allocator keeps freed blocks in quarantine and seldom hands pages back, the resident size says
// little of what the program still holds: there it is the bytes its live allocations take.
double heldMegabytes() {
#ifdef VELTO_ADDRESS_SANITIZER
    return double(__sanitizer_get_current_allocated_bytes()) / 1e6;
#else
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * double(::sysconf(_SC_PAGESIZE)) / 1e6 : 0;
#endif
}

// A JSON text of about `bytes`, inside a valid envelope.
QByteArray envelopeOf(qint64 bytes) { return "{\"data\":\"" + QByteArray(bytes, 'x') + "\"}"; }

class AnswerLimitsTest : public ClientTest {
protected:
    APIError unexpected(const QString& path) { return VeltoClient::unexpectedResponse(path); }
};

}  // namespace

TEST_F(AnswerLimitsTest, EachRouteHasItsLimit) {
    EXPECT_EQ(VeltoClient::answerLimit(QStringLiteral("auth/magic-auth/send")), VeltoClient::kSignInAnswerBytes);
    EXPECT_EQ(VeltoClient::answerLimit(QStringLiteral("state")), VeltoClient::kSignInAnswerBytes);
    EXPECT_EQ(VeltoClient::answerLimit(QStringLiteral("meetings?limit=50")), VeltoClient::kAnswerBytes);
    EXPECT_EQ(VeltoClient::answerLimit(QStringLiteral("meetings/M1/segments")), VeltoClient::kTranscriptAnswerBytes);
    EXPECT_EQ(VeltoClient::answerLimit(QStringLiteral("statements")), VeltoClient::kAnswerBytes);

    // Up to the limit an answer is read; one byte more fails, announced or streamed.
    const QByteArray exact(1000, 'a');
    service.http().script("GET", service.v1("thing"), HttpResponse::text(200, exact, "application/json"));
    EXPECT_EQ(wait(client->send({.path = "thing", .authorized = false, .maxBytes = 1000})), exact);
    service.http().script("GET", service.v1("thing"), HttpResponse::text(200, exact + 'a', "application/json"));
    EXPECT_EQ(failure<APIError>(client->send({.path = "thing", .authorized = false, .maxBytes = 1000})), unexpected("thing"));
    auto chunked = HttpResponse::ndjson({{exact}, {"aa", 20}});
    service.http().script("GET", service.v1("thing"), chunked);
    EXPECT_EQ(failure<APIError>(client->send({.path = "thing", .authorized = false, .maxBytes = 1000})), unexpected("thing"));
    // A failure answer is held to the same limit: too long, it is not read for its message.
    service.http().script("GET", service.v1("thing"), HttpResponse::text(500, exact + exact, "application/json"));
    EXPECT_EQ(failure<APIError>(client->send({.path = "thing", .authorized = false, .maxBytes = 1000})), unexpected("thing"));
}

// The meeting list answering without end: the page fails as an unexpected answer within moments,
// and the memory it took is given back.
TEST_F(AnswerLimitsTest, AnEndlessOrHugeMeetingListFailsAndItsMemoryIsGivenBack) {
    signIn();
    const QString path = QStringLiteral("meetings?limit=50");
    const double before = heldMegabytes();
    double peak = before;
    service.http().script("GET", service.v1("meetings"),
                          HttpResponse::endless("{\"data\":[", QByteArray(64 * 1024, ' ')));
    QElapsedTimer clock;
    clock.start();
    auto endless = velto::test::settle(client->workspaceMeetingPage(50, std::nullopt));
    ASSERT_TRUE(endless.finished) << "an endless answer is still read";
    EXPECT_LT(clock.elapsed(), 20000);
    peak = std::max(peak, heldMegabytes());
    try {
        std::rethrow_exception(endless.error);
    } catch (const APIError& error) {
        EXPECT_EQ(error, unexpected(path));
    } catch (...) {
        ADD_FAILURE() << "failed otherwise";
    }

    // Huge, in many small pieces (the fake answers from this process: it must not hold the answer).
    service.http().script("GET", service.v1("meetings"),
                          HttpResponse::endless("{\"data\":[", QByteArray("{\"id\":\"m\"},").repeated(2000)));
    EXPECT_EQ(failure<APIError>(client->workspaceMeetingPage(50, std::nullopt)), unexpected(path));
    peak = std::max(peak, heldMegabytes());
    QTest::qWait(500);  // the replies are deleted and their memory handed back from the event loop
    const double after = heldMegabytes();
    std::printf("memory held: %.1f MB before, %.1f MB at most, %.1f MB after\n", before, peak, after);
    EXPECT_LT(peak - before, 50.0);
    EXPECT_LT(after - before, 50.0);

    // The list reads again as soon as the service answers as it should.
    EXPECT_NO_THROW(wait(client->workspaceMeetingPage(50, std::nullopt)));
}

// Sign-in answers are small: a huge one on "send code" is a failure, not a code sent.
TEST_F(AnswerLimitsTest, AHugeSignInAnswerFails) {
    service.http().script("POST", service.v1("auth/magic-auth/send"),
                          HttpResponse::text(200, envelopeOf(VeltoClient::kSignInAnswerBytes), "application/json"));
    EXPECT_EQ(failure<APIError>(client->sendSignInCode("ada@example.com")), unexpected("auth/magic-auth/send"));
}

// A stream is held to its limit per line: lines of any number pass, one line too long (or the start
// of one that never ends) fails the stream; a failure answer is held to it too.
TEST_F(AnswerLimitsTest, AStreamLineTooLongFailsTheStream) {
    signIn();
    std::vector<QByteArray> lines;
    auto run = [&](qint64 limit) {
        lines.clear();
        return client->stream({.path = "ask/stream", .method = "POST", .maxLineBytes = limit},
                              [&lines](QByteArray line) -> QCoro::Task<void> {
                                  lines.push_back(line);
                                  co_return;
                              });
    };
    std::vector<velto::fakes::StreamChunk> many;
    for (int i = 0; i < 200; ++i) many.push_back({QByteArray(900, 'a') + '\n'});
    service.http().script("POST", service.v1("ask/stream"), HttpResponse::ndjson(many));
    wait(run(1000));
    EXPECT_EQ(lines.size(), 200u);

    service.http().script("POST", service.v1("ask/stream"),
                          HttpResponse::ndjson({{"{\"a\":1}\n"}, {QByteArray(1001, 'b') + '\n'}, {"{\"c\":3}\n"}}));
    EXPECT_EQ(failure<APIError>(run(1000)), unexpected("ask/stream"));
    EXPECT_EQ(lines, (std::vector<QByteArray>{"{\"a\":1}"}));

    service.http().script("POST", service.v1("ask/stream"), HttpResponse::endless("{\"a\":", QByteArray(4096, '1'), 200,
                                                                              "application/x-ndjson"));
    EXPECT_EQ(failure<APIError>(run(64 * 1024)), unexpected("ask/stream"));

    service.http().script("POST", service.v1("ask/stream"), HttpResponse::endless("{\"error\":", QByteArray(4096, ' '), 500));
    EXPECT_EQ(failure<APIError>(run(64 * 1024)), unexpected("ask/stream"));
}
