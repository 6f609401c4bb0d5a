// The conversation view's rules against the fake service: the question each retry asks, whether
// the failure's message shows, the scope notice, the one open evidence popover, copying the raw
// answer, following the newest content.
#include "ask/AskFixture.h"
#include "core/Strings.h"
#include "ask/views/AskConversation.h"

#include <qcoro/qcorotimer.h>
#include <gtest/gtest.h>

namespace velto::ask::views {
namespace {

using velto::ask::AskSession;
using velto::ask::testing::AskFixture;
using velto::ask::testing::chunk;
using velto::ask::testing::HttpResponse;
using Phase = AskConversationController::ScrollPhase;

api::AskTurn turn(const char* id, api::AskTurn::Status status = api::AskTurn::Status::answered) {
    api::AskTurn t;
    t.id = QString::fromLatin1(id);
    t.question = QStringLiteral("Question ") + t.id;
    t.status = status;
    t.answer = QStringLiteral("Answer [1] of ") + t.id;
    api::AskCitation c;
    c.number = 1;
    c.kind = api::AskCitation::Kind::transcript;
    c.meetingId = QStringLiteral("m1");
    c.startMs = 754000;
    t.citations = {c};
    return t;
}

std::unique_ptr<AskSession> sessionOf(std::vector<api::AskTurn> turns) {
    api::AskChat chat;
    chat.id = QStringLiteral("chat-1");
    chat.turns = std::move(turns);
    return std::make_unique<AskSession>(chat, QStringLiteral("Chat"));
}

class ConversationTest : public AskFixture {
protected:
    // A session whose question waits in its preparation until `refusal` ends it.
    QCoro::Task<void> refuse(AskSession& session, const QString& question, QString refusal) {
        return session.send(question, api(), std::nullopt, std::nullopt,
                            [refusal]() -> QCoro::Task<std::optional<QString>> { co_return refusal; });
    }
};

TEST_F(ConversationTest, StoppedRowRetriesThePendingQuestionElseTheQuickActionElseTheDraft) {
    const QString chat = wait(client->createAskChat(api::AskScope::all(), std::nullopt)).id;
    AskSession session(api::AskChat{chat, {}, api::AskScope::all(), std::nullopt, {}, {}, {}}, QStringLiteral("Chat"));
    AskConversationController conversation;
    conversation.setSession(&session);
    service.http().script("POST", service.v1(QStringLiteral("ask/chats/") + chat + QStringLiteral("/turns/stream")),
                          HttpResponse::ndjson({chunk({{"delta", "Half"}}), chunk({{"delta", " more"}}, 4000)}));
    auto sending = start(session.send(QStringLiteral("Budget?"), api()));
    ASSERT_TRUE(spinUntil([&] { return session.partial() == QStringLiteral("Half"); }));
    EXPECT_FALSE(conversation.showsThinking());
    session.stop();
    ASSERT_TRUE(spinUntil([&] { return sending->finished; }));
    EXPECT_TRUE(conversation.showsPendingStopped());
    EXPECT_FALSE(conversation.showsStoppedRow());
    EXPECT_EQ(conversation.stoppedQuestion(), QStringLiteral("Budget?"));

    // Stopped before the question was taken: no pending question is left.
    AskSession waiting(api::AskScope::all(), QStringLiteral("Chat"));
    conversation.setSession(&waiting);
    waiting.setDraft(QStringLiteral("Draft text"));
    auto held = start(waiting.send(QStringLiteral("Held"), api(), std::nullopt, std::nullopt,
                                   []() -> QCoro::Task<std::optional<QString>> {
                                       co_await QCoro::sleepFor(std::chrono::milliseconds(300));
                                       co_return std::nullopt;
                                   }));
    ASSERT_TRUE(spinUntil([&] { return conversation.asking(); }));
    waiting.stop();
    EXPECT_TRUE(conversation.showsStoppedRow());
    EXPECT_EQ(conversation.stoppedQuestion(), QStringLiteral("Draft text"));
    waiting.setDraft({});
    EXPECT_EQ(conversation.stoppedQuestion(), QString()) << "nothing to repeat: no button";
    ASSERT_TRUE(spinUntil([&] { return held->finished; }));
}

TEST_F(ConversationTest, FailureRetriesAndShowsItsMessageOnce) {
    struct Case {
        const char* name;
        std::vector<api::AskTurn> turns;
        const char* draft;
        const char* question;
        bool showsMessage;
    };
    auto failed = turn("t2", api::AskTurn::Status::failed);
    failed.answer.reset();
    failed.error = QStringLiteral("Refused");
    const std::vector<Case> cases{
        {"draft first", {turn("t1"), failed}, "Typed", "Typed", false},
        {"empty draft, failed last turn", {turn("t1"), failed}, "", "Question t2", false},
        {"empty draft, answered last turn", {failed, turn("t1")}, "", "", true},
        {"no turns", {}, "", "", true},
    };
    for (const auto& c : cases) {
        auto session = sessionOf(c.turns);
        AskConversationController conversation;
        conversation.setSession(session.get());
        wait(refuse(*session, QStringLiteral("Again?"), QStringLiteral("Refused")));
        session->setDraft(QString::fromLatin1(c.draft));
        ASSERT_TRUE(conversation.showsFailure()) << c.name;
        EXPECT_EQ(conversation.failureQuestion(), QString::fromLatin1(c.question)) << c.name;
        EXPECT_EQ(conversation.showsFailureMessage(), c.showsMessage) << c.name;
    }
}

TEST_F(ConversationTest, ScopeNoticeOnlyWhereTheScopeChanged) {
    auto second = turn("t2");
    second.scopeSnapshot = api::AskScope::folder(QStringLiteral("f1"));
    auto third = turn("t3");
    third.scopeSnapshot = api::AskScope::folder(QStringLiteral("f1"));
    auto session = sessionOf({turn("t1"), second, third, turn("t4")});
    AskConversationController conversation;
    conversation.setSession(session.get());
    std::vector<bool> notices;
    for (int i = 0; i < conversation.turnCount(); ++i) notices.push_back(conversation.turnAt(i)[QStringLiteral("scopeChanged")].toBool());
    EXPECT_EQ(notices, (std::vector<bool>{false, true, false, true}));
}

TEST_F(ConversationTest, OneEvidencePopoverAtATime) {
    auto session = sessionOf({turn("t1"), turn("t2")});
    AskConversationController conversation;
    conversation.setSession(session.get());

    EXPECT_FALSE(conversation.openLink(QStringLiteral("t1"), QStringLiteral("https://127.0.0.1/1")));
    EXPECT_FALSE(conversation.openLink(QStringLiteral("t1"), QStringLiteral("velto-citation://2")));
    EXPECT_FALSE(conversation.showsEvidence());

    ASSERT_TRUE(conversation.openLink(QStringLiteral("t1"), QStringLiteral("velto-citation://1")));
    EXPECT_EQ(conversation.evidenceAnchor(), QStringLiteral("t1"));
    EXPECT_EQ(conversation.preview()[QStringLiteral("position")].toString(), QStringLiteral("12:34"));

    conversation.openSources(QStringLiteral("t2"));
    EXPECT_TRUE(conversation.showsEvidence());
    EXPECT_TRUE(conversation.sourcesOpen());
    EXPECT_TRUE(conversation.preview().isEmpty()) << "the preview closed";
    conversation.showSource(0);
    EXPECT_EQ(conversation.source()[QStringLiteral("meetingId")].toString(), QStringLiteral("m1"));

    // Dismissed from outside: the chosen card stays, the sources button reopens the list.
    conversation.setShowsEvidence(false);
    EXPECT_FALSE(conversation.source().isEmpty());
    conversation.openSources(QStringLiteral("t2"));
    EXPECT_TRUE(conversation.source().isEmpty());
    conversation.showSource(0);
    const QVariantMap opened = conversation.takeCitationToOpen(conversation.source());
    EXPECT_EQ(opened[QStringLiteral("kind")].toString(), QStringLiteral("transcript"));
    EXPECT_EQ(opened[QStringLiteral("startMs")].toDouble(), 754000.0);
    EXPECT_FALSE(conversation.showsEvidence());
    EXPECT_TRUE(conversation.source().isEmpty());
}

class RecordingClipboard final : public ui::kit::TextClipboard {
public:
    void clear() override { text.clear(); }
    bool putText(const QString& t) override {
        text = t;
        return true;
    }
    QString text;
};

TEST_F(ConversationTest, CopiesTheRawAnswer) {
    auto empty = turn("t2");
    empty.answer = QString();
    auto session = sessionOf({turn("t1"), empty});
    AskConversationController conversation;
    RecordingClipboard clipboard;
    conversation.setClipboard(&clipboard);
    conversation.setSession(session.get());
    EXPECT_TRUE(conversation.copyAnswer(0));
    EXPECT_EQ(clipboard.text, QStringLiteral("Answer [1] of t1"));
    EXPECT_FALSE(conversation.copyAnswer(1));
}

TEST_F(ConversationTest, FollowsTheNewestContentUntilTheUserScrollsAway) {
    const QString chat = wait(client->createAskChat(api::AskScope::all(), std::nullopt)).id;
    AskSession session(api::AskChat{chat, {}, api::AskScope::all(), std::nullopt, {}, {}, {}}, QStringLiteral("Chat"));
    AskConversationController conversation;
    conversation.setSession(&session);
    EXPECT_TRUE(conversation.holdsBottom());

    conversation.scrollPhaseChanged(Phase::Tracking, 10);
    EXPECT_TRUE(conversation.followsLatest());
    EXPECT_FALSE(conversation.holdsBottom()) << "under the user's hand";
    conversation.distanceChanged(48);
    EXPECT_FALSE(conversation.followsLatest()) << "48 from the bottom is away";
    conversation.scrollPhaseChanged(Phase::Idle, 48);
    EXPECT_FALSE(conversation.followsLatest());
    EXPECT_FALSE(conversation.userIsScrolling());
    // The content growing while the user is away changes nothing.
    conversation.distanceChanged(300);
    EXPECT_FALSE(conversation.followsLatest());

    conversation.scrollPhaseChanged(Phase::Decelerating, 30);
    EXPECT_TRUE(conversation.followsLatest()) << "back within 48";
    conversation.scrollPhaseChanged(Phase::Interacting, 200);
    conversation.scrollPhaseChanged(Phase::Idle, 200);
    EXPECT_FALSE(conversation.followsLatest());

    int scrolls = 0;
    QObject::connect(&conversation, &AskConversationController::scrollToLatest, [&] { ++scrolls; });
    service.http().script("POST", service.v1(QStringLiteral("ask/chats/") + chat + QStringLiteral("/turns/stream")),
                          HttpResponse::ndjson({chunk({{"delta", "Hi"}}), chunk({{"delta", "!"}}, 4000)}));
    auto sending = start(session.send(QStringLiteral("New question"), api()));
    ASSERT_TRUE(spinUntil([&] { return session.hasPendingQuestion(); }));
    EXPECT_TRUE(conversation.followsLatest()) << "a new question resumes following";
    EXPECT_TRUE(conversation.holdsBottom());
    EXPECT_EQ(scrolls, 1);
    session.stop();
    ASSERT_TRUE(spinUntil([&] { return sending->finished; }));
}

TEST_F(ConversationTest, CoverageDetailsToggleOpenAndShut) {
    auto session = sessionOf({turn("t1"), turn("t2")});
    AskConversationController conversation;
    conversation.setSession(session.get());
    conversation.toggleDetails(QStringLiteral("t2"));
    EXPECT_FALSE(conversation.turnAt(0)[QStringLiteral("expanded")].toBool());
    EXPECT_TRUE(conversation.turnAt(1)[QStringLiteral("expanded")].toBool());
    conversation.toggleDetails(QStringLiteral("t2"));
    EXPECT_TRUE(conversation.details().isEmpty());
}

TEST(SourceCard, TextsOfACitation) {
    api::AskCitation note;
    note.number = 2;
    note.kind = api::AskCitation::Kind::noteItem;
    note.meetingTitle = QStringLiteral("Ignored title");
    note.meetingUntitled = true;
    const QVariantMap card = citationMap(note);
    EXPECT_EQ(card[QStringLiteral("title")].toString(), core::strings::text("mac.home.detail.untitled"));
    EXPECT_EQ(card[QStringLiteral("rowLabel")].toString(),
              core::strings::format("mac.chat.read_source", {2, core::strings::text("mac.home.detail.untitled")}));
    EXPECT_EQ(card[QStringLiteral("position")].toString(), QString());
    EXPECT_EQ(card[QStringLiteral("startMs")].toDouble(), -1.0);
    EXPECT_EQ(card[QStringLiteral("kindLabel")].toString(), core::strings::text("mac.chat.source.notes"));
    EXPECT_EQ(card[QStringLiteral("openLabel")].toString(), core::strings::text("mac.chat.open_meeting"));
    EXPECT_EQ(card[QStringLiteral("kind")].toString(), QStringLiteral("noteItem"));

    for (const auto& [ms, text] : std::vector<std::pair<int64_t, const char*>>{
             {0, "0:00"}, {5999, "0:05"}, {754000, "12:34"}, {4500000, "75:00"}})
        EXPECT_EQ(minutesAndSeconds(ms), QString::fromLatin1(text)) << ms;
}

}  // namespace
}  // namespace velto::ask::views
