// Note writing: the body (limits on personal notes, the start time, the lines as given), the
// streamed route with what its lines decide, the fall-back to the plain route, the written note's
// conversion, and topic suggestion.
#include "ClientFixture.h"

#include "core/Dates.h"
#include "fakes/NoteRoutes.h"
#include "api/VeltoClient.h"

#include <QRegularExpression>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::api;
using namespace velto::api::testing;
using json = nlohmann::json;

namespace {

const json kWritten = json::parse(R"({
  "overview": "We planned the launch.", "model_id": "m-1", "generated_at": "2025-03-04T10:00:00Z",
  "follow_up_message": "Thanks", "generated_title": "Launch", "language": "de", "tags_status": "ready", "tags_error": null,
  "template": {"id": "t1", "name": "Team", "icon": "👥", "color": "blue", "deleted": true},
  "tags": ["launch", "budget"],
  "items": [{"kind": "action_item", "text": "Book the venue", "owner_name": "Ada", "due_at": "2025-03-08T00:00:00Z",
             "section": "Next", "evidence_client_ids": ["L1", "L2"]},
            {"kind": "moment", "text": "Demo", "evidence_client_ids": []}]})");

class NoteWritingTest : public ClientTest {
protected:
    NoteWritingTest() {
        fakes::installNoteRoutes(service);
        signIn();
    }

    static std::vector<NoteSourceLine> lines() {
        return {{"L1", 0, 4000, QString("en"), "Let's plan the launch budget", AudioChannel::microphone, QString("Me")},
                {"L2", 4000, std::nullopt, std::nullopt, "Budget approved", AudioChannel::system, std::nullopt}};
    }

    // Writes with a progress callback that records what it gets.
    QCoro::Task<MeetingNote> write(std::vector<QString> personal = {}) {
        return client->writeNote(QString("Launch"), std::nullopt, lines(), std::move(personal), std::nullopt, std::nullopt,
                                 [this](std::optional<NotePreview> preview) -> QCoro::Task<void> {
                                     previews.push_back(std::move(preview));
                                     co_return;
                                 });
    }
    void streamLines(std::vector<json> streamed) { service.state["note_write_stream"] = streamed; }
    int sent(const char* path) { return service.http().count("POST", service.v1(path)); }

    std::vector<std::optional<NotePreview>> previews;
};

const json kWritePreview = {{"overview", "Planning"}, {"items", json::array({{{"text", "Venue"}, {"section", "Next"}}, {{"text", "Budget"}}})}};

TEST_F(NoteWritingTest, BodyCarriesTheLinesAsGivenAndLeavesOutWhatIsAbsent) {
    const auto started = *dates::parseInternetDateTime("2025-03-04T09:05:00.750+01:00");
    wait(client->writeNote(QString("Launch"), started, lines(), {"first", ""}, QString("Agenda"), QString("tpl_1")));
    EXPECT_EQ(sent("notes/write/stream"), 0);  // no callback: the plain route only
    EXPECT_EQ(lastTo("POST", "notes/write").json(), json::parse(R"({
      "title": "Launch", "notebook": "Agenda", "started_at": "2025-03-04T08:05:00Z", "personal_notes": ["first", ""],
      "lines": [{"client_id": "L1", "start_ms": 0, "end_ms": 4000, "language": "en", "text": "Let's plan the launch budget",
                 "channel": "microphone", "speaker": "Me"},
                {"client_id": "L2", "start_ms": 4000, "text": "Budget approved", "channel": "system"}],
      "template_id": "tpl_1"})"));

    wait(client->writeNote(std::nullopt, std::nullopt, {}, {}, std::nullopt, std::nullopt));
    EXPECT_EQ(lastTo("POST", "notes/write").json(), json::parse(R"({"personal_notes": [], "lines": []})"));
}

TEST_F(NoteWritingTest, PersonalNotesAreLimitedByCountAndUserPerceivedCharacters) {
    const QString family = QString::fromUtf8("👨‍👩‍👧");  // five code points, one character
    const QString accented = QString::fromUtf8("e\u0301");
    struct Case {
        const char* name;
        std::vector<QString> notes;
        std::vector<QString> expected;
    };
    std::vector<QString> hundred;
    for (int i = 0; i < 100; ++i) hundred.push_back(QString::number(i));
    std::vector<QString> hundredAndOne = hundred;
    hundredAndOne.push_back(QStringLiteral("dropped"));
    const Case cases[] = {
        {"100 notes", hundred, hundred},
        {"101 notes", hundredAndOne, hundred},
        {"2001 characters", {QString(2001, 'a')}, {QString(2000, 'a')}},
        {"2000 emoji of several code points", {family.repeated(2000)}, {family.repeated(2000)}},
        {"2001 accented letters", {accented.repeated(2001)}, {accented.repeated(2000)}},
    };
    for (const Case& c : cases) {
        wait(write(c.notes));
        json expected = json::array();
        for (const QString& note : c.expected) expected.push_back(note.toStdString());
        EXPECT_EQ(lastTo("POST", "notes/write/stream").json()["personal_notes"], expected) << c.name;
    }
}

