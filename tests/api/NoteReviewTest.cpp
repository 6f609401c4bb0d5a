// Review and item edits of a stored note: each request's method, path and body, the note that
// answers it, due dates as the local calendar day, and the three states of owner and due date.
#include "ClientFixture.h"

#include "core/Dates.h"
#include "fakes/NoteRoutes.h"
#include "api/VeltoClient.h"

#include <cstdlib>
#include <ctime>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::api;
using namespace velto::api::testing;
using json = nlohmann::json;

namespace {

// The process's time zone for one test.
class LocalZone {
public:
    explicit LocalZone(const char* zone) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        if (had_) qputenv("TZ", old_);
        else qunsetenv("TZ");
        tzset();
    }

private:
    bool had_;
    QByteArray old_;
};

QDateTime utc(const char* text) { return *dates::parseInternetDateTime(text); }

class NoteReviewTest : public ClientTest {
protected:
    NoteReviewTest() {
        fakes::installNoteRoutes(service);
        signIn();
        service.state["notes"]["m1"] = json::parse(R"({
          "overview": "Plan", "model_id": "m", "generated_at": "2025-03-04T10:00:00Z",
          "items": [{"id": "i1", "kind": "action_item", "text": "Book", "owner_name": "Ada", "due_at": "2025-03-08T00:00:00Z",
                     "evidence": [{"segment_id": "s1", "client_id": "L1"}]},
                    {"id": "i2", "kind": "risk", "text": "Weather"}]})");
    }
    HttpRequest lastPatch() { return lastTo("PATCH", "meetings/{id}/note/items/{item}"); }
};

TEST_F(NoteReviewTest, ReviewAndOverview) {
    const MeetingNote reviewed = wait(client->reviewNote("m1"));
    const auto review = lastTo("POST", "meetings/{id}/note/review");
    EXPECT_TRUE(review.body.isEmpty());
    EXPECT_FALSE(review.hasHeader("Content-Type"));
    EXPECT_TRUE(reviewed.isReviewed());
    EXPECT_EQ(reviewed.items[0].id, "i1");  // the service's item ids
    EXPECT_EQ(reviewed.items[0].evidenceIds, std::vector<QString>{"L1"});

    const MeetingNote edited = wait(client->updateNoteOverview("m1", "New plan"));
    EXPECT_EQ(lastTo("PATCH", "meetings/{id}/note").json(), (json{{"overview", "New plan"}}));
    EXPECT_EQ(edited.overview, "New plan");
    EXPECT_TRUE(edited.isEdited());
}

TEST_F(NoteReviewTest, AddedItemsSendTheLocalDayAndOnlyWhatIsGiven) {
    LocalZone ahead("UTC-2");  // two hours ahead of UTC
    const QDateTime halfPastMidnight = utc("2025-12-31T22:30:00Z");
    ASSERT_EQ(halfPastMidnight.toLocalTime().date(), QDate(2026, 1, 1));
    EXPECT_EQ(dueDateString(halfPastMidnight), "2026-01-01");
    EXPECT_EQ(dueDateString(QDateTime(QDate(999, 1, 1), QTime(12, 0), Qt::UTC)), "0999-01-01");

    const MeetingNote note =
        wait(client->addNoteItem("m1", MeetingNote::Kind::decision, "Go", QString("Me"), halfPastMidnight, QString("Next")));
    EXPECT_EQ(lastTo("POST", "meetings/{id}/note/items").json(),
              json::parse(R"({"kind": "decision", "text": "Go", "owner_name": "Me", "due_at": "2026-01-01", "section": "Next"})"));
    ASSERT_EQ(note.items.size(), 3u);
    EXPECT_EQ(note.items[2].text, "Go");
    EXPECT_EQ(note.items[2].dueAt, utc("2026-01-01T00:00:00Z"));

    wait(client->addNoteItem("m1", MeetingNote::Kind::openQuestion, "Why?", std::nullopt, std::nullopt, std::nullopt));
    EXPECT_EQ(lastTo("POST", "meetings/{id}/note/items").json(), json::parse(R"({"kind": "open_question", "text": "Why?"})"));
}

