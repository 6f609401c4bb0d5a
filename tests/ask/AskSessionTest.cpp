// Sending, stopping and failing questions against the fake service.
#include "AskFixture.h"

#include "api/CoreStrings.h"
#include "core/Strings.h"

using namespace velto;
using namespace velto::core;
using namespace velto::ask;
using namespace velto::ask::testing;
using Kind = AskSession::StateKind;
using Intent = api::AskMeetingContext::Intent;

namespace {

class SessionTest : public AskFixture {
protected:
    AskSession session{api::AskScope::all(), QStringLiteral("All meetings")};

    void addReady(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(session.addAttachment(uploaded(QStringLiteral("f%1.txt").arg(i)), api()));
        ASSERT_TRUE(settled(session));
    }
    void sendAndWait(const QString& question, std::optional<api::AskMeetingContext> context = std::nullopt,
                     AskSession::Prepare prepare = {}) {
        wait(session.send(question, api(), std::nullopt, std::move(context), std::move(prepare)));
    }
};

const api::AskMeetingContext summaryOf{QStringLiteral("m1"), Intent::summary};

}  // namespace

TEST_F(SessionTest, BlankQuestionWithoutFilesIsRefusedAndChangesNothing) {
    int contextWrites = 0, stateChanges = 0;
    QObject::connect(&session, &AskSession::lastMeetingContextChanged, [&] { ++contextWrites; });
    QObject::connect(&session, &AskSession::stateChanged, [&] { ++stateChanges; });
    session.setDraft(QStringLiteral(" \n "));
    sendAndWait(QStringLiteral("  \n\t "), api::AskMeetingContext{QStringLiteral("m1"), Intent::automatic});
    EXPECT_EQ(contextWrites, 0);
    EXPECT_EQ(stateChanges, 0);
    EXPECT_FALSE(session.lastMeetingContext());
    EXPECT_EQ(session.draft(), QStringLiteral(" \n "));
    EXPECT_EQ(count("POST", "ask/chats"), 0);
    EXPECT_TRUE(session.isEmpty());
    EXPECT_FALSE(session.canSend());
}

TEST_F(SessionTest, ReadyFilesWithAnEmptyDraftAskTheDefaultQuestion) {
    struct Case {
        int files;
        const char* key;
    };
    for (const Case& c : {Case{1, "core.ask.attachments.default_question.one"}, Case{2, "core.ask.attachments.default_question.other"}}) {
        SCOPED_TRACE(c.files);
        session.reset();
        service.http().clearRequests();
        addReady(c.files);
        const auto ids = session.readyAttachments();
        EXPECT_TRUE(session.canSend());
        sendAndWait(QString());
        const auto bodies = turnBodies();
        ASSERT_EQ(bodies.size(), 1);
        EXPECT_EQ(QString::fromStdString(bodies[0]["question"].get<std::string>()), strings::coreText(c.key));
        ASSERT_EQ(bodies[0]["attachment_ids"].size(), size_t(c.files));
        for (int i = 0; i < c.files; ++i) EXPECT_EQ(bodies[0]["attachment_ids"][i].get<std::string>(), ids[size_t(i)].id.toStdString());
        EXPECT_EQ(session.stateKind(), Kind::idle);
        EXPECT_TRUE(session.files().empty()) << "sent files leave the composer";
        ASSERT_EQ(session.turns().size(), 1u);
        EXPECT_EQ(session.title(), strings::coreText(c.key));
    }
}

