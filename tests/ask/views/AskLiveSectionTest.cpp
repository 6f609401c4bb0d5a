// The live panel's Ask section over a sample meeting, the fake service's Ask and policy routes, a
// stand-in panel layout and the screen's fakes: the start and the quick-answer request, quick
// actions and their check, the composer's road with the screen image, retries and citations.
#include "ask/AskFixture.h"
#include "ask/AskPolicyFixture.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "fakes/PolicyRoutes.h"
#include "platform/screen/FakeScreenCapture.h"
#include "platform/screen/PointerCapture.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "ask/views/AskLiveSectionModel.h"
#include "ask/views/AskLiveMeetingSample.h"
#include "ui/live/LivePanelLayout.h"

#include <QFile>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace velto::ask::views::testing {

// The panel layout's quick-answer request, as the section reads and clears it.
class FakePanelLayout : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString quickAnswerRequest READ request NOTIFY quickAnswerRequestChanged)
public:
    [[nodiscard]] QString request() const { return request_; }
    void setRequest(const QString& request) {
        if (request_ == request) return;
        request_ = request;
        emit quickAnswerRequestChanged();
    }
    Q_INVOKABLE QString takeQuickAnswerRequest() {
        const QString taken = request_;
        setRequest(QString());
        return taken;
    }
signals:
    void quickAnswerRequestChanged();

private:
    QString request_;
};

namespace {

using velto::ask::AskSession;
using velto::ask::testing::AskFixture;
using velto::ask::testing::json;
using State = AskSession::StateKind;
using Intent = api::AskMeetingContext::Intent;

const QUuid meetingUuid = QUuid::createUuid();

class LiveSectionTest : public AskFixture {
protected:
    LiveSectionTest() {
        fakes::installPolicyRoutes(service);
        service.state["policy"] = policy({{"available", true}});
        settings.adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
        meeting.setMeetingId(meetingUuid);
        meeting.setLiveCloudMeetingId(QStringLiteral("remote-1"));
    }
    ~LiveSectionTest() override { section.reset(); }
    static json policy(const json& ask) { return velto::ask::testing::askPolicy(ask); }

    // The section as the panel makes it, started.
    AskLiveSectionModel& make(bool focusOnAppear = true) {
        section.reset();
        section = std::make_unique<AskLiveSectionModel>();
        section->setClient(client.get());
        section->setAssistObject(&settings);
        section->setStore(&store);
        section->setLayout(&layout);
        section->setMeetingSource(&meeting);
        section->setFocusOnAppear(focusOnAppear);
        section->setOpenMainWindow([this] { ++mainWindowOpened; });
        section->setScreenCapture([this]() -> QCoro::Task<std::optional<QByteArray>> {
            ++captures;
            return platform::screen::captureScreenUnderPointer({&grabber, &windows, [this] { return screenAllowed; }});
        });
        section->componentComplete();
        EXPECT_TRUE(spinUntil([&] { return !section->session() || !section->session()->loadingModels(); }));
        events.clear();
        sent = 0;
        return *section;
    }
    AskSession& session() { return *section->session(); }
    // Waits until the section is no longer preparing and the session no longer asks.
    bool settledQuestion() {
        return spinUntil([&] { return !section->preparing() && session().stateKind() != State::asking; });
    }
    // The "ask_sent" events so far.
    int sentEvents() {
        sent += int(events.askSentScopes().size());
        return sent;
    }
    QUrl writeFile(const QString& name) {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("contents");
        return QUrl::fromLocalFile(path);
    }
    int deletes() {
        int deleted = 0;
        for (const auto& request : service.http().requests())
            if (request.method == "DELETE" && request.path.contains(QStringLiteral("/ask/attachments/"))) ++deleted;
        return deleted;
    }
    // The attachments uploaded under the screen's name.
    int screenUploads() {
        int uploads = 0;
        for (const auto& request : requests("POST", "ask/attachments"))
            if (request.body.contains(core::strings::text("ask.attach.screen").toUtf8())) ++uploads;
        return uploads;
    }

