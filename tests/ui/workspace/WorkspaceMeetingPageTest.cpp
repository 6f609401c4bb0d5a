// The workspace meeting page's model over the fake service: loading, following note writing on
// fake time, the preview, the notebook and transcript failures, the allowed actions and rename.
#include "ui/workspace/WorkspaceMeetingPageModel.h"

#include "core/Strings.h"
#include "fakes/NoteRoutes.h"
#include "folders/WorkspaceMeetings.h"
#include "platform/network/Connectivity.h"
#include "support/FakeClock.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::workspace;
using fakes::HttpResponse;
using nlohmann::json;

namespace {

json noteStage(const char* status, const char* outcome = nullptr, const char* updatedAt = nullptr) {
    json stage{{"stage", "notes"}, {"status", status}};
    if (outcome) stage["outcome"] = outcome;
    if (updatedAt) stage["updated_at"] = updatedAt;
    return stage;
}

json storedNote(const char* overview) {
    return {{"overview", overview},
            {"model_id", "m"},
            {"generated_at", "2026-12-08T09:20:00Z"},
            {"items", json::array({{{"id", "i1"}, {"kind", "decision"}, {"text", "Ship on Friday."}}})}};
}

class WorkspaceMeetingPageTest : public ::testing::Test, protected test::FakeServiceClient {
protected:
    WorkspaceMeetingPageTest() {
        EXPECT_TRUE(listening());
        signIn();
        me = service.userByEmail(QStringLiteral("ada@example.com"))->id;
        fakes::installNoteRoutes(service);
        service.state["workspace_meetings"] = json::array({meetingJson()});
        meetings.remember({api::WorkspaceMeeting::fromJson(meetingJson())});
        services.client = client;
        services.userId = [this] { return std::optional<QString>(me); };
        services.meetings = &meetings;
        services.connectivity = &connectivity;
        services.clock = &clock;
    }
    ~WorkspaceMeetingPageTest() override { test::spinUntil([] { return false; }, 20); }

    json meetingJson() const {
        return {{"id", "m1"},
                {"user_id", "usr_other"},
                {"owner_name", "Sam Lee"},
                {"title", "Roadmap review"},
                {"kind", "meeting"},
                {"started_at", "2026-12-14T15:00:00Z"},
                {"duration_seconds", 2700},
                {"has_note", false},
                {"segment_count", 2},
                {"actions", {{"rename", {{"available", true}}}}},
                {"segments", json::array({{{"id", "s1"}, {"start_ms", 1000}, {"text", "Hello."}, {"channel", "system"}},
                                          {{"id", "s2"}, {"start_ms", 4000}, {"text", "Hi."}, {"channel", "microphone"}}})}};
    }
    json& stored() { return service.state["workspace_meetings"][0]; }
    void setStage(const json& stage) { stored()["stages"] = json::array({stage}); }

    std::unique_ptr<WorkspaceMeetingPageModel> page() {
        return std::make_unique<WorkspaceMeetingPageModel>(services, QStringLiteral("m1"));
    }
    int count(const char* method, const char* path) { return service.http().count(method, service.v1(QString::fromUtf8(path))); }
    int meetingReads() { return count("GET", "meetings/m1"); }
    int transcriptReads() { return count("GET", "meetings/m1/segments"); }
    // Shows the page and waits until its first load has applied.
    void showLoaded(WorkspaceMeetingPageModel& model) {
        model.show();
        ASSERT_TRUE(test::spinUntil([&] { return model.lines().has_value() || model.problem().has_value(); }, 5000));
    }
    // Waits until the following loop sleeps again after `reads` reads of the meeting.
    bool pollsUntil(int reads) {
        return test::spinUntil([&] { return meetingReads() >= reads; }, 5000) && (test::spinFor(30), meetingReads() == reads);
    }

