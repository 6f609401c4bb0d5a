// Transcript corrections over a temporary database and the fake service: the service steps and the
// local write of each operation, the failures that leave the database alone, and the order of two
// corrections of one meeting.
#include "transcript/TranscriptCorrections.h"

#include "store/LibraryFixture.h"
#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"
#include "api/VeltoClient.h"

#include <QRegularExpression>

namespace velto::transcript {

using store::model::AudioChannel;
using store::model::MeetingSpeaker;
using store::model::RecordedBy;
using store::model::SpeakerID;
using store::model::StoredMeeting;
using store::model::TranscriptSegment;
namespace {

using velto::test::waitOrThrow;

class CorrectionsTest : public velto::test::LibraryTest, protected velto::test::FakeServiceClient {
protected:
    CorrectionsTest() {
        EXPECT_TRUE(listening());
        signIn();
        library->setOwnerId(QString("u"));
        corrections.setClock(&clock);
    }

    fakes::FakeVeltoService& fake() { return FakeServiceClient::service; }
    TranscriptCorrections corrections{*library, *client};
    StoredMeeting m = meeting();
    TranscriptSegment mine = line("hello there", 0, AudioChannel::microphone);
    TranscriptSegment theirs = line("hi back", 2);
    TranscriptSegment theirsAgain = line("and more", 4);

    void seed(std::vector<MeetingSpeaker> speakers = {}) {
        theirs.speaker = SpeakerID{QStringLiteral("s1")};
        theirsAgain.speaker = SpeakerID{QStringLiteral("s1")};
        if (speakers.empty()) speakers = {{QStringLiteral("s1"), QStringLiteral("Speaker 1"), std::nullopt}};
        complete(m, {mine, theirs, theirsAgain}, speakers);
    }
    // Makes the meeting a synced one with the given service copy: each local line has a service line
    // "l<n>", the first with speaker "spk_me", the others with `theirSpeaker` (absent when empty).
    void sync(const std::string& theirSpeaker = "spk_1") {
        write([&](store::Database& d) {
            d.execute("UPDATE meetings SET mode = 'cloud', remote_id = 'mtg_1', synced_at = updated_at WHERE id = ?",
                      core::ids::upper(m.id));
        });
        nlohmann::json lines = nlohmann::json::array();
        int n = 0;
        for (const auto* s : {&mine, &theirs, &theirsAgain}) {
            nlohmann::json l{{"id", "l" + std::to_string(++n)}, {"client_id", core::ids::upper(s->id).toStdString()}};
            if (n == 1) l["speaker_id"] = "spk_me";
            else if (!theirSpeaker.empty()) l["speaker_id"] = theirSpeaker;
            lines.push_back(l);
        }
        const nlohmann::json speakers = nlohmann::json::array(
            {{{"id", "spk_me"}, {"label", "Me"}}, {{"id", "spk_1"}, {"label", "Speaker 1"}}});
        fake().state["workspace_meetings"] = nlohmann::json::array({{{"id", "mtg_1"}, {"segments", lines}, {"speakers", speakers}}});
        fake().state["meetings"]["mtg_1"] = {{"speakers", speakers}};
    }
    // The service calls made so far, as "METHOD path body".
    std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const auto& r : fake().http().requests()) {
            if (!r.path.contains(QStringLiteral("meetings"))) continue;
            QString path = r.path;
            path.remove(QRegularExpression(QStringLiteral("^.*/v1/")));
            std::string call = r.method.toStdString() + " " + path.toStdString();
            if (!r.body.isEmpty()) call += " " + r.body.toStdString();
            out.push_back(call);
        }
        return out;
    }
    std::string segment(const TranscriptSegment& s, const char* column) {
        return scalar(std::string("SELECT ") + column + " FROM transcript_segments WHERE id = '" + core::ids::upper(s.id).toStdString() + "'");
    }
    std::string speakerRows() {
        return scalar("SELECT group_concat(client_id || ':' || name || ':' || IFNULL(person_id, '-'), ' ') FROM "
                      "(SELECT * FROM meeting_speakers ORDER BY client_id)");
    }
    std::string snapshot() {
        return scalar("SELECT group_concat(text || '|' || IFNULL(original_text, '-') || '|' || IFNULL(edited_at, '-') || '|' || "
                      "IFNULL(speaker_client_id, '-') || '|' || IFNULL(speaker_corrected_at, '-'), ' ') FROM transcript_segments") +
               " / " + speakerRows();
    }
    template <class F>
    CorrectionError::Kind failure(F run) {
        try {
            run();
        } catch (const CorrectionError& e) {
            return e.kind();
        }
        ADD_FAILURE() << "did not throw a correction error";
        return CorrectionError::Kind::server;
    }
};

