// Following a note while the service writes it: the preview and its stream (streaming, polling,
// when it ends and how a stop ends it), the progress a meeting's "notes" stage shows, and note
// generation.
#include "ClientFixture.h"

#include "fakes/NoteRoutes.h"
#include "support/FakeClock.h"
#include "api/VeltoClient.h"

using namespace velto;
using namespace velto::store::model;
using namespace velto::api;
using namespace velto::api::testing;
using namespace std::chrono_literals;
using json = nlohmann::json;

namespace {

const json kPreview = {{"overview", "So far"}, {"items", json::array({{{"text", "Venue"}}})}};

class NotePreviewTest : public ClientTest {
protected:
    NotePreviewTest() {
        fakes::installNoteRoutes(service);
        signIn();
    }
    ~NotePreviewTest() override {
        // Nothing may run on into the fixture's teardown.
        stop->cancel();
        if (outcome) {
            EXPECT_TRUE(test::spinUntil([this] { return outcome->finished; }, 5000));
        }
        // A wait that a stop ended leaves its sleep on the clock, to wake and mark a state no one
        // waits on: the clock runs past each, so that none is left suspended when the test ends.
        while (clock.advanceToNextSleeper()) {
        }
    }

    void follow(const QString& meetingId = QStringLiteral("m1")) {
        sleepersBefore = clock.sleeperCount();
        outcome = std::make_shared<test::TaskOutcome<void>>();
        auto task = client->streamNotePreview(
            meetingId,
            [this](std::optional<NotePreview> preview) -> QCoro::Task<void> {
                seen.push_back(std::move(preview));
                if (onSeen) onSeen();
                co_return;
            },
            stop, clock);
        auto running = test::detail::recordOutcome(std::move(task), outcome, {});
    }
    // Spins until the machine waits on the clock again (or has ended).
    bool waiting() {
        return test::spinUntil([this] { return outcome->finished || clock.sleeperCount() > sleepersBefore; }, 5000) &&
               !outcome->finished;
    }
    // Moves the clock on; the wait due wakes (with any stale ones), and the next request goes out.
    void tick(std::chrono::milliseconds by = 1s) {
        clock.advance(by);
        sleepersBefore = clock.sleeperCount();
    }
    bool ended() { return test::spinUntil([this] { return outcome->finished; }, 5000) && !outcome->error; }
    int streams() { return service.http().count("GET", service.v1("meetings/{id}/note/preview/stream")); }
    int polls() { return service.http().count("GET", service.v1("meetings/{id}/note/preview")); }

    test::FakeClock clock;
    std::shared_ptr<RequestCancel> stop = std::make_shared<RequestCancel>();
    std::shared_ptr<test::TaskOutcome<void>> outcome;
    std::vector<std::optional<NotePreview>> seen;
    std::function<void()> onSeen;
    size_t sleepersBefore = 0;
};

TEST_F(NotePreviewTest, WithoutTheStreamItPollsOnceASecondUntilThePreviewIsGone) {
    service.state["note_switches"]["preview_stream_missing"] = true;
    service.state["note_previews"]["m1"] = kPreview;
    follow();
    ASSERT_TRUE(waiting());
    EXPECT_EQ(streams(), 1);
    EXPECT_EQ(polls(), 0);

    clock.advance(999ms);
    test::spinFor(50);
    EXPECT_EQ(polls(), 0);  // not before the second is up
    tick(1ms);
    ASSERT_TRUE(waiting());
    EXPECT_EQ(polls(), 1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (NotePreview{"So far", {{"Venue", std::nullopt}}}));

    service.state["note_previews"]["m1"] = nullptr;  // none yet: handed on as none
    tick();
    ASSERT_TRUE(waiting());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[1]);

    service.state["note_previews"].erase("m1");
    tick();
    EXPECT_TRUE(ended());
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(streams(), 1);  // never streamed again
    EXPECT_EQ(polls(), 3);
}