    QString me;
    test::FakeClock clock;
    platform::network::FakeNetworkPathMonitor* monitor = new platform::network::FakeNetworkPathMonitor;
    platform::network::Connectivity connectivity{std::unique_ptr<platform::network::NetworkPathMonitor>(monitor)};
    folders::WorkspaceMeetings meetings{client};
    WorkspaceMeetingServices services;
};

TEST_F(WorkspaceMeetingPageTest, RunningNotesStageIsPolledEverySecondUntilTheDeadlineThenReloadedOnceAsWriting) {
    setStage(noteStage("running"));
    service.state["note_switches"] = {{"preview_stream_missing", true}};
    auto model = page();
    showLoaded(*model);
    EXPECT_TRUE(model->writingNotes());
    EXPECT_EQ(model->status(), QStringLiteral("writing"));
    const int reads = meetingReads(), transcripts = transcriptReads();

    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(pollsUntil(reads + 1));
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(pollsUntil(reads + 1)) << "no pass before a whole second";
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(pollsUntil(reads + 2));
    clock.advance(std::chrono::seconds(597));
    EXPECT_TRUE(pollsUntil(reads + 3));
    EXPECT_TRUE(model->writingNotes()) << "599 s: still following";
    EXPECT_EQ(transcriptReads(), transcripts);

    clock.advance(std::chrono::seconds(1));
    // The last pass's read, then the reload's (the transcript reads the meeting for its speakers).
    ASSERT_TRUE(test::spinUntil([&] { return transcriptReads() == transcripts + 1 && meetingReads() == reads + 5; }, 5000));
    test::spinFor(30);
    EXPECT_FALSE(model->writingNotes());
    EXPECT_TRUE(model->status().isEmpty());
    // The reload ran as writing: no note and no notebook, yet the notes tab stays.
    EXPECT_EQ(model->selectedTab(), 0);
    const int after = meetingReads();
    clock.advance(std::chrono::seconds(5));
    test::spinFor(50);
    EXPECT_EQ(meetingReads(), after) << "no polling after the end";
    EXPECT_EQ(transcriptReads(), transcripts + 1) << "one reload";
}

TEST_F(WorkspaceMeetingPageTest, DraftSetsCheckingClearsThePreviewAndFetchesTheNoteWhenTheStageChanged) {
    setStage(noteStage("running"));
    auto model = page();
    showLoaded(*model);
    ASSERT_TRUE(model->writingNotes());
    model->applyPreview({QStringLiteral("Writing…"), {}});
    ASSERT_TRUE(model->preview().has_value());

    service.state["notes"]["m1"] = storedNote("Draft one");
    setStage(noteStage("running", "draft", "2026-12-14T16:00:00Z"));
    const int notes = count("GET", "meetings/m1/note");
    int reads = meetingReads();
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::spinUntil([&] { return model->note().has_value(); }, 5000));
    EXPECT_TRUE(model->checkingNotes());
    EXPECT_FALSE(model->preview().has_value());
    EXPECT_EQ(model->note()->overview, QStringLiteral("Draft one"));
    EXPECT_EQ(model->status(), QStringLiteral("checking"));
    EXPECT_EQ(count("GET", "meetings/m1/note"), notes + 1);

    // A preview that arrives while checking is dropped; the same stage fetches no note again.
    model->applyPreview({QStringLiteral("Late"), {}});
    EXPECT_FALSE(model->preview().has_value());
    reads = meetingReads();
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(pollsUntil(reads + 1));
    EXPECT_EQ(count("GET", "meetings/m1/note"), notes + 1);

    service.state["notes"]["m1"] = storedNote("Draft two");
    setStage(noteStage("running", "draft", "2026-12-14T16:00:05Z"));
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::spinUntil([&] { return model->note() && model->note()->overview == QStringLiteral("Draft two"); }, 5000));
    EXPECT_TRUE(model->checkingNotes());
}

TEST_F(WorkspaceMeetingPageTest, ADraftInTheFirstCopyIsCheckedFromTheStartWithoutFetchingTheHeldNoteAgain) {
    service.state["note_switches"] = {{"preview_stream_missing", true}};
    service.state["notes"]["m1"] = storedNote("Draft");
    setStage(noteStage("running", "draft"));
    auto model = page();
    showLoaded(*model);
    EXPECT_TRUE(model->writingNotes());
    EXPECT_TRUE(model->checkingNotes());
    EXPECT_EQ(model->status(), QStringLiteral("checking"));
    const int reads = meetingReads();
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(pollsUntil(reads + 1));
    EXPECT_EQ(count("GET", "meetings/m1/note"), 1) << "no update time then or now: the held note stays";
}

