#include "uploads/LiveTranscriptUploader.h"

#include "api/APIError.h"
#include "support/FakeClock.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace std::chrono_literals;
using velto::store::model::AudioChannel;
using velto::api::APIError;
using velto::test::FakeClock;
using velto::uploads::LiveLine;
using velto::uploads::LiveSegmentsSender;
using velto::uploads::LiveTranscriptUploader;

namespace {

// Each request takes `latency` of fake time and then answers with the scripted error, if any.
class FakeSender final : public LiveSegmentsSender {
public:
    struct Call {
        QString meetingId;
        std::vector<LiveLine> lines;
        std::vector<QString> removed;
    };
    explicit FakeSender(FakeClock& clock) : clock_(clock) {}

    QCoro::Task<void> appendLiveSegments(QString meetingId, std::vector<LiveLine> lines,
                                         std::vector<QString> removed) override {
        const auto index = calls.size();
        calls.push_back({meetingId, lines, removed});
        auto wait = clock_.sleep(latency);
        co_await wait;
        if (auto it = failures.find(index); it != failures.end()) throw it->second;
    }

    std::vector<Call> calls;
    std::map<std::size_t, APIError> failures;
    std::chrono::milliseconds latency{100};

private:
    FakeClock& clock_;
};

LiveLine line(int n, double start = 0) {
    return {QStringLiteral("LINE-%1").arg(n), LiveLine::milliseconds(start), LiveLine::milliseconds(start + 1),
            QStringLiteral("text %1").arg(n), velto::store::model::AudioChannel::microphone, std::nullopt};
}

std::vector<QString> ids(const std::vector<LiveLine>& lines) {
    std::vector<QString> out;
    for (const auto& l : lines) out.push_back(l.clientId);
    return out;
}

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

class LiveUploaderTest : public ::testing::Test {
protected:
    FakeClock clock;
    std::shared_ptr<FakeSender> sender = std::make_shared<FakeSender>(clock);
    LiveTranscriptUploader uploader{sender, QStringLiteral("remote-1"), clock};