    velto::ask::testing::RecordedAnalytics events;
    int sent = 0;
    core::Preferences defaults;
    test::FakeClock clock;
    accounts::AssistSettings settings{*client, &defaults, &clock};
    velto::ask::AskDockStore store;
    AskLiveMeetingSample meeting;
    FakePanelLayout layout;
    platform::screen::FakeScreenGrabber grabber;
    platform::screen::FakeOwnWindows windows;
    bool screenAllowed = true;
    int captures = 0;
    int mainWindowOpened = 0;
    velto::test::TempDir dir;
    std::unique_ptr<AskLiveSectionModel> section;
};

}  // namespace

TEST_F(LiveSectionTest, WithoutAMeetingNothingShowsAndNothingIsSent) {
    meeting.setMeetingId(std::nullopt);
    auto& model = make();
    EXPECT_EQ(model.session(), nullptr);
    EXPECT_FALSE(model.hasConversation());
    EXPECT_FALSE(model.canAsk());
    EXPECT_EQ(model.focusRequest(), 0) << "the start stops without a meeting";
    model.setDraft(QStringLiteral("ignored"));
    EXPECT_EQ(model.draft(), QString());
    model.sendOrStop();
    model.runQuickAction(core::strings::text("mac.panel.ask.catch_up"), Intent::summary);
    EXPECT_FALSE(model.preparing());
    EXPECT_EQ(model.questionsStarted(), 0);
    EXPECT_TRUE(store.meetingSessions().isEmpty());

    // The meeting begins: the start runs again and makes its session, kept by the store.
    meeting.setMeetingId(meetingUuid);
    ASSERT_NE(model.session(), nullptr);
    EXPECT_EQ(store.existingMeetingSession(meetingUuid), model.session());
    EXPECT_EQ(model.session()->label(), core::strings::text("mac.shell.ask.context.this_live_meeting"));
    EXPECT_TRUE(model.canAsk());
    EXPECT_FALSE(model.hasConversation()) << "an empty idle session shows no conversation";
    EXPECT_EQ(model.focusRequest(), 1);
}

TEST_F(LiveSectionTest, TheQuickAnswerRequestRunsOnlyForTheLiveMeeting) {
    layout.setRequest(QStringLiteral("another-meeting"));
    auto& model = make();
    EXPECT_EQ(layout.request(), QStringLiteral("another-meeting")) << "left in place";
    EXPECT_EQ(model.focusRequest(), 1);
    EXPECT_EQ(model.questionsStarted(), 0);

    layout.setRequest(QStringLiteral("remote-1"));
    EXPECT_EQ(layout.request(), QString()) << "taken up and cleared";
    EXPECT_TRUE(model.preparing());
    ASSERT_TRUE(settledQuestion());
    ASSERT_EQ(turnBodies().size(), 1);
    const json body = turnBodies().front();
    EXPECT_EQ(body["question"], core::strings::text("mac.panel.ask.answer_last_question").toStdString());
    EXPECT_EQ(body["meeting_intent"], "answer_last_question");
    EXPECT_EQ(body["active_meeting_id"], "remote-1");
    EXPECT_EQ(body["context_meeting_id"], "remote-1");
    EXPECT_EQ(meeting.flushes, QStringList{QStringLiteral("remote-1")}) << "the transcript went first";
    EXPECT_EQ(sentEvents(), 1);
    EXPECT_TRUE(model.hasConversation());

    // A section that starts with a request for its meeting answers instead of focusing.
    section.reset();
    layout.setRequest(QStringLiteral("remote-1"));
    auto& second = make();
    EXPECT_EQ(layout.request(), QString());
    EXPECT_EQ(second.focusRequest(), 0);
    EXPECT_EQ(second.questionsStarted(), 1);
}

TEST_F(LiveSectionTest, ThePanelsLayoutHandsItsQuickAnswerRequestOver) {
    core::Preferences panelPreferences;
    ui::live::LivePanelLayout panel(panelPreferences);
    auto& model = make();
    model.setLayout(&panel);
    panel.setQuickAnswerRequest(QStringLiteral("another-meeting"));
    EXPECT_EQ(panel.quickAnswerRequest(), QStringLiteral("another-meeting"));
    EXPECT_EQ(model.questionsStarted(), 0);
    panel.setQuickAnswerRequest(QStringLiteral("remote-1"));
    EXPECT_FALSE(panel.quickAnswerRequest().has_value()) << "taken up and cleared";
    ASSERT_TRUE(settledQuestion());
    ASSERT_EQ(turnBodies().size(), 1u);
    EXPECT_EQ(turnBodies().front()["meeting_intent"], "answer_last_question");
}

