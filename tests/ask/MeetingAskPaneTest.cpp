// The Ask pane of the meeting being recorded: a recorder on its fakes recording a cloud meeting
// (the service knows it as "remote-42"), the dock store and the meeting's session sending to the
// fake service's Ask routes under its policy.
#include "recorder/InMeetingFixture.h"

#include "accounts/AccountStore.h"
#include "accounts/AssistSettings.h"
#include "accounts/ClientAccountService.h"
#include "accounts/ParkedAccounts.h"
#include "ask/AskDockStore.h"
#include "ask/pane/MeetingAskPaneModel.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "fakes/AskRoutes.h"
#include "fakes/PolicyRoutes.h"
#include "support/FakeClock.h"
#include "support/FakeServiceClient.h"
#include "support/TempDir.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::ask;
using namespace velto::ask::pane;
using recorder::testing::runToEnd;
using recorder::testing::spinUntil;
using json = nlohmann::json;
using Prompt = MeetingAskPaneModel::Prompt;
using Intent = api::AskMeetingContext::Intent;

namespace {

json policyWithAsk(bool available) {
    json ask = {{"available", available}};
    if (!available) ask["message"] = "Ask is off in this workspace.";
    return {{"allowed_processing_modes", {"cloud_enhanced"}}, {"default_processing_mode", "cloud_enhanced"},
            {"sync_allowed", true},
            {"features",
             {{"ask", ask}, {"notes", {{"available", true}}}, {"live_assist", {{"available", true}}},
              {"cloud_meetings", {{"available", true}}}, {"sending", {{"available", true}}}}}};
}

class MeetingAskPaneTest : public recorder::testing::InMeetingTest, protected test::FakeServiceClient {
protected:
    // The maker's service (the recorder's own stand-in is `service`).
    fakes::FakeVeltoService& web = FakeServiceClient::service;
    Preferences defaults;
    test::FakeClock policyClock;
    test::TempDir files;
    std::unique_ptr<accounts::ClientAccountService> accountService;
    std::unique_ptr<accounts::AccountStore> account;
    std::unique_ptr<accounts::AssistSettings> assist;
    AskDockStore store;
    std::unique_ptr<MeetingAskPaneModel> pane;

    void SetUp() override {
        InMeetingTest::SetUp();
        ASSERT_TRUE(listening());
        fakes::installAskRoutes(web);
        fakes::installPolicyRoutes(web);
        web.state["policy"] = policyWithAsk(true);
        signIn();
        accountService = std::make_unique<accounts::ClientAccountService>(*client);
        account = std::make_unique<accounts::AccountStore>(*accountService,
                                                           std::make_shared<accounts::MemoryParkedAccountStore>(), &defaults);
        grant({QStringLiteral("meetings.view"), QStringLiteral("notes.view")});
        assist = std::make_unique<accounts::AssistSettings>(*client, &defaults, &policyClock);
        assist->adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));