TEST_F(WorkspaceMeetingPageTest, FollowingEndsWhenTheStageGoesAndAtTheDeadlineADraftStaysChecked) {
    service.state["note_switches"] = {{"preview_stream_missing", true}};
    setStage(noteStage("running"));
    auto model = page();
    showLoaded(*model);
    const int transcripts = transcriptReads();
    stored().erase("stages");
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(test::spinUntil([&] { return transcriptReads() == transcripts + 1 && !model->writingNotes(); }, 5000));
    EXPECT_FALSE(model->checkingNotes());
    model->hide();

    setStage(noteStage("running", "draft", "2026-12-14T16:00:00Z"));
    const int notes = count("GET", "meetings/m1/note");
    auto late = page();
    showLoaded(*late);
    // The load's note, then the first pass's draft (none yet), before the loop sleeps.
    ASSERT_TRUE(test::spinUntil([&] { return count("GET", "meetings/m1/note") == notes + 2; }, 5000));
    test::spinFor(30);
    const int reads = meetingReads();
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(pollsUntil(reads + 1));
    clock.advance(std::chrono::seconds(599));
    // Past the deadline the loop ends at its next wake-up. On a loaded machine its pass may still be
    // fetching the draft as the clock moves, and it falls asleep after: time moves to that sleep's end.
    ASSERT_TRUE(test::spinUntil(
        [&] {
            if (late->writingNotes()) clock.advanceToNextSleeper();
            return !late->writingNotes();
        },
        5000));
    EXPECT_TRUE(late->checkingNotes()) << "the last copy still shows the draft";
}

TEST_F(WorkspaceMeetingPageTest, StagesThatDoNotRunAreNotFollowed) {
    for (const char* status : {"pending", "ready", "failed", ""}) {
        SCOPED_TRACE(status);
        if (*status) setStage(noteStage(status));
        else stored().erase("stages");
        auto model = page();
        showLoaded(*model);
        EXPECT_FALSE(model->writingNotes());
        EXPECT_FALSE(model->checkingNotes());
        EXPECT_TRUE(model->status().isEmpty());
        const int reads = meetingReads();
        clock.advance(std::chrono::seconds(3));
        test::spinFor(50);
        EXPECT_EQ(meetingReads(), reads);
        model->hide();
    }
}

TEST_F(WorkspaceMeetingPageTest, FailedFirstFetchStillLoadsAndDoesNotFollow) {
    setStage(noteStage("running"));
    service.http().script("GET", service.v1(QStringLiteral("meetings/m1")),
                          HttpResponse::error(500, QStringLiteral("e"), QStringLiteral("Down")));
    auto model = page();
    showLoaded(*model);
    ASSERT_TRUE(model->lines().has_value());
    EXPECT_EQ(model->lines()->size(), 2u);
    EXPECT_FALSE(model->writingNotes());
    EXPECT_FALSE(model->serverActions().has_value());
    EXPECT_TRUE(model->canRename()) << "the meeting's own actions";
    const int reads = meetingReads();
    clock.advance(std::chrono::seconds(3));
    test::spinFor(50);
    EXPECT_EQ(meetingReads(), reads);
    // Not writing, no note and no notebook: the transcript tab, again after a retry from the notes tab.
    EXPECT_EQ(model->selectedTab(), 1);
    EXPECT_EQ(model->area(), QStringLiteral("transcript"));
    model->setSelectedTab(0);
    test::waitOrThrow(model->load(false));
    EXPECT_EQ(model->selectedTab(), 1);
}