TEST_F(LiveSectionTest, QuickActionsCarryTheirIntentAndTheirCheckWatchesTheMeeting) {
    auto& model = make();
    const auto rows = AskLiveSectionModel::quickActionRows();
    ASSERT_EQ(rows.size(), 3);
    const std::vector<std::string> wire{"answer_last_question", "suggest_follow_up", "summary"};
    for (int i = 0; i < 3; ++i) {
        const auto row = rows[i].toMap();
        model.runQuickAction(row["text"].toString(), row["intent"].toInt());
        EXPECT_FALSE(model.canAsk()) << "one at a time";
        model.runQuickAction(row["text"].toString(), row["intent"].toInt());
        ASSERT_TRUE(settledQuestion());
        ASSERT_EQ(turnBodies().size(), size_t(i + 1));
        EXPECT_EQ(turnBodies().back()["meeting_intent"], wire[size_t(i)]);
        EXPECT_EQ(turnBodies().back()["question"], row["text"].toString().toStdString());
    }
    EXPECT_EQ(sentEvents(), 3);

    // The meeting ends while the transcript is flushed: the question fails with the no-meeting text.
    meeting.duringFlush = [this](const QString&) { meeting.setLiveCloudMeetingId(std::nullopt); };
    model.runQuickAction(core::strings::text("mac.panel.ask.catch_up"), Intent::summary);
    ASSERT_TRUE(spinUntil([&] { return !model.preparing(); }));
    EXPECT_EQ(session().state(), (AskSession::State{State::failed, core::strings::text("mac.panel.ask.no_meeting")}));
    EXPECT_EQ(turnBodies().size(), 3u);
    EXPECT_EQ(sentEvents(), 3);

    // Retrying it repeats the quick action with its intent, once the meeting is back.
    meeting.duringFlush = {};
    meeting.setLiveCloudMeetingId(QStringLiteral("remote-1"));
    model.retryQuestion(core::strings::text("mac.panel.ask.catch_up"));
    ASSERT_TRUE(settledQuestion());
    ASSERT_EQ(turnBodies().size(), 4u);
    EXPECT_EQ(turnBodies().back()["meeting_intent"], "summary");

    // A blocked policy: the policy's own message.
    service.state["policy"] = policy({{"available", false}, {"message", "Not in meetings."}});
    clock.advance(std::chrono::seconds(301));
    model.runQuickAction(core::strings::text("mac.panel.ask.catch_up"), Intent::summary);
    ASSERT_TRUE(spinUntil([&] { return !model.preparing(); }));
    EXPECT_EQ(session().state(), (AskSession::State{State::failed, QStringLiteral("Not in meetings.")}));
}

TEST_F(LiveSectionTest, ASessionThatFailedBeforeItsFirstTurnStillShowsItsConversation) {
    auto& model = make();
    EXPECT_FALSE(model.hasConversation());
    meeting.duringFlush = [this](const QString&) { meeting.setLiveCloudMeetingId(std::nullopt); };
    model.runQuickAction(core::strings::text("mac.panel.ask.suggest_follow_up"), Intent::suggestFollowUp);
    ASSERT_TRUE(spinUntil([&] { return !model.preparing(); }));
    EXPECT_EQ(session().stateKind(), State::failed);
    EXPECT_TRUE(turnBodies().empty());
    EXPECT_TRUE(model.hasConversation()) << "the failure shows in the conversation";
    EXPECT_FALSE(model.canAsk()) << "no live meeting any more";
    model.sendOrStop();
    EXPECT_FALSE(model.preparing());
}

TEST_F(LiveSectionTest, ReturnSendsTheDraftWithTheScreenAndStopsAnAnswer) {
    auto& model = make();
    service.state["ask"]["delta_delay_ms"] = 150;
    model.setDraft(QStringLiteral("What did they decide?"));
    model.sendOrStop();
    EXPECT_TRUE(model.preparing());
    ASSERT_TRUE(spinUntil([&] { return session().stateKind() == State::asking && turnBodies().size() == 1; }));
    EXPECT_FALSE(model.preparing());
    model.sendOrStop();
    EXPECT_EQ(session().stateKind(), State::stopped) << "Return while asking stops";
    ASSERT_EQ(turnBodies().size(), 1u);
    const json body = turnBodies().front();
    EXPECT_EQ(body["question"], "What did they decide?");
    EXPECT_EQ(body["meeting_intent"], "auto");
    EXPECT_EQ(body["active_meeting_id"], "remote-1");
    ASSERT_EQ(body["attachment_ids"].size(), 1u) << "the screen went along";
    EXPECT_EQ(screenUploads(), 1);
    EXPECT_EQ(windows.hides, 1) << "our windows were kept out";
    EXPECT_FALSE(model.screenOmitted());
    EXPECT_EQ(session().draft(), QString()) << "the sent draft is cleared";
    EXPECT_EQ(sentEvents(), 1);
}