        pane = std::make_unique<MeetingAskPaneModel>();
        pane->setStore(&store);
        pane->setAccount(account.get());
        pane->setClient(client.get());
        pane->setAssist(assist.get());
        pane->setRecorder(recorder.get());
    }
    void TearDown() override {
        pane.reset();
        InMeetingTest::TearDown();
    }

    void grant(const std::vector<QString>& capabilities) {
        accounts::model::AccountState state;
        state.user.id = QStringLiteral("u1");
        state.user.email = QStringLiteral("ada@example.com");
        state.organization = accounts::model::AccountState::Organization{QStringLiteral("o1"), QStringLiteral("Crew"), QStringLiteral("team")};
        std::map<QString, bool> granted{{QStringLiteral("meetings.view"), false}, {QStringLiteral("notes.view"), false}};
        for (const auto& capability : capabilities) granted[capability] = true;
        state.capabilities = granted;
        account->adopt(state);
    }
    void startCloud() {
        policy->mode = recorder::RecordingPolicy::Mode::cloud;
        // The recorder's stand-in hands its id over once (its answer moves out of it).
        // On the heap, as an id read from an answer is (a literal's text is never counted).
        InMeetingTest::service->remoteId = QString::fromLatin1("remote-42");
        start(QStringLiteral("Plan"), recorder::RecordingKind::meeting, CallApp::zoomApp);
        ASSERT_TRUE(spinUntil([&] { return recorder->liveCloudMeetingId().has_value(); }));
        ASSERT_EQ(recorder->liveCloudMeetingId(), QStringLiteral("remote-42"));
        ASSERT_TRUE(pane->hasSession());
        settle();
    }
    void settle() {
        ASSERT_TRUE(spinUntil([&] {
            auto* s = pane->session();
            return !s || (!s->isUploading() && !s->loadingModels() && s->uploadCount() == 0);
        }));
    }
    // The bodies of every turn sent.
    QList<json> turns() {
        QList<json> bodies;
        for (const auto& request : web.http().requests())
            if (request.method == "POST" && request.path.endsWith(QStringLiteral("/turns/stream"))) bodies.append(request.json());
        return bodies;
    }
    bool answered() {
        return spinUntil([&] { return pane->session() && pane->session()->stateKind() != AskSession::StateKind::asking; });
    }
    QUrl localFile(const QString& name) {
        const QString path = files.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("hello");
        return QUrl::fromLocalFile(path);
    }
    // A ready file in the composer, uploaded on the fake.
    void readyFile(const QString& name = QStringLiteral("notes.txt")) {
        const size_t before = pane->session()->readyAttachments().size();
        runToEnd(pane->attachFilesNow({localFile(name)}));
        ASSERT_TRUE(spinUntil([&] { return pane->session()->readyAttachments().size() == before + 1; }));
        settle();
    }
    // The policy fetched again on the next check.
    void staleAndSlowPolicy(int ms) {
        policyClock.advance(std::chrono::seconds(301));
        web.http().script("GET", web.v1(QStringLiteral("policy")),
                              [this, ms](const fakes::HttpRequest& request) { return web.http().routeAnswer(request).after(ms); });
    }
};

TEST_F(MeetingAskPaneTest, AFreshCloudMeetingShowsTheSummarizeRowOverAnEmptyConversation) {
    EXPECT_FALSE(pane->hasSession()) << "nothing records";
    EXPECT_FALSE(pane->editorEnabled());
    EXPECT_FALSE(pane->showsTools());
    EXPECT_EQ(pane->prompt(), Prompt::localMeetingNotice);

    startCloud();
    AskSession* session = pane->session();
    EXPECT_EQ(session, store.existingMeetingSession(*recorder->meetingId()));
    EXPECT_EQ(session->label(), strings::text("mac.shell.ask.context.this_live_meeting"));
    EXPECT_EQ(session->scope(), api::AskScope::all());
    EXPECT_TRUE(session->models().has_value()) << "the models are loaded for the notice and the picker";
    EXPECT_FALSE(pane->showsConversation());
    EXPECT_EQ(pane->prompt(), Prompt::summarize);
    EXPECT_TRUE(pane->summarizeEnabled());
    EXPECT_TRUE(pane->editorEnabled());
    EXPECT_TRUE(pane->showsTools());

    // While the first question's check runs the session asks, still empty: the conversation
    // takes the spacer's place and the row stays, disabled. Stopped there, it stays shown.
    staleAndSlowPolicy(400);
    pane->summarize();
    ASSERT_TRUE(pane->isAsking());
    EXPECT_TRUE(session->isEmpty());
    EXPECT_TRUE(pane->showsConversation());
    EXPECT_EQ(pane->prompt(), Prompt::summarize);
    EXPECT_FALSE(pane->summarizeEnabled());
    session->stop();
    EXPECT_EQ(session->stateKind(), AskSession::StateKind::stopped);
    EXPECT_TRUE(session->isEmpty());
    EXPECT_TRUE(pane->showsConversation());
    test::spinFor(600);

    // Failed before any turn: the same.
    session->dismissFailure();
    web.state["policy"] = policyWithAsk(false);
    policyClock.advance(std::chrono::seconds(301));
    runToEnd(pane->ask(QStringLiteral("Budget?"), Intent::automatic));
    EXPECT_EQ(session->state(), (AskSession::State{AskSession::StateKind::failed, QStringLiteral("Ask is off in this workspace.")}));
    EXPECT_TRUE(session->isEmpty());
    EXPECT_TRUE(pane->showsConversation());
    EXPECT_EQ(pane->prompt(), Prompt::summarize);
    EXPECT_TRUE(turns().isEmpty());
}

