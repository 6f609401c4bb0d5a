// The service transcript and speakers of a meeting, line corrections, the people directory.
#include "ClientFixture.h"

#include "core/Ids.h"
#include "api/VeltoClient.h"

using namespace velto::api;
using namespace velto::api::testing;
using nlohmann::json;

namespace {
const QUuid kSegment("{8F1C2A3B-0000-4000-8000-00000000ABCD}");

class PeopleTest : public ClientTest {
protected:
    PeopleTest() {
        signIn();
        service.state["workspace_meetings"] = json::array({{
            {"id", "m1"},
            {"title", "Planning"},
            {"segments", json::array({{{"id", "l1"}},
                                      {{"id", "l2"}, {"client_id", "8f1c2a3b-0000-4000-8000-00000000abcd"}},
                                      {{"id", "l3"}, {"client_id", "8F1C2A3B-0000-4000-8000-00000000ABCD"}, {"speaker_id", "s1"}},
                                      {{"id", "l4"}, {"client_id", "8F1C2A3B-0000-4000-8000-00000000ABCD"}}})},
            {"speakers", json::array({{{"id", "s1"}, {"label", "Me"}}, {{"id", "s2"}, {"label", "Others"}, {"person_id", "p9"}}})},
        }});
        service.state["meetings"]["m1"] = {{"speakers", json::array({{{"id", "s1"}, {"label", "Me"}}})}};
    }
};
}  // namespace

TEST_F(PeopleTest, ServiceTranscriptAndLineMatching) {
    const auto transcript = wait(client->meetingSegments("m1"));
    const auto requests = service.http().requests();
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests[requests.size() - 2].target, "/v1/meetings/m1/segments");
    EXPECT_EQ(requests.last().target, "/v1/meetings/m1");
    ASSERT_EQ(transcript.lines.size(), 4u);
    EXPECT_EQ(transcript.lines[2], (ServerTranscript::Line{"l3", QString("8F1C2A3B-0000-4000-8000-00000000ABCD"), QString("s1")}));
    EXPECT_EQ(transcript.speakers, (std::vector<ServiceSpeaker>{{"s1", "Me", std::nullopt}, {"s2", "Others", QString("p9")}}));
    // Upper case only, first match wins, lines without a client id never match.
    const auto* line = transcript.lineForClientId(kSegment);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->id, "l3");
    EXPECT_EQ(transcript.lineForClientId(QUuid::createUuid()), nullptr);
}

TEST_F(PeopleTest, ServiceTranscriptFailures) {
    // The first request fails: the second is never sent.
    service.http().script("GET", service.v1("meetings/{id}/segments"), HttpResponse::error(500, "boom", "Boom"));
    EXPECT_THROW(wait(client->meetingSegments("m1")), APIError);
    EXPECT_TRUE(service.http().requests("GET", service.v1("meetings/{id}")).isEmpty());
    // A meeting resource without "speakers" fails the whole call; an empty list does not.
    service.http().script("GET", service.v1("meetings/{id}"), HttpResponse::data({{"id", "m1"}}));
    EXPECT_EQ(failure<APIError>(client->meetingSegments("m1")), VeltoClient::unexpectedResponse("meetings/m1"));
    service.state["workspace_meetings"][0]["speakers"] = json::array();
    EXPECT_TRUE(wait(client->meetingSegments("m1")).speakers.empty());
}

TEST_F(PeopleTest, LineCorrectionBodies) {
    struct Case {
        std::optional<QString> text;
        SpeakerChange speaker;
        const char* body;
    };
    const std::vector<Case> cases{
        {QString("Fixed"), std::nullopt, R"({"text":"Fixed"})"},
        {std::nullopt, SpeakerChange(QString("s2")), R"({"speaker_id":"s2"})"},
        {std::nullopt, SpeakerChange(std::optional<QString>()), R"({"speaker_id":null})"},
        {QString("Both"), SpeakerChange(QString("s1")), R"({"text":"Both","speaker_id":"s1"})"},
        {std::nullopt, std::nullopt, "{}"},
    };
    for (const auto& c : cases) {
        wait(client->correctLine("m1", "l2", c.text, c.speaker));
        const auto request = lastTo("PATCH", "meetings/{id}/segments/{line}");
        EXPECT_EQ(request.target, "/v1/meetings/m1/segments/l2");
        EXPECT_EQ(request.body, c.body);
    }
    EXPECT_EQ(service.state["workspace_meetings"][0]["segments"][1]["text"], "Both");
    EXPECT_EQ(failure<APIError>(client->correctLine("m1", "missing", QString("x"), std::nullopt)).kind(), APIError::Kind::notFound);
}