TEST_F(CorrectionsTest, TextEditsKeepTheFirstTextAndAnEditBackClearsTheMarks) {
    seed();
    struct Step {
        const char* text;
        const char* expectedText;
        const char* expectedOriginal;
    };
    const Step steps[] = {
        {"  hello there \n", "hello there", "NULL"},  // unchanged once trimmed
        {"   ", "hello there", "NULL"},              // blank
        {"hello, there", "hello, there", "hello there"},
        {"hello there!", "hello there!", "hello there"},  // the first text stays
        {"hello there", "hello there", "NULL"},           // back to the first text
    };
    for (const auto& step : steps) {
        waitOrThrow(corrections.correctLineText(QString::fromUtf8(step.text), mine, m));
        EXPECT_EQ(segment(mine, "text"), step.expectedText) << step.text;
        EXPECT_EQ(segment(mine, "original_text"), step.expectedOriginal) << step.text;
        EXPECT_EQ(segment(mine, "edited_at") == "NULL", std::string(step.expectedOriginal) == "NULL") << step.text;
    }
    EXPECT_TRUE(calls().empty());

    waitOrThrow(corrections.restoreOriginalText(mine, m));  // never edited: nothing
    EXPECT_EQ(segment(mine, "text"), "hello there");
    waitOrThrow(corrections.correctLineText(QStringLiteral("changed"), mine, m));
    waitOrThrow(corrections.restoreOriginalText(mine, m));
    EXPECT_EQ(segment(mine, "text"), "hello there");
    EXPECT_EQ(segment(mine, "original_text"), "NULL");
}

TEST_F(CorrectionsTest, SyncedTextEditGoesToTheServiceLineFirst) {
    seed();
    sync();
    clock.setNow(at("2025-03-05 10:00:00.000"));
    waitOrThrow(corrections.correctLineText(QStringLiteral("hi back, fixed"), theirs, m));
    EXPECT_EQ(calls(), (std::vector<std::string>{"GET meetings/mtg_1/segments", "GET meetings/mtg_1",
                                                 R"(PATCH meetings/mtg_1/segments/l2 {"text":"hi back, fixed"})"}));
    EXPECT_EQ(segment(theirs, "text"), "hi back, fixed");
    EXPECT_EQ(fake().state["workspace_meetings"][0]["segments"][1]["text"], "hi back, fixed");

    // A line the service does not have: nothing sent, nothing written.
    fake().state["workspace_meetings"][0]["segments"].erase(2);
    const auto before = snapshot();
    EXPECT_EQ(failure([&] { waitOrThrow(corrections.correctLineText(QStringLiteral("x"), theirsAgain, m)); }),
              CorrectionError::Kind::lineNotOnServer);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CorrectionsTest, MovingLinesToPeopleAndFixedSpeakers) {
    seed();
    sync();
    const api::DirectoryPerson grace{QStringLiteral("per_9"), QStringLiteral("Grace"), std::nullopt};
    waitOrThrow(corrections.reassignLineSpeaker(SpeakerChoice::person(grace), theirs, m));
    waitOrThrow(corrections.reassignLineSpeaker(SpeakerChoice::person(grace), theirsAgain, m));
    const auto sent = calls();
    ASSERT_EQ(sent.size(), 8u);
    EXPECT_EQ(sent[2], R"(POST meetings/mtg_1/speakers {"person_id":"per_9"})");
    EXPECT_EQ(sent[3], R"(PATCH meetings/mtg_1/segments/l2 {"speaker_id":"spk_3"})");
    const std::string clientId = segment(theirs, "speaker_client_id");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^n-[0-9a-f]{8}$")).match(QString::fromStdString(clientId)).hasMatch()) << clientId;
    EXPECT_EQ(segment(theirsAgain, "speaker_client_id"), clientId);
    EXPECT_EQ(speakerRows(), clientId + ":Grace:per_9 s1:Speaker 1:-");

    // "others" with no service speaker for it clears the service's speaker.
    waitOrThrow(corrections.reassignLineSpeaker(SpeakerChoice::others(), theirs, m));
    EXPECT_EQ(calls().back(), R"(PATCH meetings/mtg_1/segments/l2 {"speaker_id":null})");
    EXPECT_EQ(segment(theirs, "speaker_client_id"), "others");
    // "me" goes to the service's "Me" speaker.
    waitOrThrow(corrections.reassignLineSpeaker(SpeakerChoice::me(), theirsAgain, m));
    EXPECT_EQ(calls().back(), R"(PATCH meetings/mtg_1/segments/l3 {"speaker_id":"spk_me"})");
    EXPECT_EQ(segment(theirsAgain, "speaker_client_id"), "me");
}