// A page opened at a cited transcript line (a citation's "Open transcript") shows the transcript
// tab at that line's passage though the meeting has notes; a line it does not hold, or a note
// citation, leaves the notes tab and marks nothing.
TEST_F(WorkspaceMeetingPageTest, APageOpenedAtACitedLineShowsItsPassage) {
    stored()["has_note"] = true;
    service.state["notes"]["m1"] = storedNote("We met.");
    struct Case {
        const char* name;
        QString kind, line;
        int tab, passage;
    };
    const std::vector<Case> cases = {
        {"cited line", "transcript", "s2", 1, 1},
        {"unknown line", "transcript", "s9", 1, -1},
        {"note item", "note", "i1", 0, -1},
        {"no place", "", "", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = page();
        model->landOn(c.kind, c.line);
        showLoaded(*model);
        EXPECT_EQ(model->selectedTab(), c.tab);
        EXPECT_EQ(model->landedPassage(), c.passage);
    }
}

TEST_F(WorkspaceMeetingPageTest, NotebookNotFoundIsNoWarningOtherFailuresAre) {
    service.state["notes"]["m1"] = storedNote("Plan");
    {
        auto model = page();
        showLoaded(*model);
        EXPECT_FALSE(model->notebookProblem().has_value());
        EXPECT_EQ(model->blocks().front().kind, WorkspaceNoteBlock::Kind::summary);
    }
    service.http().script("GET", service.v1(QStringLiteral("meetings/m1/notebook")),
                          HttpResponse::error(500, QStringLiteral("e"), QStringLiteral("Notebook store down")));
    auto model = page();
    showLoaded(*model);
    ASSERT_TRUE(model->notebookProblem().has_value());
    const auto blocks = model->blocks();
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(blocks.front().kind, WorkspaceNoteBlock::Kind::notebookWarning);
    EXPECT_TRUE(blocks.front().title.contains(*model->notebookProblem()));
    ASSERT_TRUE(model->note().has_value());
    EXPECT_EQ(model->note()->overview, QStringLiteral("Plan"));
    EXPECT_TRUE(model->lines().has_value());
    EXPECT_FALSE(model->problem().has_value());
}

TEST_F(WorkspaceMeetingPageTest, TranscriptFailuresShowTheProblemAndKeepEarlierContents) {
    struct Case {
        int status;
        const char* key;
    };
    for (const Case c : {Case{404, "mac.workspace.detail.deleted"}, Case{500, "mac.workspace.detail.load_failed"}}) {
        SCOPED_TRACE(c.status);
        auto model = page();
        showLoaded(*model);
        ASSERT_TRUE(model->lines().has_value());
        service.http().script("GET", service.v1(QStringLiteral("meetings/m1/segments")),
                              HttpResponse::error(c.status, QStringLiteral("e"), QStringLiteral("Gone")));
        test::waitOrThrow(model->load(false));
        EXPECT_EQ(model->problemText(), strings::text(c.key));
        EXPECT_EQ(model->area(), QStringLiteral("problem"));
        EXPECT_EQ(model->lines()->size(), 2u) << "kept behind the problem";
        // A retry that succeeds clears it.
        test::waitOrThrow(model->load(false));
        EXPECT_FALSE(model->problem().has_value());
        model->hide();
    }
    // A first load that fails shows the problem, not the progress.
    service.http().script("GET", service.v1(QStringLiteral("meetings/m1/segments")),
                          HttpResponse::error(404, QStringLiteral("e"), QStringLiteral("Gone")));
    auto fresh = page();
    showLoaded(*fresh);
    EXPECT_FALSE(fresh->lines().has_value());
    EXPECT_EQ(fresh->area(), QStringLiteral("problem"));
}

TEST_F(WorkspaceMeetingPageTest, LeavingDuringFollowingStopsTheStreamAndReloadsNothing) {
    setStage(noteStage("running"));
    service.state["note_preview_streams"]["m1"] =
        json::array({{{"preview", {{"overview", "Budget first"}, {"items", json::array()}}}}});
    auto model = page();
    showLoaded(*model);
    ASSERT_TRUE(test::spinUntil([&] { return model->preview().has_value(); }, 5000));
    EXPECT_EQ(model->preview()->overview, QStringLiteral("Budget first"));
    model->hide();
    const int reads = meetingReads(), transcripts = transcriptReads();
    const int streams = count("GET", "meetings/m1/note/preview/stream");
    setStage(noteStage("ready"));
    for (int i = 0; i < 5; ++i) {
        clock.advance(std::chrono::seconds(1));
        test::spinFor(30);
    }
    EXPECT_EQ(meetingReads(), reads);
    EXPECT_EQ(transcriptReads(), transcripts);
    EXPECT_EQ(count("GET", "meetings/m1/note/preview/stream"), streams);
    EXPECT_TRUE(model->writingNotes()) << "the flags stay until the next show";

    // Back on screen: fetched again, the stage is over, so no following.
    showLoaded(*model);
    ASSERT_TRUE(test::spinUntil([&] { return !model->writingNotes(); }, 5000));
}

TEST_F(WorkspaceMeetingPageTest, ThePageThatGoesCancelsItsLoadsUnderWay) {
    // A meeting whose share links the page reads too; its note, notebook, transcript and links are
    // slow to come.
    json shared = meetingJson();
    shared["actions"]["share"] = {{"available", true}};
    service.state["workspace_meetings"] = json::array({shared});
    meetings.remember({api::WorkspaceMeeting::fromJson(shared)});
    const QStringList slow = {QStringLiteral("meetings/m1/note"), QStringLiteral("meetings/m1/notebook"),
                              QStringLiteral("meetings/m1/segments"), QStringLiteral("meetings/m1/share-links")};
    for (const QString& path : slow)
        service.http().script("GET", service.v1(path),
                              [this](const fakes::HttpRequest& request) { return service.http().routeAnswer(request).after(1500); });
    auto model = page();
    model->show();
    ASSERT_TRUE(test::spinUntil(
        [&] { return std::all_of(slow.begin(), slow.end(), [&](const QString& path) { return count("GET", path.toUtf8()) == 1; }); },
        5000));
    model.reset();
    // Each slow answer, when it is due, finds its request gone.
    test::spinFor(2500);
    EXPECT_EQ(service.http().unansweredCount(), int(slow.size()));
}

TEST_F(WorkspaceMeetingPageTest, PreviewsAreKeptOnlyWhileWritingAndOnlyWhenTheyDiffer) {
    auto idle = page();
    idle->applyPreview({QStringLiteral("x"), {}});
    EXPECT_FALSE(idle->preview().has_value()) << "not writing";

    setStage(noteStage("running"));
    service.state["note_switches"] = {{"preview_stream_missing", true}};
    auto model = page();
    showLoaded(*model);
    const api::NotePreview first{QStringLiteral("Budget"), {{QStringLiteral("Cut costs"), QStringLiteral("Plan")}}};
    model->applyPreview(first);
    model->applyPreview(first);
    EXPECT_EQ(model->previewsStored(), 1);
    model->applyPreview({QStringLiteral("Budget"), {{QStringLiteral("Cut costs"), std::nullopt}}});
    EXPECT_EQ(model->previewsStored(), 2);
    // Shown above the note while writing.
    EXPECT_EQ(model->blocks().front().kind, WorkspaceNoteBlock::Kind::preview);
}

TEST_F(WorkspaceMeetingPageTest, AStaleLoadLosesToANewerOne) {
    auto model = page();
    showLoaded(*model);
    // The first reload's transcript answers late with the old lines; a newer load meanwhile
    // reads the changed transcript. The loads' requests travel on different connections, so the
    // newer one starts only once the late answer is the first reload's.
    json old = stored()["segments"];
    service.http().script("GET", service.v1(QStringLiteral("meetings/m1/segments")), HttpResponse::data(old).after(1000));
    const int reads = transcriptReads();
    auto slow = model->load(false);
    ASSERT_TRUE(test::spinUntil([&] { return transcriptReads() == reads + 1; }, 5000));
    stored()["segments"] = json::array({{{"id", "s9"}, {"start_ms", 0}, {"text", "Newer."}, {"channel", "system"}}});
    service.state["notes"]["m1"] = storedNote("Newer note");
    test::waitOrThrow(model->load(false));
    ASSERT_EQ(model->lines()->size(), 1u);
    test::waitOrThrow(std::move(slow));
    ASSERT_EQ(model->lines()->size(), 1u) << "the older answer is dropped";
    EXPECT_EQ(model->lines()->front().text, QStringLiteral("Newer."));
    EXPECT_EQ(model->note()->overview, QStringLiteral("Newer note"));
}

TEST_F(WorkspaceMeetingPageTest, ADraftFetchedWhileARetryRunsLosesToIt) {
    service.state["note_switches"] = {{"preview_stream_missing", true}};
    setStage(noteStage("running", "draft", "2026-12-14T16:00:00Z"));
    // The load finds no note; the following's draft answers late, after a retry read a newer one.
    int notes = 0;
    service.http().script("GET", service.v1(QStringLiteral("meetings/m1/note")), [&notes](const fakes::HttpRequest&) {
        ++notes;
        if (notes == 1) return HttpResponse::error(404, QStringLiteral("not_found"), QStringLiteral("No note"));
        if (notes == 2) return HttpResponse::data(storedNote("Old draft")).after(400);
        return HttpResponse::data(storedNote("Newer note"));
    }, -1);
    auto model = page();
    showLoaded(*model);
    ASSERT_TRUE(test::spinUntil([&] { return notes == 2; }, 5000));
    test::waitOrThrow(model->load(false));
    ASSERT_TRUE(model->note().has_value());
    EXPECT_EQ(model->note()->overview, QStringLiteral("Newer note"));
    test::spinFor(600);
    EXPECT_EQ(model->note()->overview, QStringLiteral("Newer note")) << "the older draft is dropped";
}

TEST_F(WorkspaceMeetingPageTest, TheLatestCopysActionsDecideAndOfflineMakesThemReadOnly) {
    // The service's copy lists no "rename", while the route's meeting allowed it.
    stored()["actions"] = {{"share", {{"available", true}}}, {"ask", {{"available", true}}}};
    auto model = page();
    EXPECT_TRUE(model->canRename());
    showLoaded(*model);
    EXPECT_FALSE(model->canRename());
    EXPECT_TRUE(model->allows(QStringLiteral("share")));

    monitor->update(false);
    ASSERT_TRUE(test::spinUntil([&] { return !connectivity.isOnline(); }, 3000));
    EXPECT_FALSE(model->online());
    EXPECT_FALSE(model->allows(QStringLiteral("share")));
    EXPECT_TRUE(model->allows(QStringLiteral("ask")));
    EXPECT_FALSE(model->allows(QStringLiteral("file"))) << "a missing key is not allowed";
}

TEST_F(WorkspaceMeetingPageTest, HeaderReadsTheMeetingAndRenameStoresTheNewTitle) {
    auto model = page();
    EXPECT_FALSE(model->isOwnMeeting());
    EXPECT_EQ(model->detail(), QStringLiteral("Recorded by Sam Lee"));
    EXPECT_EQ(model->displayedTitle(), QStringLiteral("Roadmap review"));
    EXPECT_EQ(model->kindIcon(), QStringLiteral("waveform"));
    EXPECT_TRUE(model->topics().isEmpty());

    test::waitOrThrow(model->rename(QStringLiteral("Roadmap, take two")));
    EXPECT_EQ(model->displayedTitle(), QStringLiteral("Roadmap, take two"));
    EXPECT_EQ(model->editorName(), QStringLiteral("Roadmap, take two"));
    EXPECT_EQ(meetings.meeting(QStringLiteral("m1"))->title, QStringLiteral("Roadmap, take two"));
    EXPECT_EQ(count("PATCH", "meetings/m1"), 1);

    // A refused rename keeps the title and says why.
    service.http().script("PATCH", service.v1(QStringLiteral("meetings/m1")),
                          HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("Not yours")));
    QString failure;
    QObject::connect(model.get(), &WorkspaceMeetingPageModel::titleSaveFailed, [&](const QString& m) { failure = m; });
    test::waitOrThrow(model->rename(QStringLiteral("Nope")));
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(model->displayedTitle(), QStringLiteral("Roadmap, take two"));
}