TEST_F(NotePreviewTest, StreamedPreviewsOnlyAndTheStreamIsOpenedAgainAfterItEnds) {
    service.state["note_preview_streams"]["m1"] = std::vector<json>{
        {{"preview", kPreview}}, {{"note", {{"overview", "x"}}}}, {{"error", "Busy"}}, "not json", "  ", {{"preview", nullptr}}};
    follow();
    ASSERT_TRUE(waiting());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0]->overview, "So far");
    EXPECT_FALSE(seen[1]);
    EXPECT_EQ(polls(), 0);
    const auto request = lastTo("GET", "meetings/{id}/note/preview/stream");
    EXPECT_EQ(request.header("Accept"), QByteArray("application/x-ndjson"));

    tick();
    ASSERT_TRUE(waiting());
    EXPECT_EQ(streams(), 2);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(NotePreviewTest, RefusalsEndAtOnceAndOtherFailuresAreRetried) {
    const std::pair<HttpResponse, bool> answers[] = {
        {HttpResponse::error(403, "forbidden", "No"), true},
        {HttpResponse::error(401, "unauthorized", "No"), true},
        {HttpResponse::error(500, "boom", "Down"), false},
        {HttpResponse::dropped(), false},
    };
    for (const auto& [answer, ends] : answers) {
        service.http().clearRequests();
        service.http().clearScripts();
        service.http().script("GET", service.v1("meetings/{id}/note/preview/stream"), answer, -1);
        follow();
        if (ends) {
            EXPECT_TRUE(ended()) << answer.status;
            EXPECT_EQ(clock.sleeperCount(), sleepersBefore);
        } else {
            ASSERT_TRUE(waiting()) << answer.status;
            const int before = streams();
            tick();
            ASSERT_TRUE(waiting());
            EXPECT_GT(streams(), before);  // the same mode again
            EXPECT_EQ(polls(), 0);
            stop->cancel();
            EXPECT_TRUE(ended());
            stop = std::make_shared<RequestCancel>();
        }
        EXPECT_TRUE(seen.empty());
    }
}

TEST_F(NotePreviewTest, AStopDuringTheWaitEndsItWithinTheWait) {
    service.state["note_previews"]["m1"] = kPreview;
    follow();
    ASSERT_TRUE(waiting());
    const size_t shown = seen.size();
    stop->cancel();
    EXPECT_TRUE(ended());  // the clock never moved
    clock.advance(5s);
    test::spinFor(50);
    EXPECT_EQ(seen.size(), shown);
    EXPECT_EQ(streams(), 1);
}

