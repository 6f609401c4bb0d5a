// Workspace meetings (lenient record), pages, transcript, access, tags.
#include "ClientFixture.h"
#include "api/VeltoClient.h"

#include <QElapsedTimer>

using namespace velto;
using namespace velto::store::model;
using namespace velto::api;
using namespace velto::api::testing;
using nlohmann::json;

namespace {

json meeting(const char* id, const char* startedAt) {
    return {{"id", id},       {"user_id", "usr_1"}, {"title", "Weekly"}, {"kind", "meeting"},
            {"started_at", startedAt}, {"has_note", false}, {"segment_count", 3}};
}

WorkspaceMeeting decode(const json& value) { return WorkspaceMeeting::fromJson(value); }

class WorkspaceTest : public ClientTest {
protected:
    WorkspaceTest() { signIn(); }
};

}  // namespace

TEST(WorkspaceMeetingRecord, LenientWhereAllowedStrictWhereNot) {
    json m = meeting("m1", "2025-03-04T09:00:00Z");
    m["access_level"] = "owner";
    m["stages"] = json::array({{{"stage", "notes"}}, {{"status", "ready"}}, {{"stage", "x"}, {"status", "weird"}, {"error", ""}},
                               {{"stage", "notes"}, {"status", "ready"}}});
    m["actions"] = {{"share", {{"available", true}}}, {"ask", "nope"}};
    m["call_app"] = "skype";
    m["series_uid"] = "";
    m["client_id"] = "";
    m["folder_ids"] = json::array();
    m["in_person"] = "yes";
    const auto w = decode(m);
    EXPECT_EQ(w.accessLevel, MeetingAccessLevel::viewer);
    ASSERT_EQ(w.stages.size(), 3u);
    EXPECT_EQ(w.stages[0].status, MeetingStage::Status::running);
    EXPECT_EQ(w.stages[1].stage, "x");
    EXPECT_EQ(w.stages[1].status, MeetingStage::Status::running);
    EXPECT_EQ(w.stages[1].error, std::nullopt);
    ASSERT_TRUE(w.stage());
    EXPECT_EQ(w.stage(), &w.stages[0]);
    EXPECT_EQ(w.actions.size(), 1u);
    EXPECT_TRUE(w.actions.at("share").available);
    EXPECT_EQ(w.callApp, CallApp::other);
    EXPECT_EQ(w.seriesUid, std::nullopt);
    EXPECT_EQ(w.clientId, std::nullopt);
    EXPECT_EQ(w.folderIds, std::vector<QString>{});
    EXPECT_FALSE(w.inPerson);
    EXPECT_TRUE(w.tags.empty());

    m["actions"] = json::array({1});
    m["access_level"] = 3;
    m["call_app"] = nullptr;
    m["stages"] = "none";
    const auto w2 = decode(m);
    EXPECT_TRUE(w2.actions.empty());
    EXPECT_EQ(w2.accessLevel, std::nullopt);
    EXPECT_EQ(w2.callApp, std::nullopt);
    EXPECT_TRUE(w2.stages.empty());
    EXPECT_EQ(decode(meeting("m", "2025-03-04T09:00:00Z")).folderIds, std::nullopt);

    for (const char* key : {"id", "user_id", "title", "kind", "started_at", "has_note", "segment_count"}) {
        json broken = meeting("m", "2025-03-04T09:00:00Z");
        broken.erase(key);
        EXPECT_THROW(decode(broken), std::exception) << key;
    }
    json badDuration = meeting("m", "2025-03-04T09:00:00Z");
    badDuration["duration_seconds"] = "60";
    EXPECT_THROW(decode(badDuration), std::exception);
    json badTag = meeting("m", "2025-03-04T09:00:00Z");
    badTag["tags"] = json::array({{{"id", "t"}, {"name", "n"}, {"source", "robot"}}});
    EXPECT_THROW(decode(badTag), std::exception);

    // Encoded and read back, equal.
    json full = meeting("m", "2025-03-04T09:00:00.250Z");
    full["tags"] = json::array({{{"id", "t"}, {"name", "n"}, {"source", "person"}}});
    full["stages"] = json::array({{{"stage", "notes"}, {"status", "running"}, {"outcome", "draft"}}});
    full["call_app"] = "zoom_app";
    const auto original = decode(full);
    EXPECT_TRUE(original.stage()->isWritingDraft());
    EXPECT_EQ(decode(json::parse(original.toJson().dump())), original);
    EXPECT_NE(original.withFolderIds(std::vector<QString>{"f"}), original);
    EXPECT_EQ(original.withFolderIds(std::vector<QString>{"f"}).withFolderIds(std::nullopt), original);
}

