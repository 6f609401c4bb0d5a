// The development service's Ask: the seeded chats read back with the records, and questions
// answered from the seeded meetings.
#include "ClientFixture.h"
#include "fakes/AskRoutes.h"

#include <cstdlib>
#include <fstream>

using namespace velto;
using namespace velto::store::model;
using namespace velto::api;
using namespace velto::api::testing;

namespace {

class AskSeedTest : public ClientTest {
protected:
    AskSeedTest() {
        const char* root = std::getenv("VELTO_TEST_SOURCE_DIR");
        std::ifstream in(std::string(root ? root : ".") + "/resources/dev/seed.json");
        EXPECT_TRUE(in.good());
        auto seed = nlohmann::json::parse(in);
        seed["ask"]["delta_delay_ms"] = 0;
        service.applySeed(seed);
        fakes::installAskRoutes(service);
        signIn(QStringLiteral("demo@velto.test"));
    }
    AskTurn ask(const QString& chat, const QString& question) {
        deltas.clear();
        return wait(client->streamAskTurn(chat, question, {}, {}, {}, {}, {}, [this](const QString& d) { deltas.push_back(d); }));
    }
    std::vector<QString> deltas;
};

}  // namespace

TEST_F(AskSeedTest, TheHistoryHoldsOneChatOfEachScope) {
    const auto chats = wait(client->askChats(30));
    ASSERT_EQ(chats.size(), 3u);
    EXPECT_EQ(chats[0].id, "chat_seed_all");  // newest first
    EXPECT_EQ(chats[0].scope, AskScope::all());
    EXPECT_EQ(chats[1].scope, AskScope::meeting(QStringLiteral("wmt_3")));
    EXPECT_EQ(chats[2].scope, AskScope::folder(QStringLiteral("fld_contoso")));
    for (const auto& summary : chats) {
        EXPECT_TRUE(summary.turns.empty()) << "the list leaves the turns out";
        const AskChat chat = wait(client->askChat(summary.id));
        ASSERT_EQ(chat.turns.size(), 1u) << summary.id.toStdString();
        EXPECT_FALSE(chat.turns[0].citations.empty());
        EXPECT_TRUE(chat.turns[0].answer->contains(QStringLiteral("[1]")));
    }
    EXPECT_EQ(wait(client->askChat(QStringLiteral("chat_seed_folder"))).turns[0].actions[0].kind(), AssistAction::Kind::email);
}

TEST_F(AskSeedTest, QuestionsAreAnsweredFromTheSeededMeetings) {
    const QString everything = wait(client->createAskChat(AskScope::all(), std::nullopt)).id;
    const AskTurn turn = ask(everything, QStringLiteral("What about the budget? Draft an email."));
    EXPECT_GE(turn.citations.size(), 3u);
    EXPECT_GT(deltas.size(), 3u) << "streamed in small pieces";
    for (size_t i = 0; i < turn.citations.size(); ++i) {
        EXPECT_EQ(turn.citations[i].number, int64_t(i + 1));
        EXPECT_TRUE(turn.answer->contains(QStringLiteral("[%1]").arg(i + 1)));
        EXPECT_TRUE(turn.citations[i].meetingId.startsWith(QStringLiteral("wmt_")));
    }
    EXPECT_EQ(turn.coverage.searched, 5);
    EXPECT_EQ(turn.coverage.supporting, 3);
    ASSERT_EQ(turn.actions.size(), 1u);
    EXPECT_EQ(turn.actions[0].kind(), AssistAction::Kind::email);

    const AskTurn inFolder = ask(QStringLiteral("chat_seed_folder"), QStringLiteral("What about the budget? Write a document."));
    ASSERT_FALSE(inFolder.citations.empty());
    for (const auto& citation : inFolder.citations) EXPECT_EQ(citation.meetingId, "wmt_2");
    EXPECT_EQ(inFolder.model.modelUsed, "gpt-4o");
    EXPECT_EQ(inFolder.actions.at(0).kind(), AssistAction::Kind::document);

    // Nothing found: the answer counts the meetings it looked through in words that agree.
    const QString oneMeeting = wait(client->createAskChat(AskScope::meeting(QStringLiteral("wmt_3")), std::nullopt)).id;
    EXPECT_EQ(*ask(oneMeeting, QStringLiteral("zebras")).answer,
              QStringLiteral("I couldn't find anything about that in the meeting I searched."));
    EXPECT_EQ(*ask(everything, QStringLiteral("zebras")).answer,
              QStringLiteral("I couldn't find anything about that in the 5 meetings I searched."));

    const auto prepared = wait(client->prepareAsk(QStringLiteral("series-weekly-standup"), QStringLiteral("Weekly standup")));
    ASSERT_TRUE(prepared.previousMeeting);
    EXPECT_EQ(prepared.previousMeeting->id, "wmt_1");
    EXPECT_EQ(prepared.folder->id, "fld_team");
}