TEST_F(MeetingAskPaneTest, SummarizeAsksAboutTheServiceIdOfTheLiveMeeting) {
    startCloud();
    const QString local = recorder->meetingId()->toString(QUuid::WithoutBraces);
    QSignalSpy changes(pane.get(), &MeetingAskPaneModel::changed);
    pane->summarize();
    EXPECT_TRUE(pane->isAsking());
    EXPECT_FALSE(pane->summarizeEnabled());
    EXPECT_TRUE(pane->showsConversation()) << "asking, though still empty";
    ASSERT_TRUE(answered());
    EXPECT_GT(changes.count(), 0);
    ASSERT_EQ(turns().size(), 1);
    const json body = turns()[0];
    EXPECT_EQ(body["question"], strings::text("mac.meeting.live.summarize").toStdString());
    EXPECT_EQ(body["meeting_intent"], "summary");
    EXPECT_EQ(body["active_meeting_id"], "remote-42");
    EXPECT_EQ(body["context_meeting_id"], "remote-42");
    EXPECT_EQ(QString::fromStdString(body.dump()).indexOf(local), -1) << "the local id never goes out";
    EXPECT_EQ(pane->session()->lastMeetingContext(), (api::AskMeetingContext{QStringLiteral("remote-42"), Intent::summary}));
    EXPECT_EQ(pane->prompt(), Prompt::none) << "the conversation has a turn now";
}

// Each question holds the live id's text only while it needs it: asking again gives back every
// reference the first question took (a reference released twice frees the text under its
// other holders).
TEST_F(MeetingAskPaneTest, AskingAgainGivesBackEveryReferenceToTheLiveId) {
    startCloud();
    QString held = *recorder->liveCloudMeetingId();
    ASSERT_NE(held.data_ptr().d_ptr(), nullptr);
    const auto references = [&held] { return held.data_ptr().d_ptr()->ref_.loadRelaxed(); };
    const int before = references();
    pane->summarize();
    ASSERT_TRUE(answered());
    settle();
    const int afterFirst = references();
    EXPECT_GE(afterFirst, before) << "the session keeps the context it asked with";
    pane->summarize();
    ASSERT_TRUE(answered());
    settle();
    EXPECT_EQ(turns().size(), 2);
    EXPECT_EQ(references(), afterFirst);
}

TEST_F(MeetingAskPaneTest, ALocalMeetingSendsNothingAndKeepsTheDraft) {
    start();  // a local meeting
    ASSERT_TRUE(pane->hasSession());
    settle();
    EXPECT_EQ(pane->prompt(), Prompt::localMeetingNotice);
    EXPECT_TRUE(pane->editorEnabled()) << "the editor stays usable";
    pane->setDraft(QStringLiteral("What did we decide?"));
    EXPECT_TRUE(pane->canSend());
    pane->submit();
    pane->summarize();
    test::spinFor(100);
    EXPECT_TRUE(turns().isEmpty());
    EXPECT_EQ(pane->draft(), QStringLiteral("What did we decide?"));
    EXPECT_EQ(pane->session()->stateKind(), AskSession::StateKind::idle);
}

TEST_F(MeetingAskPaneTest, TheDraftGoesOutAsTypedAndABlankOneOnlyWithAReadyFile) {
    startCloud();
    AskSession* session = pane->session();
    pane->submit();  // blank, nothing attached
    test::spinFor(50);
    EXPECT_TRUE(turns().isEmpty());
    EXPECT_FALSE(pane->canSend());

    readyFile();
    pane->setDraft(QStringLiteral("  \n "));
    ASSERT_TRUE(pane->canSend());
    pane->submit();
    ASSERT_TRUE(answered());
    ASSERT_EQ(turns().size(), 1);
    EXPECT_EQ(turns()[0]["question"], strings::text("ask.attach.question").toStdString());
    EXPECT_EQ(turns()[0]["meeting_intent"], "auto");
    EXPECT_EQ(turns()[0]["attachment_ids"].size(), 1u);

    pane->setDraft(QStringLiteral("  the budget?\n"));
    pane->submit();
    ASSERT_TRUE(answered());
    ASSERT_EQ(turns().size(), 2);
    EXPECT_EQ(turns()[1]["question"], "the budget?") << "the session trims what it is handed";
    EXPECT_EQ(turns()[1]["active_meeting_id"], "remote-42");
    EXPECT_EQ(session->draft(), QString()) << "the session clears what it accepted";
}