    // One pump tick: 5 s of sleep, then the request's latency.
    void tick() {
        clock.advance(5s);
        settle();
        clock.advance(sender->latency);
        settle();
    }
};

TEST_F(LiveUploaderTest, PumpSendsQueuedLinesEveryFiveSecondsAndNothingWhenEmpty) {
    clock.advance(4900ms);
    uploader.append(line(1));
    uploader.append(line(2));
    EXPECT_TRUE(sender->calls.empty());
    clock.advance(100ms);
    settle();
    ASSERT_EQ(sender->calls.size(), 1u);
    EXPECT_EQ(sender->calls[0].meetingId, QStringLiteral("remote-1"));
    EXPECT_EQ(ids(sender->calls[0].lines), (std::vector<QString>{"LINE-1", "LINE-2"}));
    EXPECT_TRUE(uploader.pending().empty());
    clock.advance(sender->latency);
    settle();
    tick();
    tick();
    EXPECT_EQ(sender->calls.size(), 1u) << "an empty queue sends nothing";
}

TEST_F(LiveUploaderTest, WithdrawalsOfQueuedAndSentLines) {
    uploader.append(line(1));
    uploader.remove(QStringLiteral("LINE-1"));
    uploader.append(line(2));
    tick();
    ASSERT_EQ(sender->calls.size(), 1u);
    EXPECT_EQ(ids(sender->calls[0].lines), (std::vector<QString>{"LINE-2"}));
    EXPECT_TRUE(sender->calls[0].removed.empty()) << "a line never sent needs no withdrawal";

    uploader.remove(QStringLiteral("LINE-2"));
    tick();
    ASSERT_EQ(sender->calls.size(), 2u);
    EXPECT_TRUE(sender->calls[1].lines.empty());
    EXPECT_EQ(sender->calls[1].removed, (std::vector<QString>{"LINE-2"}));
}

TEST_F(LiveUploaderTest, PassingFailuresKeepEverythingInOrderUntilASuccess) {
    sender->failures.emplace(0, APIError::network(QStringLiteral("down")));
    sender->failures.emplace(1, APIError::server(503));
    uploader.append(line(1));
    clock.advance(5s);
    settle();
    // Withdrawn while its request is in flight: when that request fails, the line and its
    // withdrawal both travel again.
    uploader.remove(QStringLiteral("LINE-1"));
    clock.advance(sender->latency);
    settle();
    EXPECT_FALSE(uploader.failure()->isEmpty());
    uploader.append(line(2));
    tick();
    uploader.append(line(3));
    tick();
    ASSERT_EQ(sender->calls.size(), 3u);
    EXPECT_EQ(ids(sender->calls[2].lines), (std::vector<QString>{"LINE-1", "LINE-2", "LINE-3"}));
    EXPECT_EQ(sender->calls[2].removed, (std::vector<QString>{"LINE-1"}));
    EXPECT_FALSE(uploader.failure().has_value());
    EXPECT_FALSE(uploader.hasStopped());
}

TEST_F(LiveUploaderTest, FinalRefusalsStopTheUploader) {
    for (const auto& refusal : {APIError::notFound(), APIError::server(413), APIError::server(422),
                                APIError::forbidden(), APIError::server(400)}) {
        FakeClock localClock;
        auto localSender = std::make_shared<FakeSender>(localClock);
        localSender->failures.emplace(0, refusal);
        LiveTranscriptUploader local(localSender, QStringLiteral("remote-1"), localClock);
        local.append(line(1));
        localClock.advance(5s);
        settle();
        localClock.advance(localSender->latency);
        settle();
        EXPECT_TRUE(local.hasStopped()) << refusal.what();
        EXPECT_TRUE(local.failure().has_value());
        local.append(line(2));
        for (int i = 0; i < 3; ++i) {
            localClock.advance(5s);
            settle();
        }
        auto flushing = local.flush();
        QCoro::waitFor(flushing);
        EXPECT_EQ(localSender->calls.size(), 1u) << "no retry of a refused batch: " << refusal.what();
        EXPECT_EQ(local.pending().size(), 2u);
    }
}

TEST_F(LiveUploaderTest, BatchesAreCapped) {
    const int total = int(LiveTranscriptUploader::maxLinesPerBatch) * 2 + 7;
    for (int i = 0; i < total; ++i) uploader.append(line(i));
    tick();
    tick();
    tick();
    ASSERT_EQ(sender->calls.size(), 3u);
    EXPECT_EQ(sender->calls[0].lines.size(), LiveTranscriptUploader::maxLinesPerBatch);
    EXPECT_EQ(sender->calls[1].lines.size(), LiveTranscriptUploader::maxLinesPerBatch);
    EXPECT_EQ(sender->calls[2].lines.size(), 7u);
    EXPECT_EQ(sender->calls[1].lines.front().clientId, QStringLiteral("LINE-%1").arg(LiveTranscriptUploader::maxLinesPerBatch));
}

TEST_F(LiveUploaderTest, FlushDuringARequestWaitsThenSendsTheRest) {
    uploader.append(line(1));
    clock.advance(5s);
    settle();
    ASSERT_TRUE(uploader.isPushing());
    uploader.append(line(2));
    bool flushed = false;
    // The coroutine lambda must outlive its task: its captures live in the lambda object.
    auto flushAndMark = [&]() -> QCoro::Task<void> {
        auto task = uploader.flush();
        co_await task;
        flushed = true;
    };
    auto flushing = flushAndMark();
    settle();
    EXPECT_FALSE(flushed);
    clock.advance(sender->latency);
    settle();
    ASSERT_EQ(sender->calls.size(), 2u);
    EXPECT_EQ(ids(sender->calls[1].lines), (std::vector<QString>{"LINE-2"}));
    clock.advance(sender->latency);
    settle();
    EXPECT_TRUE(flushed);
}

TEST_F(LiveUploaderTest, FinishRightAwaySendsEverythingAndStopsThePump) {
    uploader.append(line(1));
    auto finishing = uploader.finish();
    settle();
    ASSERT_EQ(sender->calls.size(), 1u);
    clock.advance(sender->latency);
    settle();
    uploader.append(line(2));
    tick();
    tick();
    EXPECT_EQ(sender->calls.size(), 1u) << "the pump ended with finish";
}

TEST_F(LiveUploaderTest, CancelDropsAFailingBatchAndSendsNothingMore) {
    sender->failures.emplace(0, APIError::network(QStringLiteral("down")));
    uploader.append(line(1));
    clock.advance(5s);
    settle();
    uploader.cancel();
    clock.advance(sender->latency);
    settle();
    EXPECT_TRUE(uploader.pending().empty());
    uploader.append(line(2));
    tick();
    auto flushing = uploader.flush();
    QCoro::waitFor(flushing);
    EXPECT_EQ(sender->calls.size(), 1u);
}

TEST(LiveLineTest, MillisecondsRoundHalvesAwayFromZero) {
    EXPECT_EQ(LiveLine::milliseconds(1.0625), 1063);
    EXPECT_EQ(LiveLine::milliseconds(1.0624), 1062);
    EXPECT_EQ(LiveLine::milliseconds(0), 0);
    EXPECT_EQ(LiveLine::milliseconds(std::nan("")), 0);
}

// ---- The wire form, against the fake service

TEST(VeltoLiveSegmentsTest, PostsTheServiceBodyAndStopsOnARefusal) {
    velto::test::FakeServiceClient remote(QStringLiteral("key"));
    ASSERT_TRUE(remote.listening());
    remote.signIn();
    auto& service = remote.service;
    int answered = 0;
    service.authed("POST", QStringLiteral("meetings/{id}/segments/live"),
                   [&](const velto::fakes::HttpRequest&, const QString&) {
                       ++answered;
                       return answered == 1 ? velto::fakes::HttpResponse::empty(204)
                                            : velto::fakes::HttpResponse::error(413, "too_large", "Too large");
                   });

    FakeClock clock;
    LiveTranscriptUploader uploader(std::make_shared<velto::uploads::VeltoLiveSegments>(*remote.client), QStringLiteral("m/1"),
                                    clock);
    uploader.append({QStringLiteral("AAAA"), LiveLine::milliseconds(1.0625), LiveLine::milliseconds(0.5),
                     QStringLiteral("Hello"), velto::store::model::AudioChannel::system, QStringLiteral("en")});
    uploader.append({QStringLiteral("BBBB"), 2000, 2500, QStringLiteral("Gone"), velto::store::model::AudioChannel::room, std::nullopt});
    uploader.remove(QStringLiteral("BBBB"));
    velto::test::settle(uploader.flush(), 10000);

    auto requests = service.http().requests("POST", service.v1(QStringLiteral("meetings/{id}/segments/live")));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].rawPath, service.v1(QStringLiteral("meetings/m%2F1/segments/live")).toUtf8());
    EXPECT_EQ(requests[0].json(), nlohmann::json::parse(R"({"segments":[{"text":"Hello","channel":"system",
        "language":"en","client_id":"AAAA","start_ms":1063,"end_ms":1063}]})"));

    uploader.remove(QStringLiteral("AAAA"));
    velto::test::settle(uploader.flush(), 10000);
    requests = service.http().requests("POST", service.v1(QStringLiteral("meetings/{id}/segments/live")));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].json(), nlohmann::json::parse(R"({"segments":[],"removed_client_ids":["AAAA"]})"));
    EXPECT_TRUE(uploader.hasStopped()) << "413 is final";
    velto::test::settle(uploader.flush(), 10000);
    EXPECT_EQ(service.http().count("POST", service.v1(QStringLiteral("meetings/{id}/segments/live"))), 2);
}