// "My action items" lists the asker's open items of every meeting's note, each cited; a meeting
// uploaded here is found by what was typed into it and by the lines it sent live; the answer
// names an untitled voice note as one and writes its findings as plain lines.
TEST_F(AskSeedTest, ActionItemsTypedNotesAndLiveLinesAreFound) {
    const QString everything = wait(client->createAskChat(AskScope::all(), std::nullopt)).id;
    const AskTurn items = ask(everything, QStringLiteral("What are my action items?"));
    std::vector<std::pair<std::string, std::string>> cited;
    for (const auto& citation : items.citations) {
        EXPECT_EQ(citation.kind, AskCitation::Kind::noteItem) << citation.text.toStdString();
        cited.emplace_back(citation.meetingId.toStdString(), citation.text.toStdString());
    }
    // The open ones of "Me" and of Dana Demo, the asker; not Sam Lee's, not those done.
    EXPECT_EQ(cited, (std::vector<std::pair<std::string, std::string>>{{"wmt_3", "Send budget questions to Sam."},
                                                                      {"wmt_2", "Send the budget proposal."},
                                                              {"wmt_4", "Plan the companies section of the pricing page."}}));
    const QString& answer = *items.answer;
    EXPECT_TRUE(answer.contains(QStringLiteral("Voice note: Plan the companies section of the pricing page. [3]"))) << answer.toStdString();
    EXPECT_FALSE(answer.contains(QStringLiteral("Untitled meeting"))) << answer.toStdString();
    EXPECT_FALSE(answer.contains(QStringLiteral("\n- "))) << "list markers, shown as typed: " << answer.toStdString();
    const auto voiceNote = std::find_if(items.citations.begin(), items.citations.end(), [](const auto& c) { return c.meetingId == "wmt_4"; });
    ASSERT_NE(voiceNote, items.citations.end());
    EXPECT_EQ(voiceNote->displayTitle(QStringLiteral("untitled")), "Voice note");

    // A meeting recording here: its typed note and its live lines.
    meetingwire::CreateMeeting create;
    create.startedAt = QDateTime::currentDateTimeUtc();
    create.transcriberId = QStringLiteral("whisper");
    const QString live = wait(client->createMeeting(create));
    service.state["notebooks"][live.toStdString()] = {{"text", "Budget review Monday"}, {"revision", 1}};
    wait(client->appendLiveSegments(live, {{"L1", 0, 2000, "The hiring plan waits for the offsite.", AudioChannel::microphone, std::nullopt}}, {}));
    const AskTurn budget = ask(everything, QStringLiteral("What did we say about the budget?"));
    ASSERT_FALSE(budget.citations.empty());
    EXPECT_EQ(budget.citations[0].meetingId, live);
    EXPECT_EQ(budget.citations[0].text, "Budget review Monday");
    const AskTurn hiring = ask(wait(client->createAskChat(AskScope::meeting(live), std::nullopt)).id, QStringLiteral("And the hiring plan?"));
    ASSERT_EQ(hiring.citations.size(), 1u) << hiring.answer->toStdString();
    EXPECT_EQ(hiring.citations[0].kind, AskCitation::Kind::transcript);
    EXPECT_EQ(hiring.citations[0].segmentId, "L1");
}

// A line of an uploaded meeting corrected on the service is what Ask quotes afterwards, until the
// meeting's transcript is posted again.
TEST_F(AskSeedTest, AnAnswerQuotesALineAsCorrected) {
    const MeetingUpload upload = endedMeetingSaying(QStringLiteral("The hiring plan waits for the offside."));
    const TranscriptSegment& line = upload.segments[0];
    const QString id = wait(client->uploadMeeting(upload));
    const ServerTranscript onService = wait(client->meetingSegments(id));
    const ServerTranscript::Line* stored = onService.lineForClientId(line.id);
    ASSERT_NE(stored, nullptr);
    wait(client->correctLine(id, stored->id, QStringLiteral("The hiring plan waits for the offsite."), {}));

    const AskTurn hiring = ask(wait(client->createAskChat(AskScope::meeting(id), std::nullopt)).id, QStringLiteral("And the hiring plan?"));
    ASSERT_EQ(hiring.citations.size(), 1u) << hiring.answer->toStdString();
    EXPECT_EQ(hiring.citations[0].text.toStdString(), "The hiring plan waits for the offsite.");
    EXPECT_TRUE(hiring.answer->contains(QStringLiteral("waits for the offsite."))) << hiring.answer->toStdString();

    // The transcript posted again is what the service holds from then on.
    MeetingUpload again = upload;
    again.segments[0].text = QStringLiteral("The hiring plan waits for the board.");
    wait(client->syncMeeting(id, again));
    const AskTurn later = ask(wait(client->createAskChat(AskScope::meeting(id), std::nullopt)).id, QStringLiteral("And the hiring plan?"));
    ASSERT_EQ(later.citations.size(), 1u) << later.answer->toStdString();
    EXPECT_EQ(later.citations[0].text.toStdString(), "The hiring plan waits for the board.");
}