TEST_F(NoteWritingTest, StreamLinesDecideTheResult) {
    struct Case {
        const char* name;
        std::vector<json> lines;
        size_t progressCalls;
        std::optional<APIError> error;  // else the note of kWritten
    };
    const json errorLine = {{"error", "The model is busy"}};
    const Case cases[] = {
        {"preview, null preview, note", {{{"preview", kWritePreview}}, {{"preview", nullptr}}, {{"note", kWritten}}}, 2, std::nullopt},
        {"a bad line and an odd one between", {"not json", {{"preview", kWritePreview}}, json::array(), {{"note", kWritten}}}, 1, std::nullopt},
        {"a broken note, then a good one", {{{"note", {{"overview", "x"}}}}, {{"note", kWritten}}}, 0, std::nullopt},
        {"note then error", {{{"note", kWritten}}, errorLine}, 0, APIError::server(503, "The model is busy")},
        {"error then note", {errorLine, {{"note", kWritten}}}, 0, APIError::server(503, "The model is busy")},
        {"all in one line", {{{"preview", kWritePreview}, {"note", kWritten}, {"error", "Late"}}}, 1, APIError::server(503, "Late")},
        {"only previews", {{{"preview", kWritePreview}}, {{"preview", kWritePreview}}}, 2,
         VeltoClient::unexpectedResponse("notes/write/stream")},
        {"nothing", {}, 0, VeltoClient::unexpectedResponse("notes/write/stream")},
    };
    for (const Case& c : cases) {
        previews.clear();
        streamLines(c.lines);
        if (c.error) {
            EXPECT_EQ(failure<APIError>(write()), *c.error) << c.name;
        } else {
            EXPECT_EQ(wait(write()).overview, "We planned the launch.") << c.name;
        }
        EXPECT_EQ(previews.size(), c.progressCalls) << c.name;
    }
    EXPECT_EQ(sent("notes/write"), 0);

    // The previews as decoded, an absent one for the null member.
    previews.clear();
    streamLines({{{"preview", kWritePreview}}, {{"preview", nullptr}}, {{"note", kWritten}}});
    wait(write());
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[0], (NotePreview{"Planning", {{"Venue", QString("Next")}, {"Budget", std::nullopt}}}));
    EXPECT_FALSE(previews[1]);
}

TEST_F(NoteWritingTest, TwoNoteLinesGiveTheLaterNote) {
    json first = kWritten;
    first["overview"] = "Draft";
    streamLines({{{"note", first}}, {{"note", kWritten}}});
    EXPECT_EQ(wait(write()).overview, "We planned the launch.");
}

TEST_F(NoteWritingTest, StreamWithoutTheEndpointFallsBackOnceWithTheSameBody) {
    service.state["note_switches"]["write_stream_missing"] = true;
    const MeetingNote note = wait(write({"mine"}));
    EXPECT_EQ(sent("notes/write/stream"), 1);
    EXPECT_EQ(sent("notes/write"), 1);
    EXPECT_EQ(lastTo("POST", "notes/write").body, lastTo("POST", "notes/write/stream").body);
    EXPECT_TRUE(previews.empty());
    // The fake's note cites the lines it was sent.
    ASSERT_FALSE(note.items.empty());
    EXPECT_EQ(note.items[0].evidenceIds, std::vector<QString>{"L1"});

    // Any other failure of the stream is the call's, and nothing else is sent.
    service.http().clearRequests();
    service.http().script("POST", service.v1("notes/write/stream"), HttpResponse::error(500, "boom", "Down"));
    EXPECT_EQ(failure<APIError>(write()), APIError::server(500, "Down"));
    service.http().script("POST", service.v1("notes/write/stream"), HttpResponse::error(403, "forbidden", "No notes"));
    EXPECT_EQ(failure<APIError>(write()).kind(), APIError::Kind::forbidden);
    EXPECT_EQ(sent("notes/write"), 0);

    // The plain route's own answers are strict.
    service.http().script("POST", service.v1("notes/write"), HttpResponse::data({{"overview", "x"}}));
    EXPECT_EQ(failure<APIError>(client->writeNote(std::nullopt, std::nullopt, lines(), {}, std::nullopt, std::nullopt)),
              VeltoClient::unexpectedResponse("notes/write"));
}