TEST(VeltoLiveSegmentsTest, FinishAndFlushSendALongMeetingsWholeTailInPages) {
    velto::test::FakeServiceClient remote(QStringLiteral("key"));
    ASSERT_TRUE(remote.listening());
    remote.signIn();
    auto& service = remote.service;
    std::vector<QString> received;
    std::vector<std::size_t> pages;
    service.authed("POST", QStringLiteral("meetings/{id}/segments/live"),
                   [&](const velto::fakes::HttpRequest& request, const QString&) {
                       const auto body = request.json();
                       pages.push_back(body["segments"].size());
                       for (const auto& segment : body["segments"])
                           received.push_back(QString::fromStdString(segment["client_id"].get<std::string>()));
                       return velto::fakes::HttpResponse::empty(204);
                   });
    const auto sent = [](int from, int to) {
        std::vector<QString> out;
        for (int i = from; i < to; ++i) out.push_back(QStringLiteral("LINE-%1").arg(i));
        return out;
    };

    FakeClock clock;
    LiveTranscriptUploader uploader(std::make_shared<velto::uploads::VeltoLiveSegments>(*remote.client),
                                    QStringLiteral("m-1"), clock);
    for (int i = 0; i < 1200; ++i) uploader.append(line(i, i));
    velto::test::settle(uploader.flush(), 20000);
    EXPECT_EQ(received, sent(0, 1200)) << "flush sends everything pending";
    EXPECT_TRUE(uploader.pending().empty());
    for (const auto size : pages) EXPECT_LE(size, LiveTranscriptUploader::maxLinesPerBatch);

    for (int i = 1200; i < 2400; ++i) uploader.append(line(i, i));
    velto::test::settle(uploader.finish(), 20000);
    EXPECT_EQ(received, sent(0, 2400)) << "and so does finish, in order";
    EXPECT_EQ(pages, (std::vector<std::size_t>{500, 500, 200, 500, 500, 200}));
}

}  // namespace