TEST_F(LiveSectionTest, TheScreenIsOmittedWhenItCannotGoAndTheQuestionGoesAnyway) {
    enum class Why { fiveFiles, nothingGrabbed, notAllowed, uploadFails };
    struct Case {
        const char* name;
        Why why;
        int captures;
    };
    const std::vector<Case> cases{
        {"five composer files", Why::fiveFiles, 0},
        {"the grabber yields nothing", Why::nothingGrabbed, 1},
        {"screen recording not allowed", Why::notAllowed, 1},
        {"the upload fails", Why::uploadFails, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        auto& model = make();
        grabber.png = platform::screen::FakeScreenGrabber::defaultPicture();
        screenAllowed = true;
        captures = 0;
        switch (c.why) {
        case Why::fiveFiles:
            for (int i = 0; i < 5; ++i) ASSERT_TRUE(session().addAttachment(uploaded(QStringLiteral("f%1.txt").arg(i)), api()));
            break;
        case Why::nothingGrabbed: grabber.png.clear(); break;
        case Why::notAllowed: screenAllowed = false; break;
        case Why::uploadFails:
            service.http().script("POST", service.v1(QStringLiteral("ask/attachments")),
                                  fakes::HttpResponse::json(500, {{"error", "boom"}}));
            break;
        }
        const size_t before = turnBodies().size();
        model.setDraft(QStringLiteral("Who spoke last?"));
        model.sendOrStop();
        ASSERT_TRUE(settledQuestion());
        EXPECT_EQ(captures, c.captures);
        EXPECT_TRUE(model.screenOmitted());
        EXPECT_EQ(model.statusLine()["text"].toString(), core::strings::text("mac.panel.ask.screen_omitted"));
        ASSERT_EQ(turnBodies().size(), before + 1) << "the question still went";
        EXPECT_EQ(turnBodies().back()["question"], "Who spoke last?");
    }
}

TEST_F(LiveSectionTest, ABlankDraftGoesOnlyWithAFileAsTheFilesQuestion) {
    auto& model = make();
    defaults.setValue("assist.sendScreen", false);
    settings.setIncludesScreenWithQuestion(false);
    EXPECT_FALSE(model.includesScreen());
    model.setDraft(QStringLiteral("  \n"));
    model.sendOrStop();
    EXPECT_FALSE(model.preparing()) << "nothing to send";
    settings.setIncludesScreenWithQuestion(true);
    model.sendOrStop();
    EXPECT_FALSE(model.preparing()) << "the screen alone never starts a question";
    EXPECT_EQ(captures, 0);

    ASSERT_TRUE(session().addAttachment(uploaded(), api()));
    model.sendOrStop();
    ASSERT_TRUE(settledQuestion());
    ASSERT_EQ(turnBodies().size(), 1u);
    EXPECT_EQ(turnBodies().front()["question"], core::strings::text("ask.attach.question").toStdString());
    EXPECT_EQ(turnBodies().front()["attachment_ids"].size(), 2u) << "the file and the screen";
}

TEST_F(LiveSectionTest, TheMeetingEndingDuringTheUploadSendsNothingAndDeletesTheImage) {
    auto& model = make();
    delay("POST", "ask/attachments", 300);
    model.setDraft(QStringLiteral("Summarise"));
    model.sendOrStop();
    ASSERT_TRUE(spinUntil([&] { return captures == 1; }));
    meeting.setLiveCloudMeetingId(std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return !model.preparing(); }));
    EXPECT_EQ(deletes(), 1);
    EXPECT_TRUE(turnBodies().empty());
    EXPECT_EQ(session().draft(), QStringLiteral("Summarise"));
    EXPECT_TRUE(session().files().empty());
    EXPECT_EQ(sentEvents(), 0);

    // The same when the store keeps another session for the meeting meanwhile.
    meeting.setLiveCloudMeetingId(QStringLiteral("remote-1"));
    delay("POST", "ask/attachments", 300);
    model.sendOrStop();
    ASSERT_TRUE(spinUntil([&] { return captures == 2; }));
    store.reset();
    store.meetingSession(meetingUuid, QStringLiteral("Another"));
    ASSERT_TRUE(spinUntil([&] { return !model.preparing(); }));
    EXPECT_TRUE(turnBodies().empty());
    EXPECT_EQ(deletes(), 2);
}