TEST_F(NoteWritingTest, WrittenNoteConversion) {
    service.http().script("POST", service.v1("notes/write"), HttpResponse::data(kWritten), 2);
    const MeetingNote note = wait(client->writeNote(std::nullopt, std::nullopt, lines(), {}, std::nullopt, std::nullopt));
    const MeetingNote again = wait(client->writeNote(std::nullopt, std::nullopt, lines(), {}, std::nullopt, std::nullopt));
    EXPECT_EQ(note.overview, "We planned the launch.");
    EXPECT_EQ(note.followUpMessage, "Thanks");
    EXPECT_EQ(note.generatedTitle, "Launch");
    EXPECT_EQ(note.language, "de");
    EXPECT_EQ(note.tagsStatus, "ready");
    EXPECT_FALSE(note.tagsError || note.reviewedAt || note.editedAt);
    EXPECT_EQ(note.suggestedTags, (std::vector<QString>{"launch", "budget"}));
    EXPECT_EQ(note.templateSummary, (NoteTemplateSummary{"t1", "Team", "👥", "blue", std::nullopt, true}));
    ASSERT_EQ(note.items.size(), 2u);
    const auto& item = note.items[0];
    EXPECT_EQ(item.kind, MeetingNote::Kind::actionItem);
    EXPECT_EQ(item.ownerName, "Ada");
    EXPECT_EQ(item.dueAt, dates::parseInternetDateTime("2025-03-08T00:00:00Z"));
    EXPECT_EQ(item.section, "Next");
    EXPECT_EQ(item.evidenceIds, (std::vector<QString>{"L1", "L2"}));
    EXPECT_FALSE(item.completedAt);
    static const QRegularExpression upperUuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    for (const auto* n : {&note, &again})
        for (const auto& i : n->items) EXPECT_TRUE(upperUuid.match(i.id).hasMatch()) << i.id.toStdString();
    EXPECT_NE(note.items[0].id, again.items[0].id);
    EXPECT_NE(note.items[0].id, note.items[1].id);

    // Missing and null tags both give an empty list; evidence is required.
    for (const bool present : {false, true}) {
        json written = kWritten;
        if (present) written["tags"] = nullptr;
        else written.erase("tags");
        service.http().script("POST", service.v1("notes/write"), HttpResponse::data(written));
        EXPECT_TRUE(wait(client->writeNote(std::nullopt, std::nullopt, {}, {}, std::nullopt, std::nullopt)).suggestedTags.empty());
    }
    json noEvidence = kWritten;
    noEvidence["items"][1].erase("evidence_client_ids");
    service.http().script("POST", service.v1("notes/write"), HttpResponse::data(noEvidence));
    EXPECT_EQ(failure<APIError>(client->writeNote(std::nullopt, std::nullopt, {}, {}, std::nullopt, std::nullopt)),
              VeltoClient::unexpectedResponse("notes/write"));
}

TEST_F(NoteWritingTest, StreamLineDecoding) {
    struct Case {
        const char* line;
        bool hasPreview;
        bool preview;
        bool note;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {R"({"preview": null})", true, false, false, std::nullopt},
        {R"({"error": "Busy"})", false, false, false, QString("Busy")},
        {R"({})", false, false, false, std::nullopt},
        {R"({"preview": {"overview": "", "items": []}, "note": null, "error": null})", true, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto line = NoteWriteStreamLine::decode(c.line);
        EXPECT_EQ(line.hasPreview, c.hasPreview) << c.line;
        EXPECT_EQ(line.preview.has_value(), c.preview) << c.line;
        EXPECT_EQ(line.note.has_value(), c.note) << c.line;
        EXPECT_EQ(line.error, c.error) << c.line;
    }
    for (const char* bad : {"not json", "[]", R"({"preview": {"overview": 1, "items": []}})", R"({"error": 5})",
                            R"({"note": {"overview": "x", "model_id": "m", "generated_at": "2025-03-04", "items": []}})"})
        EXPECT_THROW(NoteWriteStreamLine::decode(bad), std::exception) << bad;
}

TEST_F(NoteWritingTest, TopicsSendOnlyTheLines) {
    EXPECT_EQ(wait(client->suggestTopics({})), (SuggestedTopics{{}, "empty"}));
    EXPECT_EQ(lastTo("POST", "notes/tags").json(), json::parse(R"({"personal_notes": [], "lines": []})"));

    const SuggestedTopics topics = wait(client->suggestTopics(lines()));
    EXPECT_EQ(topics.status, "ready");
    EXPECT_EQ(topics.tags.front(), "budget");  // the fake's most frequent word
    EXPECT_EQ(lastTo("POST", "notes/tags").json()["lines"].size(), 2u);

    for (const json& data : {json{{"tags", {"a"}}}, json{{"status", "ready"}}, json{{"tags", "a"}, {"status", "ready"}}, json(nullptr)}) {
        service.http().script("POST", service.v1("notes/tags"), HttpResponse::data(data));
        EXPECT_EQ(failure<APIError>(client->suggestTopics({})), VeltoClient::unexpectedResponse("notes/tags")) << data.dump();
    }
}

}  // namespace
