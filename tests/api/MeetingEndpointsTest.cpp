// Meeting creation, live lines and the finished meeting's upload and sync.
#include "ClientFixture.h"

#include "api/MeetingUpload.h"
#include "api/VeltoClient.h"

using namespace velto;
using namespace velto::store::model;
using namespace velto::api;
using namespace velto::api::testing;
namespace mw = velto::api::meetingwire;

namespace {

QDateTime at(int h, int m, int s, int ms = 0) { return QDateTime(QDate(2025, 3, 4), QTime(h, m, s, ms), Qt::UTC); }

TranscriptSegment segment(const char* text, double start, double end, AudioChannel channel,
                          std::optional<QString> speaker = std::nullopt) {
    TranscriptSegment s;
    s.id = QUuid::createUuid();
    s.start = start;
    s.end = end;
    s.text = QString::fromUtf8(text);
    s.channel = channel;
    if (speaker) s.speaker = SpeakerID{*speaker};
    return s;
}

MeetingUpload upload() {
    MeetingUpload u;
    u.title = QStringLiteral("  Weekly  ");
    u.startedAt = at(9, 0, 0, 250);
    u.endedAt = at(10, 0, 0);
    u.transcriberId = QStringLiteral("whisper-base");
    u.transcriberIsLocal = true;
    u.channels = {AudioChannel::microphone, AudioChannel::system};
    u.clientId = QUuid("{8F1C2A3B-0000-4000-8000-00000000ABCD}");
    u.callApp = CallApp::zoomApp;
    return u;
}

class MeetingTest : public ClientTest {
protected:
    MeetingTest() { signIn(); }
};

}  // namespace

TEST(MeetingWire, MillisecondsRoundHalfAwayFromZero) {
    EXPECT_EQ(mw::milliseconds(1.2345), 1235);
    EXPECT_EQ(mw::milliseconds(0.0005), 1);
    EXPECT_EQ(mw::milliseconds(-0.0005), -1);
    EXPECT_EQ(mw::milliseconds(2.0), 2000);
    EXPECT_EQ(mw::milliseconds(std::nan("")), 0);
    EXPECT_EQ(mw::milliseconds(1e300), std::numeric_limits<int64_t>::max());
    for (const char* id : {"s1", "s12"}) EXPECT_TRUE(mw::isNumberedSpeaker(id)) << id;
    for (const char* id : {"s0", "s01", "s+1", "s-1", "s", "speaker"}) EXPECT_FALSE(mw::isNumberedSpeaker(id)) << id;
    EXPECT_FALSE(mw::hasText(QStringLiteral(" \t\u00A0\u2003")));
    EXPECT_TRUE(mw::hasText(QStringLiteral("\n")));
}

TEST(MeetingWire, CreateBodyKeysAndRules) {
    auto create = mw::createFromUpload(upload());
    EXPECT_EQ(mw::createMeetingBody(create).dump(),
              R"({"title":"  Weekly  ","source":"desktop_macos","kind":"meeting","manifest":{"channels":["microphone","system"],)"
              R"("processing_mode":"private_hybrid","captures_screen":false,"transcriber_id":"whisper-base","transcriber_is_local":true,)"
              R"("sync_enabled":true},"client_id":"8f1c2a3b-0000-4000-8000-00000000abcd","started_at":"2025-03-04T09:00:00.250Z",)"
              R"("call_app":"zoom_app"})");
    create.title = QStringLiteral(" \n ");
    create.transcriberIsLocal = false;
    create.kind = MeetingKind::voiceNote;
    create.clientId.reset();
    create.callApp.reset();
    create.folderId = QStringLiteral("fld_1");
    create.seriesUid = QStringLiteral("series-9");
    const auto body = mw::createMeetingBody(create);
    EXPECT_FALSE(body.contains("title"));
    EXPECT_FALSE(body.contains("client_id"));
    EXPECT_FALSE(body.contains("call_app"));
    EXPECT_EQ(body["kind"], "quick_thought");
    EXPECT_EQ(body["manifest"]["processing_mode"], "cloud_enhanced");
    EXPECT_EQ(body["manifest"]["transcriber_is_local"], false);
    EXPECT_EQ(body["folder_id"], "fld_1");
    EXPECT_EQ(body["series_uid"], "series-9");
}