TEST_F(NotePreviewTest, AStopDuringAStreamAbortsItsReply) {
    const auto line = [](const json& j) { return QByteArray::fromStdString(j.dump()) + "\n"; };
    service.http().script("GET", service.v1("meetings/{id}/note/preview/stream"),
                          HttpResponse::ndjson({{line({{"preview", kPreview}}), 0}, {line({{"preview", nullptr}}), 20000}}));
    follow();
    ASSERT_TRUE(test::spinUntil([this] { return !seen.empty(); }, 5000));
    stop->cancel();
    EXPECT_TRUE(ended());  // long before the stream's next line
    EXPECT_EQ(seen.size(), 1u);

    // A stop while a line is handled: the next line is not handed on.
    stop = std::make_shared<RequestCancel>();
    seen.clear();
    service.state["note_preview_streams"]["m1"] = std::vector<json>{{{"preview", kPreview}}, {{"preview", kPreview}}};
    onSeen = [this] { stop->cancel(); };
    follow();
    EXPECT_TRUE(ended());
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(NotePreviewTest, ACancelledStreamSendsNothing) {
    auto cancel = std::make_shared<RequestCancel>();
    cancel->cancel();
    bool handled = false;
    auto task = client->stream({.path = "meetings/m1/note/preview/stream", .cancel = cancel}, [&](QByteArray) -> QCoro::Task<void> {
        handled = true;
        co_return;
    });
    EXPECT_THROW(wait(std::move(task)), RequestCancelled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(streams(), 0);
}

TEST_F(NotePreviewTest, PreviewReadsNullAsNone) {
    service.state["note_previews"]["m1"] = nullptr;
    EXPECT_FALSE(wait(client->notePreview("m1")));
    service.state["note_previews"]["m1"] = kPreview;
    EXPECT_EQ(wait(client->notePreview("m1"))->items.size(), 1u);
    EXPECT_EQ(failure<APIError>(client->notePreview("m2")).kind(), APIError::Kind::notFound);
    service.http().script("GET", service.v1("meetings/{id}/note/preview"), HttpResponse::data({{"overview", "x"}}));
    EXPECT_EQ(failure<APIError>(client->notePreview("a/b")), VeltoClient::unexpectedResponse("meetings/a%2Fb/note/preview"));
    EXPECT_EQ(failure<APIError>(client->notePreview("..")).kind(), APIError::Kind::notFound);
}

TEST(NoteWriteProgressTest, FollowsTheNotesStage) {
    using S = MeetingStage::Status;
    const auto stage = [](S status, std::optional<QString> outcome = std::nullopt, std::optional<QString> error = std::nullopt) {
        return MeetingStage{"notes", status, std::move(outcome), std::move(error), std::nullopt};
    };
    const std::pair<std::optional<MeetingStage>, NoteWriteProgress> cases[] = {
        {std::nullopt, NoteWriteProgress::writing()},
        {stage(S::pending), NoteWriteProgress::writing()},
        {stage(S::running, QString("draft")), NoteWriteProgress::checkingDraft()},
        {stage(S::running, QString("Draft")), NoteWriteProgress::writing()},
        {stage(S::running), NoteWriteProgress::writing()},
        {stage(S::ready, QString("draft")), NoteWriteProgress::ready()},
        {stage(S::failed, std::nullopt, QString("No transcript")), NoteWriteProgress::failed(QString("No transcript"))},
        {stage(S::failed), NoteWriteProgress::failed(std::nullopt)},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(NoteWriteProgress::fromStage(given ? &*given : nullptr), expected) << int(expected.state);
    EXPECT_NE(NoteWriteProgress::failed(std::nullopt), NoteWriteProgress::failed(QString("x")));

    // The first stage named exactly "notes" of a workspace meeting.
    WorkspaceMeeting meeting;
    meeting.stages = {MeetingStage{"Notes", S::failed}, stage(S::ready), stage(S::failed)};
    EXPECT_EQ(NoteWriteProgress::fromStage(meeting.stage()), NoteWriteProgress::ready());
}

TEST_F(NotePreviewTest, TheFakesScriptedStagesMoveOnAtEachPoll) {
    service.state["workspace_meetings"] = json::parse(R"([{"id": "w1", "user_id": "u", "title": "Sync", "kind": "meeting",
        "started_at": "2025-03-04T09:00:00Z", "has_note": false, "segment_count": 3,
        "stages": [{"stage": "transcript", "status": "ready"}],
        "note_stage_steps": [{"stage": "notes", "status": "pending"}, {"stage": "notes", "status": "running", "outcome": "draft"},
                             {"stage": "notes", "status": "failed", "error": "No transcript"}]}])");
    std::vector<NoteWriteProgress> seen;
    for (int poll = 0; poll < 4; ++poll) seen.push_back(NoteWriteProgress::fromStage(wait(client->workspaceMeeting("w1")).stage()));
    EXPECT_EQ(seen, (std::vector<NoteWriteProgress>{NoteWriteProgress::writing(), NoteWriteProgress::checkingDraft(),
                                                    NoteWriteProgress::failed(QString("No transcript")),
                                                    NoteWriteProgress::failed(QString("No transcript"))}));
    EXPECT_EQ(wait(client->workspaceMeeting("w1")).stages.size(), 2u);
}

TEST_F(NotePreviewTest, GenerationSendsTheTemplateOnlyWhenGiven) {
    const MeetingNote note = wait(client->generateNote("m 1", QString("tpl_1")));
    const auto generate = lastTo("POST", "meetings/{id}/note/generate");
    EXPECT_EQ(generate.target, service.v1("meetings/m%201/note/generate").toUtf8());
    EXPECT_EQ(generate.json(), (json{{"template_id", "tpl_1"}}));
    EXPECT_EQ(note.modelId, "fake-notes-1");
    EXPECT_TRUE(note.suggestedTags.empty() && !note.language);

    wait(client->generateNote("m1", std::nullopt));
    EXPECT_EQ(lastTo("POST", "meetings/{id}/note/generate").json(), json::object());
    service.http().script("POST", service.v1("meetings/{id}/note/generate"), HttpResponse::data({{"overview", "x"}}));
    EXPECT_EQ(failure<APIError>(client->generateNote("m1", std::nullopt)), VeltoClient::unexpectedResponse("meetings/m1/note/generate"));

    wait(client->startNoteGeneration("m1", std::nullopt));
    EXPECT_EQ(lastTo("POST", "meetings/{id}/note/generate/start").json(), json::object());
    // Any successful answer, whatever its body.
    service.http().script("POST", service.v1("meetings/{id}/note/generate/start"), HttpResponse::text(200, "started"));
    wait(client->startNoteGeneration("m1", QString("tpl_2")));
    EXPECT_EQ(lastTo("POST", "meetings/{id}/note/generate/start").json(), (json{{"template_id", "tpl_2"}}));
    service.http().script("POST", service.v1("meetings/{id}/note/generate/start"), HttpResponse::error(409, "busy", "Already writing"));
    EXPECT_EQ(failure<APIError>(client->startNoteGeneration("m1", std::nullopt)), APIError::server(409, "Already writing"));
}

}  // namespace