TEST_F(NoteReviewTest, OwnerAndDueHaveThreeStatesEach) {
    LocalZone ahead("UTC-2");
    using Owner = std::optional<std::optional<QString>>;
    using Due = std::optional<std::optional<QDateTime>>;
    struct Case {
        const char* name;
        Owner owner;
        Due due;
        json body;
    };
    const Case cases[] = {
        {"clear the due date only", std::nullopt, Due(std::optional<QDateTime>()), json{{"due_at", nullptr}}},
        {"name the owner, clear the due date", Owner(QString("Sam")), Due(std::optional<QDateTime>()),
         json{{"owner_name", "Sam"}, {"due_at", nullptr}}},
        {"clear the owner only", Owner(std::optional<QString>()), std::nullopt, json{{"owner_name", nullptr}}},
        {"set the due date", std::nullopt, Due(utc("2025-12-31T22:30:00Z")), json{{"due_at", "2026-01-01"}}},
    };
    for (const Case& c : cases) {
        wait(client->setNoteItemOwnerAndDue("m1", "i1", c.owner, c.due));
        EXPECT_EQ(lastPatch().json(), c.body) << c.name;
    }
    const MeetingNote note = wait(client->setNoteItemOwnerAndDue("m1", "i1", Owner(std::optional<QString>()), Due(std::optional<QDateTime>())));
    EXPECT_FALSE(note.items[0].ownerName || note.items[0].dueAt);
    EXPECT_EQ(OwnerDueBody{}.toJson(), nlohmann::ordered_json::object());
}

TEST_F(NoteReviewTest, EditCompleteAndDeleteItems) {
    EXPECT_EQ(wait(client->editNoteItem("m1", "i2", "Rain")).items[1].text, "Rain");
    EXPECT_EQ(lastPatch().json(), (json{{"text", "Rain"}}));

    EXPECT_TRUE(wait(client->completeNoteItem("m1", "i1", true)).items[0].isCompleted());
    EXPECT_FALSE(wait(client->completeNoteItem("m1", "i1", false)).items[0].isCompleted());
    EXPECT_EQ(lastPatch().json(), (json{{"completed", false}}));

    const MeetingNote rest = wait(client->deleteNoteItem("m1", "i1"));
    const auto del = lastTo("DELETE", "meetings/{id}/note/items/{item}");
    EXPECT_TRUE(del.body.isEmpty());
    ASSERT_EQ(rest.items.size(), 1u);
    EXPECT_EQ(rest.items[0].id, "i2");
}

TEST_F(NoteReviewTest, IdsAreEncodedAndFailuresNameThePath) {
    service.http().script("DELETE", service.v1("meetings/{id}/note/items/{item}"), HttpResponse::data({{"overview", "x"}}));
    EXPECT_EQ(failure<APIError>(client->deleteNoteItem("m/1", "i?2")), VeltoClient::unexpectedResponse("meetings/m%2F1/note/items/i%3F2"));
    EXPECT_EQ(lastTo("DELETE", "meetings/{id}/note/items/{item}").target, service.v1("meetings/m%2F1/note/items/i%3F2").toUtf8());

    service.http().script("POST", service.v1("meetings/{id}/note/review"), HttpResponse::data(nullptr));
    EXPECT_EQ(failure<APIError>(client->reviewNote("m1")), VeltoClient::unexpectedResponse("meetings/m1/note/review"));
    EXPECT_EQ(failure<APIError>(client->editNoteItem("m1", "nope", "x")).kind(), APIError::Kind::notFound);
    EXPECT_EQ(failure<APIError>(client->reviewNote("m9")).kind(), APIError::Kind::notFound);

    service.http().clearRequests();
    for (const char* id : {"", ".", ".."}) {
        EXPECT_EQ(failure<APIError>(client->editNoteItem("m1", id, "x")).kind(), APIError::Kind::notFound) << id;
        EXPECT_EQ(failure<APIError>(client->updateNoteOverview(id, "x")).kind(), APIError::Kind::notFound) << id;
        EXPECT_EQ(failure<APIError>(client->addNoteItem(id, MeetingNote::Kind::risk, "x", {}, {}, {})).kind(), APIError::Kind::notFound) << id;
    }
    EXPECT_TRUE(service.http().requests().isEmpty());
}

}  // namespace
