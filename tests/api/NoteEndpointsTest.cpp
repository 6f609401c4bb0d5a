// A meeting's stored note (strict decoding, evidence by client id, not found as no note) and the
// save of its notebook (body, time-out, strict answer).
#include "ClientFixture.h"

#include "core/Dates.h"
#include "core/Strings.h"
#include "fakes/NoteRoutes.h"
#include "api/VeltoClient.h"

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::api;
using namespace velto::api::testing;
using json = nlohmann::json;

namespace {

class NoteTest : public ClientTest {
protected:
    NoteTest() {
        fakes::installNoteRoutes(service);
        signIn();
    }

    static json storedNote() {
        return json::parse(R"({
          "generated_title": "Budget review",
          "overview": "We agreed the budget.",
          "follow_up_message": "Thanks all",
          "model_id": "gpt-x",
          "generated_at": "2025-03-04T10:00:00.250Z",
          "reviewed_at": "2025-03-04T11:00:00Z",
          "edited_at": null,
          "unknown_member": 1,
          "template": {"id": "t1", "name": "General", "icon": "doc", "color": "#112233", "slug": "general", "deleted": false},
          "items": [
            {"id": "i1", "kind": "action_item", "text": "Send the sheet", "owner_name": "Ada",
             "due_at": "2025-03-07T00:00:00Z", "completed_at": "2025-03-05T08:30:00.5+01:00", "section": "Next steps",
             "evidence": [{"segment_id": "seg-1", "client_id": "AAAA-1"}, {"segment_id": "seg-2"}, {"segment_id": "seg-3", "client_id": null}]},
            {"id": "i2", "kind": "decision", "text": "Keep the plan"},
            {"id": "i3", "kind": "moment", "text": "Demo", "evidence": null}
          ]
        })");
    }
    void answerNote(const json& data, int status = 200) {
        service.http().script("GET", service.v1("meetings/{id}/note"), HttpResponse::json(status, {{"data", data}}));
    }
};

QDateTime utc(const char* iso) { return *dates::parseInternetDateTime(iso); }

TEST_F(NoteTest, StoredNoteBecomesAMeetingNote) {
    service.state["notes"]["m 1"] = storedNote();
    const MeetingNote note = wait(client->meetingNote("m 1"));
    EXPECT_EQ(lastTo("GET", "meetings/{id}/note").target, service.v1("meetings/m%201/note").toUtf8());

    EXPECT_EQ(note.overview, "We agreed the budget.");
    EXPECT_EQ(note.followUpMessage, "Thanks all");
    EXPECT_EQ(note.modelId, "gpt-x");
    EXPECT_EQ(note.generatedAt, utc("2025-03-04T10:00:00.250Z"));
    EXPECT_EQ(note.reviewedAt, utc("2025-03-04T11:00:00Z"));
    EXPECT_FALSE(note.editedAt);
    EXPECT_EQ(note.generatedTitle, "Budget review");
    ASSERT_TRUE(note.templateSummary);
    EXPECT_EQ(*note.templateSummary, (NoteTemplateSummary{"t1", "General", "doc", "#112233", QString("general"), false}));
    // Fields the stored note does not carry.
    EXPECT_TRUE(note.suggestedTags.empty());
    EXPECT_FALSE(note.tagsStatus);
    EXPECT_FALSE(note.tagsError);
    EXPECT_FALSE(note.language);

    ASSERT_EQ(note.items.size(), 3u);
    const auto& first = note.items[0];
    EXPECT_EQ(first.id, "i1");
    EXPECT_EQ(first.kind, MeetingNote::Kind::actionItem);
    EXPECT_EQ(first.text, "Send the sheet");
    EXPECT_EQ(first.ownerName, "Ada");
    EXPECT_EQ(first.dueAt, utc("2025-03-07T00:00:00Z"));
    EXPECT_EQ(first.completedAt, utc("2025-03-05T07:30:00.500Z"));
    EXPECT_EQ(first.section, "Next steps");
    // The line's local id where the service knows it, else the service's segment id, in order.
    EXPECT_EQ(first.evidenceIds, (std::vector<QString>{"AAAA-1", "seg-2", "seg-3"}));
    EXPECT_EQ(note.items[1].kind, MeetingNote::Kind::decision);
    EXPECT_TRUE(note.items[1].evidenceIds.empty());
    EXPECT_FALSE(note.items[1].ownerName || note.items[1].dueAt || note.items[1].completedAt || note.items[1].section);
    EXPECT_TRUE(note.items[2].evidenceIds.empty());

    // Without a template, and without the optional members at all.
    json bare = storedNote();
    for (const char* key : {"generated_title", "follow_up_message", "reviewed_at", "template"}) bare.erase(key);
    answerNote(bare);
    const MeetingNote plain = wait(client->meetingNote("m2"));
    EXPECT_FALSE(plain.templateSummary || plain.generatedTitle || plain.followUpMessage || plain.reviewedAt);
}