TEST_F(SessionTest, QuickActionGoesOutWhileAFileUploadsAndLeavesTheFilesAlone) {
    addReady(1);
    delay("POST", "ask/attachments", 1500);
    session.attachData("picture", QStringLiteral("shot.png"), QStringLiteral("image/png"), api());
    ASSERT_TRUE(session.isUploading());

    session.setDraft(QStringLiteral("typed"));
    sendAndWait(QStringLiteral("Summarise it"), summaryOf);
    auto bodies = turnBodies();
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_FALSE(bodies[0].contains("attachment_ids"));
    EXPECT_EQ(bodies[0]["meeting_intent"], "summary");
    EXPECT_EQ(session.lastQuickActionQuestion(), QStringLiteral("Summarise it"));
    EXPECT_EQ(session.draft(), QStringLiteral("typed")) << "a quick action never touches the draft";
    EXPECT_EQ(session.files().size(), 2u);
    EXPECT_EQ(session.stateKind(), Kind::idle);

    // A typed question waits for the upload.
    sendAndWait(QStringLiteral("typed"));
    EXPECT_EQ(turnBodies().size(), 1);
    EXPECT_TRUE(session.isUploading());
    ASSERT_TRUE(settled(session));
    EXPECT_EQ(session.readyAttachments().size(), 2u);
}

TEST_F(SessionTest, AfterAnAnswerOnlyTheSentFilesLeaveTheComposer) {
    addReady(1);
    const QString sentName = session.files()[0].name;
    service.state["ask"]["delta_delay_ms"] = 150;
    session.setDraft(QStringLiteral("What is in it?"));
    auto sending = start(session.send(QStringLiteral("What is in it?"), api()));
    ASSERT_TRUE(spinUntil([&] { return session.hasPendingQuestion(); }));
    EXPECT_EQ(session.draft(), QString()) << "the draft that was sent is cleared";
    EXPECT_EQ(session.pendingAttachments().size(), 1u);
    ASSERT_TRUE(session.addAttachment(uploaded(QStringLiteral("later.txt")), api()));
    ASSERT_TRUE(spinUntil([&] { return sending->finished; }, 15000));
    ASSERT_EQ(session.files().size(), 1u);
    EXPECT_EQ(session.files()[0].name, QStringLiteral("later.txt"));
    EXPECT_EQ(session.stateKind(), Kind::idle);
    EXPECT_FALSE(session.hasPendingQuestion());
    EXPECT_TRUE(session.pendingAttachments().empty());
    EXPECT_EQ(session.partial(), QString());
}

TEST_F(SessionTest, StoppingWhileTheAnswerStreamsKeepsWhatArrivedAndSilencesTheRest) {
    const QString chat = wait(client->createAskChat(api::AskScope::all(), std::nullopt)).id;
    AskSession fromChat(api::AskChat{chat, {}, api::AskScope::all(), std::nullopt, {}, {}, {}}, QStringLiteral("Chat"));
    service.http().script("POST", service.v1(QStringLiteral("ask/chats/") + chat + QStringLiteral("/turns/stream")),
                          HttpResponse::ndjson({chunk({{"model", {{"model_used", "gpt-4o"}, {"model_label", "GPT-4o"}}}}),
                                                chunk({{"delta", "Half an"}}), chunk({{"delta", " answer"}}, 4000),
                                                chunk({{"error", "too late"}}), chunk({{"turn", turnJson("t1")}})}));
    auto sending = start(fromChat.send(QStringLiteral("Budget?"), api()));
    ASSERT_TRUE(spinUntil([&] { return fromChat.partial() == QStringLiteral("Half an"); }));
    EXPECT_EQ(fromChat.answeringModelLabel(), QStringLiteral("GPT-4o"));
    EXPECT_TRUE(fromChat.isAnswering());

    fromChat.stop();
    EXPECT_EQ(fromChat.stateKind(), Kind::stopped);
    EXPECT_FALSE(fromChat.isAnswering());
    EXPECT_FALSE(fromChat.answeringModel());
    // The reply is aborted: the request ends long before the next line was due.
    ASSERT_TRUE(spinUntil([&] { return sending->finished; }, 2500));
    velto::test::spinFor(50);
    EXPECT_EQ(fromChat.stateKind(), Kind::stopped) << "the request's end does not turn into a failure";
    EXPECT_EQ(fromChat.partial(), QStringLiteral("Half an"));
    EXPECT_EQ(fromChat.pendingQuestion(), QStringLiteral("Budget?"));
    EXPECT_TRUE(fromChat.turns().empty());

    // Sending again at once clears what the stopped answer left.
    auto again = start(fromChat.send(QStringLiteral("And hiring?"), api()));
    EXPECT_EQ(fromChat.stateKind(), Kind::asking);
    EXPECT_EQ(fromChat.partial(), QString());
    ASSERT_TRUE(spinUntil([&] { return again->finished; }, 15000));
    EXPECT_EQ(fromChat.stateKind(), Kind::idle);
    ASSERT_EQ(fromChat.turns().size(), 1u);
    EXPECT_EQ(fromChat.turns()[0].question, QStringLiteral("And hiring?"));
    EXPECT_EQ(count("POST", "ask/chats"), 1) << "a session of a stored chat creates none";
}