TEST_F(WorkspaceMeetingPageTest, UntitledVoiceNoteOfTheUserWithTopics) {
    json voice = meetingJson();
    voice["id"] = "m2";
    voice["user_id"] = me.toStdString();
    voice["kind"] = "quick_thought";
    voice["title"] = "";
    voice["untitled"] = true;
    voice["tags"] = json::array({{{"id", "t1"}, {"name", "Budget"}, {"source", "person"}},
                                 {{"id", "t2"}, {"name", "Hiring"}, {"source", "generated"}}});
    meetings.remember({api::WorkspaceMeeting::fromJson(voice)});
    WorkspaceMeetingPageModel model(services, QStringLiteral("m2"));
    EXPECT_TRUE(model.isOwnMeeting());
    EXPECT_TRUE(model.isVoiceNote());
    EXPECT_EQ(model.kindIcon(), QStringLiteral("sidebar-voicemail-bold"));
    EXPECT_EQ(model.kindLabel(), strings::text("mac.recording.voice_note_title"));
    EXPECT_EQ(model.displayedTitle(), strings::text("mac.recording.voice_note_title"));
    EXPECT_TRUE(model.editorName().isEmpty());
    EXPECT_EQ(model.detail(), strings::text("mac.home.card.recorded_on_another_device"));
    EXPECT_EQ(model.topics(), QStringLiteral("Budget \u00B7 Hiring"));
    EXPECT_EQ(model.topicsAccessibleName(), QStringLiteral("Topics: Budget, Hiring"));

    // Without account state the user's own meeting reads as another member's.
    services.userId = [] { return std::optional<QString>(); };
    WorkspaceMeetingPageModel signedOut(services, QStringLiteral("m2"));
    EXPECT_FALSE(signedOut.isOwnMeeting());
    EXPECT_EQ(signedOut.detail(), QStringLiteral("Recorded by Sam Lee"));
}

}  // namespace