TEST_F(NoteTest, AnyBadMemberFailsTheWholeNote) {
    const std::vector<std::pair<const char*, std::function<void(json&)>>> cases = {
        {"overview missing", [](json& n) { n.erase("overview"); }},
        {"overview null", [](json& n) { n["overview"] = nullptr; }},
        {"model_id a number", [](json& n) { n["model_id"] = 3; }},
        {"items missing", [](json& n) { n.erase("items"); }},
        {"generated_at a date only", [](json& n) { n["generated_at"] = "2025-03-04"; }},
        {"reviewed_at not a date", [](json& n) { n["reviewed_at"] = "yesterday"; }},
        {"optional title of another type", [](json& n) { n["generated_title"] = 5; }},
        {"unknown item kind", [](json& n) { n["items"][1]["kind"] = "todo"; }},
        {"item without text", [](json& n) { n["items"][1].erase("text"); }},
        {"evidence without segment id", [](json& n) { n["items"][0]["evidence"][1].erase("segment_id"); }},
        {"evidence not a list", [](json& n) { n["items"][0]["evidence"] = "seg-1"; }},
        {"template without deleted", [](json& n) { n["template"].erase("deleted"); }},
        {"template slug a number", [](json& n) { n["template"]["slug"] = 1; }},
        {"note is null", [](json& n) { n = nullptr; }},
    };
    for (const auto& [name, spoil] : cases) {
        json note = storedNote();
        spoil(note);
        answerNote(note);
        EXPECT_EQ(failure<APIError>(client->meetingNote("m1")), VeltoClient::unexpectedResponse("meetings/m1/note")) << name;
    }
    service.http().script("GET", service.v1("meetings/{id}/note"), HttpResponse::text(200, "not json"));
    EXPECT_EQ(failure<APIError>(client->meetingNote("m1")), VeltoClient::unexpectedResponse("meetings/m1/note"));
}

TEST_F(NoteTest, OnlyNotFoundMeansNoNote) {
    EXPECT_EQ(failure<APIError>(client->meetingNote("none")), APIError::notFound());
    EXPECT_FALSE(wait(client->meetingNoteIfPresent("none")));

    service.state["notes"]["m1"] = storedNote();
    const auto present = wait(client->meetingNoteIfPresent("m1"));
    ASSERT_TRUE(present);
    EXPECT_EQ(present->overview, "We agreed the budget.");

    service.http().script("GET", service.v1("meetings/{id}/note"), HttpResponse::error(500, "boom", "Broken"));
    EXPECT_EQ(failure<APIError>(client->meetingNoteIfPresent("m1")).kind(), APIError::Kind::server);
    service.http().script("GET", service.v1("meetings/{id}/note"), HttpResponse::error(403, "forbidden", "No"));
    EXPECT_EQ(failure<APIError>(client->meetingNoteIfPresent("m1")).kind(), APIError::Kind::forbidden);
    answerNote(nullptr);
    EXPECT_EQ(failure<APIError>(client->meetingNoteIfPresent("m1")), VeltoClient::unexpectedResponse("meetings/m1/note"));
}

TEST_F(NoteTest, NotebookSaveSendsTextAndRevisionAsGiven) {
    const SendRequest request = VeltoClient::saveMeetingNotebookRequest("r/1", "x", 7);
    EXPECT_EQ(request.path, "meetings/r%2F1/notebook");
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.timeout, 15.0);
    EXPECT_TRUE(request.authorized && request.allowRefresh);

    const MeetingNotebook first = wait(client->saveMeetingNotebook("r1", "Agenda\n- budget ", 0));
    EXPECT_EQ(first, (MeetingNotebook{"Agenda\n- budget ", 1}));
    const auto put = lastTo("PUT", "meetings/{id}/notebook");
    EXPECT_EQ(put.json(), json::parse(R"({"text": "Agenda\n- budget ", "revision": 0})"));
    EXPECT_EQ(put.header("Content-Type"), QByteArray("application/json"));

    // The client adds nothing to the revision; a stale one is the service's affair (here 409).
    EXPECT_EQ(wait(client->saveMeetingNotebook("r1", "Second", 1)), (MeetingNotebook{"Second", 2}));
    EXPECT_EQ(lastTo("PUT", "meetings/{id}/notebook").json()["revision"], 1);
    const APIError stale = failure<APIError>(client->saveMeetingNotebook("r1", "Third", 1));
    EXPECT_EQ(stale.kind(), APIError::Kind::server);
    EXPECT_EQ(stale.status(), 409);
}

TEST_F(NoteTest, NotebookAnswerMustHoldTextAndIntegerRevision) {
    const json answers[] = {json{{"text", "a"}}, json{{"text", "a"}, {"revision", "2"}}, json{{"text", "a"}, {"revision", 2.5}},
                            json{{"revision", 2}}, json{{"text", nullptr}, {"revision", 2}}, json(nullptr)};
    for (const auto& data : answers) {
        service.http().script("PUT", service.v1("meetings/{id}/notebook"), HttpResponse::data(data));
        EXPECT_EQ(failure<APIError>(client->saveMeetingNotebook("r1", "a", 0)), VeltoClient::unexpectedResponse("meetings/r1/notebook"))
            << data.dump();
    }
    service.http().script("PUT", service.v1("meetings/{id}/notebook"), HttpResponse::data({{"text", "a"}, {"revision", 9}, {"extra", true}}));
    EXPECT_EQ(wait(client->saveMeetingNotebook("r1", "a", 0)), (MeetingNotebook{"a", 9}));
}