TEST_F(PeopleTest, SpeakerNamingAndAssignment) {
    EXPECT_EQ(wait(client->nameSpeaker("m1", "s1", "Ada Lovelace", std::nullopt)), QString("per_s1"));
    EXPECT_EQ(lastTo("PATCH", "meetings/{id}/speakers/{speaker}").body, R"({"person_name":"Ada Lovelace"})");
    wait(client->nameSpeaker("m1", "s1", "Ada", QString("ada@example.com")));
    EXPECT_EQ(last().body, R"({"person_name":"Ada","person_email":"ada@example.com"})");

    wait(client->updateSpeaker("m1", "s1", "p7"));
    EXPECT_EQ(last().body, R"({"person_id":"p7"})");
    EXPECT_EQ(service.state["meetings"]["m1"]["speakers"][0]["person_id"], "p7");
    service.http().script("PATCH", service.v1("meetings/{id}/speakers/{speaker}"), HttpResponse::empty(204));
    wait(client->updateSpeaker("m1", "s1", "p7"));

    EXPECT_EQ(wait(client->addSpeaker("m1", "p7")), "spk_3");
    EXPECT_EQ(lastTo("POST", "meetings/{id}/speakers").body, R"({"person_id":"p7"})");

    // A speaker without "person_id" names no person; one without "label" is no answer at all.
    service.http().script("PATCH", service.v1("meetings/{id}/speakers/{speaker}"), HttpResponse::data({{"id", "s1"}, {"label", "Me"}}));
    EXPECT_EQ(wait(client->nameSpeaker("m1", "s1", "Ada", std::nullopt)), std::nullopt);
    service.http().script("PATCH", service.v1("meetings/{id}/speakers/{speaker}"), HttpResponse::data({{"id", "s1"}}));
    EXPECT_EQ(failure<APIError>(client->nameSpeaker("m1", "s1", "Ada", std::nullopt)),
              VeltoClient::unexpectedResponse("meetings/m1/speakers/s1"));
    service.http().script("POST", service.v1("meetings/{id}/speakers"), HttpResponse::data({{"id", "s9"}}));
    EXPECT_EQ(failure<APIError>(client->addSpeaker("m1", "p7")), VeltoClient::unexpectedResponse("meetings/m1/speakers"));
}

TEST(PeopleSearchPath, TrimmedAndEncoded) {
    EXPECT_EQ(VeltoClient::peopleSearchPath("  "), "people");
    EXPECT_EQ(VeltoClient::peopleSearchPath("\n"), "people");
    EXPECT_EQ(VeltoClient::peopleSearchPath("  Ann Lee \n"), "people?query=Ann%20Lee");
    EXPECT_EQ(VeltoClient::peopleSearchPath(QString::fromUtf8("ré.a@b&c=d")), "people?query=r%C3%A9%2Ea%40b%26c%3Dd");
}

TEST_F(PeopleTest, DirectorySearchAndAdd) {
    const auto added = wait(client->addPerson("Ann Lee", std::nullopt));
    EXPECT_EQ(last().body, R"({"display_name":"Ann Lee"})");
    EXPECT_EQ(added, (DirectoryPerson{"per_1", "Ann Lee", std::nullopt}));
    wait(client->addPerson("Bob", QString("bob@example.com")));
    EXPECT_EQ(last().body, R"({"email":"bob@example.com","display_name":"Bob"})");

    EXPECT_EQ(wait(client->searchPeople("  ")).size(), 2u);
    EXPECT_EQ(last().target, "/v1/people");
    const auto found = wait(client->searchPeople(" Ann Lee "));
    EXPECT_EQ(last().query("query"), QString("Ann Lee"));
    EXPECT_EQ(found, (std::vector<DirectoryPerson>{added}));

    // One entry without "display_name" fails the whole list, named by the bare path.
    service.http().script("GET", service.v1("people"),
                          HttpResponse::data(json::array({{{"id", "a"}, {"display_name", "A"}}, {{"id", "b"}}})));
    EXPECT_EQ(failure<APIError>(client->searchPeople("Ann")), VeltoClient::unexpectedResponse("people"));
}

TEST_F(PeopleTest, GlossaryTermsAreReadWhole) {
    service.http().script("GET", service.v1("knowledge/terms"),
                          HttpResponse::data(json::parse(R"([{"term": "Velto", "aliases": ["Velto AI", "velto"]},
                                                             {"term": "OKR", "aliases": [], "weight": 2}])")));
    const auto terms = wait(client->knowledgeTerms());
    EXPECT_EQ(terms, (std::vector<velto::transcription::GlossaryTerm>{{"Velto", {"Velto AI", "velto"}}, {"OKR", {}}}));
    const auto request = lastTo("GET", "knowledge/terms");
    EXPECT_TRUE(request.body.isEmpty());
    EXPECT_TRUE(request.header("Authorization").value_or("").startsWith("Bearer "));

    // A term without one of its members, or of another type, fails the whole list.
    const char* broken[] = {R"([{"term": "A", "aliases": []}, {"term": "B"}])", R"([{"aliases": []}])",
                            R"([{"term": "A", "aliases": "A2"}])", R"([{"term": "A", "aliases": [1]}])", R"({"term": "A"})",
                            "null"};
    for (const char* data : broken) {
        service.http().script("GET", service.v1("knowledge/terms"), HttpResponse::data(json::parse(data)));
        EXPECT_EQ(failure<APIError>(client->knowledgeTerms()), VeltoClient::unexpectedResponse("knowledge/terms")) << data;
    }
    service.http().script("GET", service.v1("knowledge/terms"), HttpResponse::error(403, "forbidden", "No"));
    EXPECT_EQ(failure<APIError>(client->knowledgeTerms()).kind(), APIError::Kind::forbidden);
}