TEST_F(LiveSectionTest, APolicyRefusalOnTheComposerRoadKeepsTheDraft) {
    service.state["policy"] = policy({{"available", false}, {"message", "Ask is off here."}});
    auto& model = make();
    model.setDraft(QStringLiteral("Budget?"));
    model.sendOrStop();
    ASSERT_TRUE(spinUntil([&] { return !model.preparing(); }));
    EXPECT_EQ(model.attachmentError(), QStringLiteral("Ask is off here."));
    EXPECT_TRUE(model.statusLine()["warning"].toBool());
    EXPECT_EQ(session().draft(), QStringLiteral("Budget?"));
    EXPECT_EQ(session().stateKind(), State::idle) << "the session never asked";
    EXPECT_EQ(captures, 0);
    EXPECT_TRUE(turnBodies().empty());

    // A policy that cannot be fetched again: the blocking policy still known gives its message.
    service.state["policy"] = nullptr;
    clock.advance(std::chrono::seconds(301));
    model.sendOrStop();
    ASSERT_TRUE(spinUntil([&] { return !model.preparing(); }));
    EXPECT_EQ(model.attachmentError(), QStringLiteral("Ask is off here."));
    EXPECT_TRUE(settings.couldNotCheckPolicy());

    // The next question clears it.
    service.state["policy"] = policy({{"available", true}});
    clock.advance(std::chrono::seconds(301));
    model.sendOrStop();
    EXPECT_EQ(model.attachmentError(), QString());
    ASSERT_TRUE(settledQuestion());
    EXPECT_EQ(turnBodies().size(), 1u);
    EXPECT_EQ(sentEvents(), 1) << "one event per question sent";
}

TEST_F(LiveSectionTest, ARetriedTypedQuestionKeepsItsContextAfterTheMeetingEnded) {
    auto& model = make();
    settings.setIncludesScreenWithQuestion(false);
    model.setDraft(QStringLiteral("Budget?"));
    model.sendOrStop();
    ASSERT_TRUE(settledQuestion());
    meeting.setLiveCloudMeetingId(std::nullopt);
    model.retryQuestion(QStringLiteral("Budget?"));
    ASSERT_TRUE(spinUntil([&] { return turnBodies().size() == 2u && session().stateKind() != State::asking; }));
    const json retried = turnBodies().back();
    EXPECT_EQ(retried["meeting_intent"], "auto");
    EXPECT_EQ(retried["context_meeting_id"], "remote-1");
    EXPECT_FALSE(retried.contains("active_meeting_id")) << "no live meeting any more";
    EXPECT_EQ(sentEvents(), 2);
}

TEST_F(LiveSectionTest, ACitationOpensInTheMainWindowWithTheMeetingsSession) {
    auto& model = make();
    model.openCitationObject({{QStringLiteral("kind"), QStringLiteral("transcript")},
                              {QStringLiteral("meetingId"), QStringLiteral("m-9")},
                              {QStringLiteral("segmentId"), QStringLiteral("s-3")},
                              {QStringLiteral("startMs"), 61000},
                              {QStringLiteral("number"), 2}});
    ASSERT_TRUE(store.citationToOpen().has_value());
    EXPECT_EQ(store.citationToOpen()->kind, api::AskCitation::Kind::transcript);
    EXPECT_EQ(store.citationToOpen()->meetingId, QStringLiteral("m-9"));
    EXPECT_EQ(store.citationToOpen()->segmentId, QStringLiteral("s-3"));
    EXPECT_EQ(store.citationToOpen()->startMs, 61000);
    EXPECT_EQ(store.citationSessionToOpen(), model.session());
    EXPECT_EQ(mainWindowOpened, 1);
}

}  // namespace velto::ask::views::testing

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

#include "AskLiveSectionTest.moc"