TEST(WorkspaceMeetingRecord, MergeListsEachMeetingOnceLatestFirst) {
    struct Local {
        std::optional<QString> remote;
        QDateTime start;
    };
    const QDateTime t1 = QDateTime(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
    const auto remote = std::vector<WorkspaceMeeting>{decode(meeting("r1", "2025-01-01T09:00:00Z")),
                                                      decode(meeting("r2", "2025-01-02T09:00:00Z"))};
    const std::vector<Local> locals{{QStringLiteral("r2"), t1.addDays(1)}, {std::nullopt, t1}};
    const auto merged = mergeWorkspaceMeetings(locals, remote, [](const Local& l) { return l.remote; },
                                               [](const Local& l) { return l.start; });
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_TRUE(merged[0].local && merged[0].local->remote == "r2");
    EXPECT_TRUE(merged[1].local && !merged[1].local->remote);  // same time as r1: local first
    EXPECT_TRUE(merged[2].workspace && merged[2].workspace->id == "r1");
}

TEST_F(WorkspaceTest, PagesWithAnEscapedCursor) {
    service.state["workspace_meetings"] = json::array({meeting("m2", "2025-03-14T10:00:00Z"), meeting("m1", "2025-03-14T09:00:00Z")});
    const auto first = wait(client->workspaceMeetingPage(50, std::nullopt));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(last().target, "/v1/meetings?limit=50");
    const QDateTime cursor(QDate(2025, 3, 14), QTime(9, 26, 53, 589), Qt::UTC);
    const auto older = wait(client->workspaceMeetingPage(50, cursor));
    // Qt writes the escaped unreserved characters plainly on the wire (equivalent URLs): compare decoded.
    EXPECT_TRUE(last().target.startsWith("/v1/meetings?limit=50&before=2025")) << last().target.constData();
    EXPECT_TRUE(last().target.contains("%3A26%3A53"));
    EXPECT_EQ(last().query("before"), "2025-03-14T09:26:53.589Z");
    EXPECT_EQ(VeltoClient::queryValue("2025-03-14T09:26:53.589Z"), "2025%2D03%2D14T09%3A26%3A53%2E589Z");
    ASSERT_EQ(older.size(), 1u);
    EXPECT_EQ(older[0].id, "m1");

    json broken = meeting("m3", "2025-03-14T11:00:00Z");
    broken.erase("started_at");
    service.state["workspace_meetings"].push_back(broken);
    EXPECT_EQ(failure<APIError>(client->workspaceMeetingPage(50, std::nullopt)), VeltoClient::unexpectedResponse("meetings?limit=50"));
}

TEST_F(WorkspaceTest, TranscriptNamesLinesBySpeaker) {
    json m = meeting("m1", "2025-03-14T09:00:00Z");
    m["speakers"] = json::array({{{"id", "a"}, {"label", "Speaker 1"}, {"person_name", "Ana"}}, {{"id", "b"}, {"label", "Bo"}}});
    m["segments"] = json::array({
        {{"id", "g1"}, {"start_ms", 1500}, {"text", "Hi"}, {"channel", "microphone"}, {"speaker_id", "a"}},
        {{"id", "g2"}, {"start_ms", 0}, {"text", "Yo"}, {"channel", "room"}, {"speaker_id", "b"}},
        {{"id", "g3"}, {"start_ms", 10}, {"text", "?"}, {"channel", ""}, {"speaker_id", "zz"}},
        {{"id", "g4"}, {"start_ms", 20}, {"text", "!"}, {"channel", "system"}},
    });
    service.state["workspace_meetings"] = json::array({m});
    const auto lines = wait(client->workspaceTranscript("m1"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (WorkspaceTranscriptLine{"g1", 1.5, "Hi", "Ana", AudioChannel::microphone}));
    EXPECT_EQ(lines[1].speaker, "Bo");
    EXPECT_EQ(lines[1].channel, AudioChannel::room);
    EXPECT_EQ(lines[2].speaker, std::nullopt);
    EXPECT_EQ(lines[2].channel, AudioChannel::system);
    EXPECT_EQ(lines[3].speaker, std::nullopt);

    service.http().script("GET", service.v1("meetings/{id}"), HttpResponse::data(meeting("m1", "2025-03-14T09:00:00Z")));
    EXPECT_EQ(failure<APIError>(client->workspaceTranscript("m1")), VeltoClient::unexpectedResponse("meetings/m1"));
}

TEST_F(WorkspaceTest, AFailedSpeakersRequestCancelsTheSegmentsRequest) {
    service.state["workspace_meetings"] = json::array({meeting("m1", "2025-03-14T09:00:00Z")});
    service.http().script("GET", service.v1("meetings/{id}/segments"),
                          [&](const HttpRequest& request) { return service.http().routeAnswer(request).after(30000); });
    service.http().script("GET", service.v1("meetings/{id}"), HttpResponse::error(500, "boom", "Broken"));
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(failure<APIError>(client->workspaceTranscript("m1")).status(), 500);
    // It returns with the speakers' failure instead of waiting out the slow segments answer.
    EXPECT_LT(elapsed.elapsed(), 15000);
}

TEST_F(WorkspaceTest, AccessSummaryDefaultsAndOneMeeting) {
    json m = meeting("m1", "2025-03-14T09:00:00Z");
    m["access"] = {{"summary", "Your team"}, {"recorder_name", ""}, {"folders", json::array({{{"folder_id", "f1"}, {"name", "Sales"}}})}};
    service.state["workspace_meetings"] = json::array({m});
    const auto access = wait(client->meetingAccess("m1"));
    EXPECT_EQ(access.summary, "Your team");
    EXPECT_EQ(access.peopleCount, 0);
    EXPECT_EQ(access.otherFolders, 0);
    EXPECT_EQ(access.shareLinks, 0);
    EXPECT_EQ(access.recorderName, std::nullopt);
    ASSERT_EQ(access.folders.size(), 1u);
    EXPECT_EQ(access.folders[0].visibility, FolderVisibility::isPrivate);
    EXPECT_EQ(wait(client->workspaceMeeting("m1")).id, "m1");
    EXPECT_EQ(failure<APIError>(client->workspaceMeeting("nope")), APIError::notFound());
}

TEST_F(WorkspaceTest, TagsReadAndChange) {
    service.state["workspace_meetings"] = json::array({meeting("m1", "2025-03-14T09:00:00Z")});
    service.state["tags"] = json::array({{{"id", "t1"}, {"name", "Budget"}, {"meeting_count", 0}}, {{"id", "t2"}, {"name", "Q3"}}});
    const auto all = wait(client->tags());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].meetingCount, 0);
    EXPECT_EQ(all[1].meetingCount, std::nullopt);

    EXPECT_TRUE(wait(client->meetingTags("m1")).empty());
    const auto added = wait(client->addTag("m1", "Budget"));
    EXPECT_EQ(lastTo("POST", "meetings/{id}/tags").body, R"({"name":"Budget"})");
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].source, MeetingTag::Source::person);
    EXPECT_EQ(added[0].toJson().dump(), R"({"id":")" + added[0].id.toStdString() + R"(","name":"Budget","source":"person"})");
    EXPECT_TRUE(wait(client->removeTag("m1", added[0].id)).empty());
    EXPECT_EQ(wait(client->generateTags("m1")).at(0).source, MeetingTag::Source::generated);
    EXPECT_EQ(wait(client->tagStatus("m1")).status, "ready");
    EXPECT_EQ(wait(client->meetingsWithTag(added[0].id)).size(), 0u);
    EXPECT_EQ(last().target, "/v1/meetings?tag_id=" + added[0].id.toUtf8());
    service.http().script("GET", service.v1("meetings/{id}/tags/status"), HttpResponse::data({{"error", "x"}}));
    EXPECT_THROW(wait(client->tagStatus("m1")), APIError);
}