TEST(MeetingWire, SegmentsSpeakersAndNamings) {
    auto s = segment("Hi", 1.2345, 1.0, AudioChannel::system, QStringLiteral("s1"));
    s.id = QUuid("{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}");
    const std::vector<MeetingSpeaker> speakers{{"s1", "Speaker 1", std::nullopt}, {"s2", "Ana", "per_9"}, {"guest", "Bo", std::nullopt}};
    EXPECT_EQ(mw::syncSegment(s, speakers).dump(),
              R"({"text":"Hi","channel":"system","client_id":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE","start_ms":1235,"end_ms":1235,"speaker_client_id":"s1"})");
    s.language = QStringLiteral("en");
    s.originalText = QStringLiteral("Hy");
    s.editedAt = at(9, 1, 2, 5);
    const auto edited = mw::syncSegment(s, speakers);
    EXPECT_EQ(edited["edited_at"], "2025-03-04T09:01:02.005Z");
    EXPECT_EQ(edited["original_text"], "Hy");
    EXPECT_EQ(edited["language"], "en");

    const auto list = mw::syncSpeakers(speakers, {"me", "s1", "s2", "guest"});
    EXPECT_EQ(list.dump(),
              R"([{"label":"Me","confidence":"certain","client_id":"me"},)"
              R"({"label":"Speaker 1","confidence":"ambiguous","client_id":"s1"},)"
              R"({"label":"Speaker 2","confidence":"certain","client_id":"s2","person_id":"per_9"},)"
              R"({"label":"Bo","confidence":"probable","client_id":"guest"}])");
    EXPECT_EQ(mw::syncSpeakers(speakers, {"me"}).size(), 1u);

    MeetingUpload u = upload();
    u.speakers = {{"s1", "Me", std::nullopt}, {"s2", "Ana", std::nullopt}, {"s3", "Speaker 3", std::nullopt}, {"s4", "Cy", "p"}};
    u.recordedBy = RecordedBy{"ada@example.com", "Ada"};
    const auto namings = mw::speakerNamings(u, {"me", "s2", "s3", "s4"});
    ASSERT_EQ(namings.size(), 2u);
    EXPECT_EQ(namings[0], (SpeakerNaming{"me", "Ada", "ada@example.com"}));
    EXPECT_EQ(namings[1], (SpeakerNaming{"s2", "Ana", std::nullopt}));

    const auto appended = mw::appendBody({{"L1", 5, 3, "x", AudioChannel::room, std::nullopt}}, {});
    EXPECT_EQ(appended.dump(), R"({"segments":[{"text":"x","channel":"room","client_id":"L1","start_ms":5,"end_ms":5}]})");
    EXPECT_EQ(mw::appendBody({}, {"L0"}).dump(), R"({"segments":[],"removed_client_ids":["L0"]})");
}

TEST(MeetingWire, SyncedSpeakersNeverFailAndPairInOrder) {
    EXPECT_TRUE(mw::syncedSpeakers(R"({"data":{}})").empty());
    EXPECT_TRUE(mw::syncedSpeakers(R"({"data":{"meeting":{"speakers":[{"id":"a"}]}}})").empty());
    EXPECT_TRUE(mw::syncedSpeakers("nope").empty());
    const auto returned = mw::syncedSpeakers(
        R"({"data":{"meeting":{"speakers":[{"id":"x1","label":"Bo"},{"id":"x2","label":"Bo"},{"id":"x3","label":"Me"}]}}})");
    ASSERT_EQ(returned.size(), 3u);
    const auto sent = nlohmann::ordered_json::parse(
        R"([{"label":"Me","client_id":"me"},{"label":"Bo","client_id":"b1"},{"label":"Bo","client_id":"b2"},{"label":"Bo","client_id":"b3"}])");
    const auto map = mw::pairSpeakers(sent, returned);
    EXPECT_EQ(map, (std::map<QString, QString>{{"me", "x3"}, {"b1", "x1"}, {"b2", "x2"}}));
}

TEST_F(MeetingTest, BlankTranscriptUploadsInExactlyTwoRequests) {
    MeetingUpload u = upload();
    u.segments = {segment(" \t ", 0, 1, AudioChannel::microphone)};
    service.http().clearRequests();
    const QString id = wait(client->uploadMeeting(u));
    const auto requests = service.http().requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method + " " + requests[0].target, "POST /v1/meetings");
    EXPECT_EQ(requests[1].method + " " + requests[1].target, "PATCH /v1/meetings/" + id.toUtf8());
    const auto finish = requests[1].json();
    EXPECT_EQ(finish["ended_at"], "2025-03-04T10:00:00.000Z");
    EXPECT_TRUE(finish.contains("processed_at"));
    EXPECT_EQ(requests[0].json()["client_id"], "8f1c2a3b-0000-4000-8000-00000000abcd");
}