TEST_F(MeetingAskPaneTest, ReturnWhileAskingStopsTheAnswer) {
    startCloud();
    web.state["ask"]["delta_delay_ms"] = 300;
    pane->setDraft(QStringLiteral("Budget?"));
    pane->submit();
    ASSERT_TRUE(pane->isAsking());
    pane->setDraft(QStringLiteral("Another"));
    pane->submit();
    EXPECT_EQ(pane->session()->stateKind(), AskSession::StateKind::stopped);
    EXPECT_EQ(pane->draft(), QStringLiteral("Another")) << "stopping sends nothing";
}

TEST_F(MeetingAskPaneTest, ARetryAfterTheRecordingStoppedKeepsTheEarlierMeetingContext) {
    startCloud();
    runToEnd(pane->ask(QStringLiteral("Budget?"), Intent::summary));
    ASSERT_EQ(turns().size(), 1);
    const QUuid id = *recorder->meetingId();

    auto stopping = recorder->stop();
    ASSERT_EQ(recorder->meetingId(), id) << "the recorder still holds the meeting";
    ASSERT_FALSE(recorder->liveCloudMeetingId());
    pane->summarize();  // no live id: nothing
    runToEnd(pane->retryNow(QStringLiteral("Budget?")));
    runToEnd(std::move(stopping));
    ASSERT_EQ(turns().size(), 2);
    EXPECT_FALSE(turns()[1].contains("active_meeting_id"));
    EXPECT_EQ(turns()[1]["context_meeting_id"], "remote-42");
    EXPECT_EQ(turns()[1]["meeting_intent"], "summary");
    EXPECT_EQ(turns()[1]["question"], "Budget?");
}

TEST_F(MeetingAskPaneTest, ADropAttachesItsFilesOnly) {
    startCloud();
    const QUrl web1(QStringLiteral("https://example.com/a.pdf"));
    const QUrl web2(QStringLiteral("http://example.com/b.txt"));
    EXPECT_FALSE(pane->acceptDrop({web1, web2})) << "only web links";
    EXPECT_TRUE(pane->acceptDrop({web1, localFile(QStringLiteral("agenda.txt")), web2}));
    ASSERT_TRUE(spinUntil([&] { return pane->session()->files().size() == 1u; }));
    EXPECT_EQ(pane->session()->files()[0].name, QStringLiteral("agenda.txt"));
    settle();
    EXPECT_FALSE(pane->hasAttachmentError());
}

TEST_F(MeetingAskPaneTest, APastedImageIsAPngUnderItsOwnNameWhileThereIsRoom) {
    startCloud();
    runToEnd(pane->attachImageNow(QByteArray("\x89PNG\r\n\x1a\n-image", 14)));
    ASSERT_TRUE(spinUntil([&] { return pane->session()->readyAttachments().size() == 1u; }));
    const auto image = pane->session()->readyAttachments()[0];
    EXPECT_EQ(image.name, strings::text("mac.chat.attach.pasted_image") + QStringLiteral(".png"));
    EXPECT_EQ(image.type, QStringLiteral("image/png"));
    settle();

    for (int i = 1; i < 5; ++i) readyFile(QStringLiteral("file-%1.txt").arg(i));
    ASSERT_EQ(pane->session()->files().size(), 5u);
    runToEnd(pane->attachImageNow(QByteArray("\x89PNG\r\n\x1a\n-more", 13)));
    test::spinFor(50);
    EXPECT_EQ(pane->session()->files().size(), 5u);
    EXPECT_FALSE(pane->hasAttachmentError());
}