TEST_F(CorrectionsTest, MovingToASpeakerTheServiceLacksChangesNothing) {
    seed();
    sync("");  // the service knows no speaker of the far side
    fake().state["workspace_meetings"][0]["speakers"] = nlohmann::json::array();
    fake().state["workspace_meetings"][0]["segments"][0].erase("speaker_id");
    const auto before = snapshot();
    for (const auto& choice : {SpeakerChoice::me(), SpeakerChoice::speaker(QStringLiteral("s1"))}) {
        const auto sentBefore = calls().size();
        EXPECT_EQ(failure([&] { waitOrThrow(corrections.reassignLineSpeaker(choice, theirs, m)); }),
                  CorrectionError::Kind::lineNotOnServer);
        EXPECT_EQ(calls().size(), sentBefore + 2);  // the two reads, no change
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CorrectionsTest, AnUnreachableServiceFailsWithServerAndLeavesTheDatabase) {
    seed();
    sync();
    auto offline = std::make_shared<api::VeltoClient>(QUrl(QStringLiteral("http://127.0.0.1:1/")), store,
                                                      api::VeltoClient::sharedSession(), keys, QStringLiteral("en"));
    TranscriptCorrections unreachable(*library, *offline);
    const auto before = snapshot();
    EXPECT_EQ(failure([&] { waitOrThrow(unreachable.nameSpeaker(QStringLiteral("s1"), QStringLiteral("Grace"), m)); }),
              CorrectionError::Kind::server);
    EXPECT_EQ(failure([&] { waitOrThrow(unreachable.reassignLineSpeaker(SpeakerChoice::me(), theirs, m)); }),
              CorrectionError::Kind::server);
    EXPECT_EQ(failure([&] { waitOrThrow(unreachable.correctLineText(QStringLiteral("new"), theirs, m)); }),
              CorrectionError::Kind::server);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CorrectionsTest, NamingOneselfSendsTheUsersNameAndStoresMe) {
    seed();
    sync();
    library->setRecordedBy(RecordedBy{QStringLiteral("ada@example.com"), QStringLiteral("Ada")});
    clock.setNow(at("2025-03-05 10:00:00.000"));
    waitOrThrow(corrections.nameSpeaker(QStringLiteral("s1"), QStringLiteral("  mE \n"), m));
    EXPECT_EQ(calls().back(), R"(PATCH meetings/mtg_1/speakers/spk_1 {"person_name":"Ada","person_email":"ada@example.com"})");
    EXPECT_EQ(speakerRows(), "s1:Me:per_spk_1");
    EXPECT_EQ(segment(theirs, "speaker_client_id"), "s1");
    EXPECT_EQ(segment(theirs, "speaker_corrected_at"), segment(theirsAgain, "speaker_corrected_at"));
    EXPECT_NE(segment(theirs, "speaker_corrected_at"), "NULL");
    EXPECT_EQ(segment(mine, "speaker_corrected_at"), "NULL");

    library->setRecordedBy(std::nullopt);
    EXPECT_EQ(failure([&] { waitOrThrow(corrections.nameSpeaker(QStringLiteral("s1"), QStringLiteral("me"), m)); }),
              CorrectionError::Kind::lineNotOnServer);
}

TEST_F(CorrectionsTest, NamingOnALocalMeetingAndAKeyWithoutARow) {
    seed();
    waitOrThrow(corrections.nameSpeaker(QStringLiteral("s1"), QStringLiteral("Grace"), m));
    EXPECT_EQ(speakerRows(), "s1:Grace:-");
    waitOrThrow(corrections.nameSpeaker(QStringLiteral("me"), QStringLiteral("Ada"), m));  // no "me" row: no error
    EXPECT_EQ(speakerRows(), "s1:Grace:-");
    EXPECT_EQ(segment(mine, "speaker_client_id"), "me");
    waitOrThrow(corrections.nameSpeaker(QStringLiteral("s1"), QStringLiteral("  "), m));
    EXPECT_EQ(speakerRows(), "s1:Grace:-");
    EXPECT_TRUE(calls().empty());
}

TEST_F(CorrectionsTest, LinkingASpeakerTheServiceDoesNotKnowStillChangesTheLocalCopy) {
    seed({{QStringLiteral("s1"), QStringLiteral("Speaker 1"), std::nullopt}, {QStringLiteral("s2"), QStringLiteral("Speaker 2"), std::nullopt}});
    sync();
    const api::DirectoryPerson grace{QStringLiteral("per_9"), QStringLiteral("Grace"), QStringLiteral("g@example.com")};
    waitOrThrow(corrections.linkSpeakerToPerson(QStringLiteral("s2"), grace, m));
    for (const auto& c : calls()) EXPECT_EQ(c.rfind("GET ", 0), 0u) << c;
    EXPECT_EQ(speakerRows(), "s1:Speaker 1:- s2:Grace:per_9");

    waitOrThrow(corrections.linkSpeakerToPerson(QStringLiteral("s1"), grace, m));
    EXPECT_EQ(calls().back(), R"(PATCH meetings/mtg_1/speakers/spk_1 {"person_id":"per_9"})");
    EXPECT_EQ(segment(theirs, "speaker_client_id"), "s1");
}

TEST_F(CorrectionsTest, LatestCorrectionDateIsTheLaterOfEditsAndSpeakerCorrections) {
    seed();
    auto latest = [&] { return read([&](store::Database& d) { return TranscriptCorrections::latestCorrectionDate(d, m.id); }); };
    EXPECT_EQ(latest(), std::nullopt);
    clock.setNow(at("2025-03-05 10:00:00.000"));
    waitOrThrow(corrections.correctLineText(QStringLiteral("edited"), mine, m));
    EXPECT_EQ(latest(), at("2025-03-05 10:00:00.000"));
    clock.setNow(at("2025-03-05 11:00:00.000"));
    waitOrThrow(corrections.reassignLineSpeaker(SpeakerChoice::others(), mine, m));
    EXPECT_EQ(latest(), at("2025-03-05 11:00:00.000"));
}

TEST_F(CorrectionsTest, TwoQuickEditsReachTheServiceAndTheDatabaseInOrder) {
    seed();
    sync();
    auto first = corrections.correctLineText(QStringLiteral("first"), theirs, m);
    auto second = corrections.correctLineText(QStringLiteral("second"), theirs, m);
    waitOrThrow(std::move(second));
    waitOrThrow(std::move(first));
    std::vector<std::string> patches;
    for (const auto& c : calls())
        if (c.rfind("PATCH", 0) == 0) patches.push_back(c);
    EXPECT_EQ(patches, (std::vector<std::string>{R"(PATCH meetings/mtg_1/segments/l2 {"text":"first"})",
                                                 R"(PATCH meetings/mtg_1/segments/l2 {"text":"second"})"}));
    EXPECT_EQ(segment(theirs, "text"), "second");
    EXPECT_EQ(segment(theirs, "original_text"), "hi back");
    EXPECT_EQ(fake().state["workspace_meetings"][0]["segments"][1]["text"], "second");
}

TEST_F(CorrectionsTest, CorrectionsGoneWithTheirClientMidRequestEndWithoutTouchingThem) {
    seed();
    sync();
    fake().http().script("GET", fake().v1(QStringLiteral("meetings/{id}/segments")), fakes::HttpResponse::dropped().after(60000), -1);
    auto held = std::make_shared<api::VeltoClient>(fake().rootUrl(), store, api::VeltoClient::sharedSession(), keys,
                                                   QStringLiteral("en"));
    auto going = std::make_unique<TranscriptCorrections>(*library, *held);
    auto first = test::detail::recordOutcome(going->correctLineText(QStringLiteral("first"), theirs, m),
                                             std::make_shared<test::TaskOutcome<void>>(), {});
    auto waiting = std::make_shared<test::TaskOutcome<void>>();
    auto second = test::detail::recordOutcome(going->correctLineText(QStringLiteral("second"), theirs, m), waiting, {});
    ASSERT_TRUE(test::spinUntil([&] { return fake().http().count("GET", fake().v1(QStringLiteral("meetings/{id}/segments"))) > 0; }, 5000));
    const auto before = snapshot();
    going.reset();
    held.reset();
    // The held request fails as its client goes; the correction waiting behind it never starts.
    EXPECT_TRUE(test::spinUntil([&] { return waiting->finished; }, 5000));
    EXPECT_EQ(fake().http().count("GET", fake().v1(QStringLiteral("meetings/{id}/segments"))), 1);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CorrectionsTest, APassageGoesToAPersonWithOneServiceSpeakerAndStopsAtTheFirstFailure) {
    seed();
    sync();
    // The service has no copy of the second line.
    fake().state["workspace_meetings"][0]["segments"][1].erase("client_id");
    clock.setNow(at("2025-03-05 10:00:00.000"));
    const api::DirectoryPerson grace{QStringLiteral("per_9"), QStringLiteral("Grace"), std::nullopt};
    EXPECT_EQ(failure([&] {
                  waitOrThrow(corrections.reassignPassageSpeaker(SpeakerChoice::person(grace), {mine, theirs, theirsAgain}, m));
              }),
              CorrectionError::Kind::lineNotOnServer);
    EXPECT_EQ(calls(), (std::vector<std::string>{"GET meetings/mtg_1/segments", "GET meetings/mtg_1",
                                                 R"(POST meetings/mtg_1/speakers {"person_id":"per_9"})",
                                                 R"(PATCH meetings/mtg_1/segments/l1 {"speaker_id":"spk_3"})"}));
    const std::string clientId = segment(mine, "speaker_client_id");
    EXPECT_EQ(clientId.rfind("n-", 0), 0u) << clientId;
    EXPECT_EQ(segment(mine, "speaker_corrected_at"), "2025-03-05 10:00:00.000");
    EXPECT_EQ(segment(theirs, "speaker_client_id"), "s1");
    EXPECT_EQ(segment(theirsAgain, "speaker_client_id"), "s1");
    EXPECT_EQ(segment(theirsAgain, "speaker_corrected_at"), "NULL");

    // All lines on the service: one speaker for the person, every line patched, one time for all.
    fake().state["workspace_meetings"][0]["segments"][1]["client_id"] = core::ids::upper(theirs.id).toStdString();
    fake().http().clearRequests();
    waitOrThrow(corrections.reassignPassageSpeaker(SpeakerChoice::speaker(QStringLiteral("s1")), {mine, theirs, theirsAgain}, m));
    EXPECT_EQ(calls(), (std::vector<std::string>{"GET meetings/mtg_1/segments", "GET meetings/mtg_1",
                                                 R"(PATCH meetings/mtg_1/segments/l1 {"speaker_id":"spk_1"})",
                                                 R"(PATCH meetings/mtg_1/segments/l2 {"speaker_id":"spk_1"})",
                                                 R"(PATCH meetings/mtg_1/segments/l3 {"speaker_id":"spk_1"})"}));
    EXPECT_EQ(segment(mine, "speaker_client_id"), "s1");
    EXPECT_EQ(segment(theirsAgain, "speaker_corrected_at"), segment(mine, "speaker_corrected_at"));
}

TEST_F(CorrectionsTest, ALocalPassageChangesEveryLineInOneWrite) {
    seed();
    const api::DirectoryPerson grace{QStringLiteral("per_9"), QStringLiteral("Grace"), std::nullopt};
    waitOrThrow(corrections.reassignPassageSpeaker(SpeakerChoice::person(grace), {theirs, theirsAgain}, m));
    const std::string clientId = segment(theirs, "speaker_client_id");
    EXPECT_EQ(segment(theirsAgain, "speaker_client_id"), clientId);
    EXPECT_EQ(speakerRows(), clientId + ":Grace:per_9 s1:Speaker 1:-");
    EXPECT_EQ(segment(mine, "speaker_corrected_at"), "NULL");
    EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace velto::transcript