TEST_F(MeetingTest, SyncNamesThePairedSpeakersThenFinishes) {
    MeetingUpload u = upload();
    u.speakers = {{"s1", "Ana", std::nullopt}, {"s2", "Speaker 2", std::nullopt}};
    u.segments = {segment("Hello", 0, 1.5, AudioChannel::microphone), segment("Hi", 1.5, 2, AudioChannel::system, "s1"),
                  segment("Yo", 2, 3, AudioChannel::system, "s2")};
    const QString id = wait(client->uploadMeeting(u));
    const auto sync = lastTo("POST", "meetings/{id}/segments");
    const auto body = sync.json();
    ASSERT_EQ(body["speakers"].size(), 3u);
    EXPECT_EQ(body["speakers"][0]["client_id"], "me");
    EXPECT_EQ(body["segments"][0]["client_id"], u.segments[0].id.toString(QUuid::WithoutBraces).toUpper().toStdString());
    EXPECT_EQ(body["segments"][0]["speaker_client_id"], "me");
    const auto names = service.http().requests("PATCH", service.v1("meetings/{id}/speakers/{speaker}"));
    ASSERT_EQ(names.size(), 1);
    EXPECT_EQ(names[0].target, "/v1/meetings/" + id.toUtf8() + "/speakers/spk_2");
    EXPECT_EQ(names[0].body, R"({"person_name":"Ana"})");
    EXPECT_EQ(service.http().requests().last().method, "PATCH");
    EXPECT_EQ(service.http().requests().last().path, "/v1/meetings/" + id);
}

TEST_F(MeetingTest, SpeakerPatchFailureStopsBeforeTheFinish) {
    MeetingUpload u = upload();
    u.speakers = {{"s1", "Ana", std::nullopt}};
    u.segments = {segment("Hi", 0, 1, AudioChannel::system, "s1")};
    service.http().script("PATCH", service.v1("meetings/{id}/speakers/{speaker}"), HttpResponse::error(404, "not_found", "gone"));
    EXPECT_EQ(failure<APIError>(client->uploadMeeting(u)), APIError::notFound());
    EXPECT_EQ(service.http().count("PATCH", service.v1("meetings/{id}")), 0);
}

TEST_F(MeetingTest, CreateAnswerMustCarryAnId) {
    service.http().script("POST", service.v1("meetings"), HttpResponse::data({{"name", "x"}}));
    EXPECT_EQ(failure<APIError>(client->uploadMeeting(upload())), VeltoClient::unexpectedResponse("meetings"));
}

TEST_F(MeetingTest, LiveLinesTimesRenameAndCallApp) {
    const QString id = wait(client->createMeeting(mw::createFromUpload(upload())));
    service.http().clearRequests();
    wait(client->appendLiveSegments(id, {}, {}));
    EXPECT_EQ(service.http().requests().size(), 0);
    wait(client->appendLiveSegments(id, {{"L1", 0, 900, "Hey", AudioChannel::microphone, "en"}}, {"L0"}));
    EXPECT_EQ(lastTo("POST", "meetings/{id}/segments/live").body,
              R"({"segments":[{"text":"Hey","channel":"microphone","language":"en","client_id":"L1","start_ms":0,"end_ms":900}],"removed_client_ids":["L0"]})");
    wait(client->reportMeetingTimes(*upload().clientId, at(9, 0, 0), at(9, 30, 0)));
    EXPECT_EQ(lastTo("POST", "meetings/device-times").body,
              R"({"client_id":"8f1c2a3b-0000-4000-8000-00000000abcd","started_at":"2025-03-04T09:00:00.000Z","ended_at":"2025-03-04T09:30:00.000Z"})");
    service.http().script("PATCH", service.v1("meetings/{id}"), HttpResponse::text(200, "not json"));
    wait(client->updateMeeting(id, " New "));
    EXPECT_EQ(lastTo("PATCH", "meetings/{id}").body, R"({"title":" New "})");
    wait(client->patchMeeting(id, CallApp::googleMeet));
    EXPECT_EQ(lastTo("PATCH", "meetings/{id}").body, R"({"call_app":"google_meet"})");
}