TEST_F(SessionTest, PrepareRefusingFailsWithItsMessageAndSendsNothing) {
    session.setDraft(QStringLiteral("Hello"));
    int prepared = 0;
    sendAndWait(QStringLiteral("Hello"), std::nullopt, [&]() -> QCoro::Task<std::optional<QString>> {
        ++prepared;
        co_return QStringLiteral("Ask is turned off for your organisation.");
    });
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(session.state(), (AskSession::State{Kind::failed, QStringLiteral("Ask is turned off for your organisation.")}));
    EXPECT_EQ(count("POST", "ask/chats"), 0);
    EXPECT_FALSE(session.chatId());
    EXPECT_EQ(session.draft(), QStringLiteral("Hello"));
    EXPECT_FALSE(session.hasPendingQuestion());
    session.dismissFailure();
    EXPECT_EQ(session.stateKind(), Kind::idle);
}

TEST_F(SessionTest, AFailedRequestPutsTheQuestionBackIntoAnEmptyDraft) {
    struct Case {
        const char* name;
        HttpResponse answer;
        QString message;
        std::optional<QString> typedMeanwhile;
    };
    const QString failedText = api::APIError::server(500, QStringLiteral("The answer failed.")).localizedDescription();
    const std::vector<Case> cases{
        {"error line", HttpResponse::ndjson({chunk({{"delta", "a"}}, 200), chunk({{"error", "The answer failed."}})}), failedText, {}},
        {"no final turn", HttpResponse::ndjson({chunk({{"delta", "a"}}, 200)}), strings::coreText("core.api.error.answer_cut_off"), {}},
        {"refused", HttpResponse::error(403, QStringLiteral("forbidden"), QStringLiteral("No.")).after(200),
         api::APIError::forbidden(QStringLiteral("No.")).localizedDescription(), {}},
        {"typed meanwhile", HttpResponse::ndjson({chunk({{"delta", "a"}}, 200), chunk({{"error", "The answer failed."}})}),
         failedText, QStringLiteral("something else")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        session.reset();
        service.http().script("POST", service.v1(QStringLiteral("ask/chats/{id}/turns/stream")), c.answer);
        session.setDraft(QStringLiteral("  Budget?  "));
        auto sending = start(session.send(QStringLiteral("  Budget?  "), api()));
        ASSERT_TRUE(spinUntil([&] { return session.hasPendingQuestion(); }));
        EXPECT_EQ(session.draft(), QString());
        if (c.typedMeanwhile) session.setDraft(*c.typedMeanwhile);
        ASSERT_TRUE(spinUntil([&] { return sending->finished; }, 15000));
        EXPECT_EQ(session.state(), (AskSession::State{Kind::failed, c.message}));
        EXPECT_EQ(session.draft(), c.typedMeanwhile.value_or(QStringLiteral("Budget?")));
        EXPECT_FALSE(session.hasPendingQuestion());
        EXPECT_EQ(session.partial(), QString());
        EXPECT_TRUE(session.turns().empty());
    }
}

TEST_F(SessionTest, TheFirstQuestionCreatesTheChatAndTheSecondReusesIt) {
    sendAndWait(QStringLiteral("First?"));
    ASSERT_TRUE(session.chatId());
    const QString chat = *session.chatId();
    sendAndWait(QStringLiteral("Second?"));
    EXPECT_EQ(count("POST", "ask/chats"), 1);
    EXPECT_EQ(session.chatId(), chat);
    EXPECT_EQ(requests("POST", QStringLiteral("ask/chats/") + chat + QStringLiteral("/turns/stream")).size(), 2);
    ASSERT_EQ(session.turns().size(), 2u);
    EXPECT_EQ(session.title(), QStringLiteral("First?"));
    for (const auto& body : turnBodies()) {
        EXPECT_FALSE(body.contains("model")) << "no model goes with a question";
        EXPECT_TRUE(body.contains("time_zone"));
    }
}

TEST_F(SessionTest, AFailedTurnFailsWithItsErrorAndKeepsTheFiles) {
    addReady(1);
    sendAndWait(QStringLiteral("Warm up?"));
    addReady(1);
    const QString chat = *session.chatId();
    service.http().script("POST", service.v1(QStringLiteral("ask/chats/") + chat + QStringLiteral("/turns/stream")),
                          HttpResponse::ndjson({chunk({{"turn", turnJson("t9", "failed")}})}));
    sendAndWait(QStringLiteral("Why?"));
    EXPECT_EQ(session.state(), (AskSession::State{Kind::failed, strings::coreText("core.ask.error.unanswered")}));
    EXPECT_EQ(session.turns().size(), 2u);
    EXPECT_EQ(session.files().size(), 1u);
}

TEST_F(SessionTest, ASessionOfAStoredChatShowsItsTurns) {
    api::AskTurn turn;
    turn.id = QStringLiteral("t1");
    turn.question = QStringLiteral("Who owns the budget?");
    const api::AskChat chat{QStringLiteral("c1"), QStringLiteral("Budget"), api::AskScope::folder(QStringLiteral("f1")),
                            QStringLiteral("gpt-4o"), {}, {}, {turn}};
    const AskSession stored(chat, QStringLiteral("Budget"));
    EXPECT_EQ(stored.title(), QStringLiteral("Who owns the budget?"));
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.chatId(), QStringLiteral("c1"));
    EXPECT_EQ(stored.model(), QStringLiteral("gpt-4o"));
    EXPECT_EQ(stored.scope(), chat.scope);
    EXPECT_FALSE(stored.currentModel()) << "no menu yet";
    EXPECT_EQ(stored.turnsModel()->rowCount(), 1);
}

TEST_F(SessionTest, AServiceThatKnowsOnlyTwoIntentsIsAskedTheLegacyQuestion) {
    service.state["ask"]["legacy_intents"] = true;
    addReady(1);
    sendAndWait(QStringLiteral("What should I ask next?"), api::AskMeetingContext{QStringLiteral("m1"), Intent::suggestFollowUp});
    auto bodies = turnBodies();
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0]["meeting_intent"], "suggest_follow_up");
    EXPECT_EQ(bodies[1]["meeting_intent"], "summary");
    EXPECT_EQ(QString::fromStdString(bodies[1]["question"].get<std::string>()),
              api::AskMeetingContext::legacyQuestion(Intent::suggestFollowUp));
    EXPECT_FALSE(bodies[1].contains("attachment_ids"));
    EXPECT_EQ(session.stateKind(), Kind::idle);
    EXPECT_EQ(session.files().size(), 1u) << "a quick action sends no files";

    sendAndWait(QStringLiteral("Summarise"), summaryOf);
    EXPECT_EQ(turnBodies().size(), 3) << "the summary intent is known: no retry";
    EXPECT_EQ(session.turns().size(), 2u);
}