TEST_F(MeetingAskPaneTest, AnAttachRefusedByThePolicyOrOverAnotherMeetingAttachesNothing) {
    startCloud();
    web.state["policy"] = policyWithAsk(false);
    policyClock.advance(std::chrono::seconds(301));
    runToEnd(pane->attachFilesNow({localFile(QStringLiteral("a.txt"))}));
    EXPECT_EQ(pane->attachmentError(), QStringLiteral("Ask is off in this workspace."));
    EXPECT_TRUE(pane->session()->files().empty());

    // The meeting changes while the policy is fetched.
    web.state["policy"] = policyWithAsk(true);
    staleAndSlowPolicy(1500);
    AskSession* first = pane->session();
    auto attaching = pane->attachFilesNow({localFile(QStringLiteral("b.txt"))});
    runToEnd(recorder->stop());
    EXPECT_FALSE(pane->hasAttachmentError()) << "a new meeting id clears the error";
    startCloud();
    AskSession* second = pane->session();
    ASSERT_NE(second, first);
    runToEnd(std::move(attaching));
    EXPECT_EQ(pane->attachmentError(), strings::text("mac.meeting.policy.could_not_check_before_sending"));
    EXPECT_TRUE(first->files().empty());
    EXPECT_TRUE(second->files().empty());

    // The next attach that goes through clears it.
    runToEnd(pane->attachFilesNow({localFile(QStringLiteral("c.txt"))}));
    EXPECT_FALSE(pane->hasAttachmentError());
    EXPECT_EQ(second->files().size(), 1u);
    settle();
}

TEST_F(MeetingAskPaneTest, MeetingsWithoutNotesIsAsNeither) {
    startCloud();
    readyFile();
    for (const auto& granted : std::vector<std::vector<QString>>{{QStringLiteral("meetings.view")}, {}}) {
        SCOPED_TRACE(granted.empty() ? "neither" : "meetings only");
        grant(granted);
        EXPECT_FALSE(pane->allowed());
        EXPECT_EQ(pane->prompt(), Prompt::workspaceNotice);
        EXPECT_FALSE(pane->editorEnabled());
        EXPECT_FALSE(pane->showsTools());
        pane->setDraft(QStringLiteral("Budget?"));
        pane->submit();
        pane->summarize();
        runToEnd(pane->retryNow(QStringLiteral("Budget?")));
        EXPECT_FALSE(pane->acceptDrop({localFile(QStringLiteral("x.txt"))}));
        test::spinFor(50);
        EXPECT_TRUE(turns().isEmpty());
        EXPECT_EQ(pane->session()->files().size(), 1u);
    }
    grant({QStringLiteral("meetings.view"), QStringLiteral("notes.view")});
    EXPECT_EQ(pane->prompt(), Prompt::summarize);
}

TEST_F(MeetingAskPaneTest, ANewMeetingResetsTheViewState) {
    startCloud();
    pane->setShowsEvidence(true);
    pane->setSelection(3, 2);
    AskSession* first = pane->session();
    runToEnd(recorder->stop());
    EXPECT_FALSE(pane->showsEvidence());
    EXPECT_EQ(pane->selectionStart(), 0);
    EXPECT_FALSE(pane->hasSession());
    startCloud();
    EXPECT_NE(pane->session(), first) << "each meeting its own conversation";
    EXPECT_EQ(store.recentSessions().size(), 2);
}

TEST_F(MeetingAskPaneTest, AStoreAndClientGivenAfterTheMeetingStartedStillPrepareItsSession) {
    startCloud();
    MeetingAskPaneModel late;
    late.setAccount(account.get());
    late.setRecorder(recorder.get());
    EXPECT_FALSE(late.hasSession()) << "no store yet";
    AskDockStore other;
    late.setStore(&other);
    ASSERT_TRUE(late.hasSession());
    EXPECT_NE(late.session(), pane->session()) << "each store keeps its own";
    late.setClient(client.get());
    EXPECT_TRUE(spinUntil([&] { return late.session()->models().has_value(); })) << "the models load once there is a client";
}

}  // namespace