TEST_F(NoteTest, NotebookReadIsStrictAndNotFoundPassesThrough) {
    const SendRequest request = VeltoClient::meetingNotebookRequest("r/1");
    EXPECT_EQ(request.path, "meetings/r%2F1/notebook");
    EXPECT_EQ(request.method, "GET");
    EXPECT_FALSE(request.body);
    EXPECT_EQ(request.timeout, 15.0);
    EXPECT_TRUE(request.authorized && request.allowRefresh);

    EXPECT_EQ(failure<APIError>(client->meetingNotebook("r1")).kind(), APIError::Kind::notFound);
    service.state["notebooks"]["r1"] = {{"text", "Agenda"}, {"revision", 4}};
    EXPECT_EQ(wait(client->meetingNotebook("r1")), (MeetingNotebook{"Agenda", 4}));
    EXPECT_TRUE(lastTo("GET", "meetings/{id}/notebook").body.isEmpty());

    // Both members are required, and a null "data" is no notebook either.
    const json answers[] = {json{{"text", "a"}}, json{{"text", "a"}, {"revision", 2.5}}, json{{"revision", 2}}, json(nullptr)};
    for (const auto& data : answers) {
        service.http().script("GET", service.v1("meetings/{id}/notebook"), HttpResponse::data(data));
        EXPECT_EQ(failure<APIError>(client->meetingNotebook("r1")), VeltoClient::unexpectedResponse("meetings/r1/notebook"))
            << data.dump();
    }
}

class NotebookSyncTest : public NoteTest {
protected:
    NotebookSyncTest() { service.state["notebooks"]["m1"] = {{"text", "Plan "}, {"revision", 3}}; }
    qsizetype puts() { return service.http().requests("PUT", service.v1("meetings/{id}/notebook")).size(); }
};

TEST_F(NotebookSyncTest, UnchangedSinceTheBaseSavesAtTheBaseRevision) {
    EXPECT_EQ(wait(client->syncMeetingNotebook("m1", "Plan and budget", 3, "Plan ")), (MeetingNotebook{"Plan and budget", 4}));
    EXPECT_EQ(lastTo("PUT", "meetings/{id}/notebook").json(), json::parse(R"({"text": "Plan and budget", "revision": 3})"));
    // The read comes first.
    const auto all = service.http().requests();
    ASSERT_GE(all.size(), 2);
    EXPECT_EQ(all[all.size() - 2].method, "GET");
    EXPECT_EQ(all.last().method, "PUT");
}

TEST_F(NotebookSyncTest, SameTextOnTheServiceIsReturnedWithoutASave) {
    // Even at a revision other than the base.
    EXPECT_EQ(wait(client->syncMeetingNotebook("m1", "Plan ", 1, "Old")), (MeetingNotebook{"Plan ", 3}));
    EXPECT_EQ(puts(), 0);
}

TEST_F(NotebookSyncTest, AnyChangeSinceTheBaseIsAConflictAndSavesNothing) {
    struct Case {
        int64_t baseRevision;
        const char* baseText;
    };
    // Other text at the base revision; the base text at another revision; texts differing only in a
    // trailing space or letter case.
    for (const Case& c : {Case{3, "Plan"}, Case{2, "Plan "}, Case{3, "plan "}, Case{4, "Plan "}}) {
        const APIError error = failure<APIError>(client->syncMeetingNotebook("m1", "Mine", c.baseRevision, c.baseText));
        EXPECT_EQ(error.kind(), APIError::Kind::server) << c.baseText;
        EXPECT_EQ(error.status(), 409);
        EXPECT_EQ(error.message(), strings::text("core.notebook.conflict"));
        EXPECT_TRUE(strings::has("core.notebook.conflict"));
    }
    EXPECT_EQ(puts(), 0);
    EXPECT_EQ(service.state["notebooks"]["m1"], (json{{"text", "Plan "}, {"revision", 3}}));
}

TEST_F(NotebookSyncTest, FailuresOfTheReadAndTheSavePassThrough) {
    EXPECT_EQ(failure<APIError>(client->syncMeetingNotebook("none", "Mine", 0, "")).kind(), APIError::Kind::notFound);
    service.http().script("PUT", service.v1("meetings/{id}/notebook"), HttpResponse::error(500, "boom", "Down"));
    const APIError error = failure<APIError>(client->syncMeetingNotebook("m1", "Mine", 3, "Plan "));
    EXPECT_EQ(error.kind(), APIError::Kind::server);
    EXPECT_EQ(error.status(), 500);
    EXPECT_EQ(puts(), 1);  // never repeated by the client
}

}  // namespace
