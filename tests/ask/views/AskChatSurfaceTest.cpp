// The main window's Ask chat surface and its history list over the fake service's Ask, policy and
// workspace routes, a meeting library and folder store on a temporary database, a plain dock store
// and fake time: the account task and its history loads (guarded per account), asking, the
// presentations and Escape, and the history rows with their stored chats.
#include "ask/AskFixture.h"
#include "ask/AskPolicyFixture.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "fakes/PolicyRoutes.h"
#include "folders/FolderStore.h"
#include "folders/WorkspaceMeetings.h"
#include "platform/network/Connectivity.h"
#include "store/AppDatabase.h"
#include "store/MeetingLibrary.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "ask/views/AskChatSurfaceModel.h"
#include "ask/views/AskHistoryModel.h"
#include "ask/views/AskLiveSectionModel.h"
#include "ask/views/AskLiveMeetingSample.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velto::ask::views::testing {
namespace {

using velto::ask::AskDockStore;
using velto::ask::AskSession;
using velto::ask::testing::AskFixture;
using velto::ask::testing::json;
using Presentation = AskDockStore::Presentation;
using State = AskSession::StateKind;
using Row = AskHistoryModel::Row;
using namespace std::chrono_literals;

json chatJson(const std::string& id, const std::string& title, const json& scope = {{"folder_ids", json::array()}, {"meeting_ids", json::array()}}) {
    json turn = velto::ask::testing::turnJson(id + "_turn");
    turn["question"] = title;
    turn["answer"] = "An answer.";
    return {{"id", id}, {"title", title}, {"scope", scope}, {"created_at", "2026-12-10T10:00:00.000Z"},
            {"last_turn_at", "2026-12-10T10:00:00.000Z"}, {"turns", json::array({turn})}};
}

class ChatSurfaceTest : public AskFixture {
protected:
    ChatSurfaceTest() {
        fakes::installPolicyRoutes(service);
        service.state["policy"] = velto::ask::testing::askPolicy({{"available", true}});
        settings.adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
        library->setOwnerId(QStringLiteral("u1"));
        library->setOrganizationId(QStringLiteral("o1"));
        setChats({chatJson("chat_1", "First chat")});
    }
    ~ChatSurfaceTest() override {
        surface.reset();
        spinUntil([] { return false; }, 20);
    }

    void setChats(const std::vector<json>& chats) {
        json list = json::array();
        for (const auto& c : chats) list.push_back(c);
        service.state["ask"]["chats"] = list;
    }
    // The surface as a window makes it, its account task ended.
    AskChatSurfaceModel& make() {
        surface = std::make_unique<AskChatSurfaceModel>();
        surface->setStore(&store);
        surface->setLibrary(library.get());
        surface->setFolders(&folders);
        surface->setWorkspaceMeetings(&workspace);
        surface->setClient(client.get());
        surface->setAssist(&settings);
        surface->setMeetingSource(&meeting);
        surface->setClock(&clock);
        surface->componentComplete();
        EXPECT_TRUE(spinUntil([&] { return !surface->loadingHistory() && surface->cloudHasMeetings().has_value(); }));
        return *surface;
    }
    QStringList historyIds() const {
        QStringList ids;
        for (const auto& chat : surface->history()) ids << chat.id;
        return ids;
    }
    bool settled(AskSession& session) {
        return spinUntil([&] { return session.stateKind() != State::asking && !session.loadingModels(); });
    }

    test::TempDir temp;
    core::Preferences defaults;
    test::FakeClock clock;
    accounts::AssistSettings settings{*client, &defaults, &clock};
    std::shared_ptr<store::AppDatabase> db = store::AppDatabase::open(temp.file("velto.sqlite"));
    std::unique_ptr<store::MeetingLibrary> library = std::make_unique<store::MeetingLibrary>(db, nullptr, &defaults);
    platform::network::FakeNetworkPathMonitor* monitor = new platform::network::FakeNetworkPathMonitor;
    platform::network::Connectivity connectivity{std::unique_ptr<platform::network::NetworkPathMonitor>(monitor)};
    folders::FolderStore folders{library.get(), client, &connectivity};
    folders::WorkspaceMeetings workspace{client};
    AskDockStore store;
    AskLiveMeetingSample meeting;
    std::unique_ptr<AskChatSurfaceModel> surface;
};

// ---- The account task ----

TEST_F(ChatSurfaceTest, TheFirstAccountPinsTheAllMeetingsSessionProbesAndLoadsTheHistory) {
    auto& model = make();
    ASSERT_NE(store.pinned(), nullptr);
    EXPECT_EQ(store.pinned()->scope(), api::AskScope::all());
    EXPECT_EQ(store.pinned()->label(), core::strings::text("mac.chat.scope.your_meetings"));
    EXPECT_EQ(model.accountKey(), QStringLiteral("o1|u1"));
    EXPECT_EQ(historyIds(), QStringList{QStringLiteral("chat_1")});
    ASSERT_EQ(requests("GET", "ask/chats").size(), 1);
    EXPECT_EQ(requests("GET", "ask/chats").front().query(QStringLiteral("limit")), QStringLiteral("30"));
    const auto probes = requests("GET", "meetings");
    ASSERT_EQ(probes.size(), 1);
    EXPECT_EQ(probes.front().query(QStringLiteral("limit")), QStringLiteral("1"));
    EXPECT_EQ(probes.front().query(QStringLiteral("before")), std::nullopt);
    EXPECT_EQ(model.cloudHasMeetings(), std::optional<bool>(false)) << "the fake's workspace is empty";
    EXPECT_FALSE(model.hasMeetings());

    // A workspace with a meeting: the next account's probe says so.
    service.state["workspace_meetings"] = json::array({{{"id", "wm_1"}, {"user_id", "other"}, {"title", "Standup"},
                                                        {"kind", "meeting"}, {"started_at", "2026-12-14T15:00:00Z"},
                                                        {"has_note", false}, {"segment_count", 0}}});
    library->setOrganizationId(QStringLiteral("o2"));
    ASSERT_TRUE(spinUntil([&] { return model.cloudHasMeetings().has_value(); }));
    EXPECT_TRUE(model.hasMeetings());
}

TEST_F(ChatSurfaceTest, ANewAccountEmptiesTheHistoryAtOnceAndTheOldAccountsLateAnswerChangesNothing) {
    auto& model = make();
    ASSERT_EQ(historyIds(), QStringList{QStringLiteral("chat_1")});

    // The history button's load for the first account is slow; the account changes meanwhile.
    delay("GET", "ask/chats", 300);
    model.loadHistory();
    ASSERT_TRUE(model.loadingHistory());
    store.reset();
    ASSERT_EQ(store.pinned(), nullptr);
    library->setOrganizationId(QStringLiteral("o2"));
    EXPECT_TRUE(model.history().empty()) << "emptied at once";
    ASSERT_NE(store.pinned(), nullptr) << "the all-meetings session is pinned again";
    EXPECT_EQ(store.pinned()->scope(), api::AskScope::all());
    EXPECT_EQ(model.cloudHasMeetings(), std::nullopt);

    // The new account's chats differ; the old answer (made before) must not show.
    setChats({chatJson("chat_2", "Second account")});
    bool oldShown = false;
    QObject::connect(&model, &AskChatSurfaceModel::historyChanged, &model, [&] {
        for (const auto& chat : model.history()) oldShown |= chat.id == QStringLiteral("chat_1");
    });
    ASSERT_TRUE(spinUntil([&] { return requests("GET", "ask/chats").size() == 3 && !model.loadingHistory(); }));
    EXPECT_FALSE(oldShown);
    EXPECT_EQ(historyIds(), QStringList{QStringLiteral("chat_2")});
    EXPECT_FALSE(model.hasHistoryError());
}

TEST_F(ChatSurfaceTest, ASwitchDuringARunningLoadStillLoadsTheNewAccountsHistory) {
    auto& model = make();
    // The first account's load is still out when the account changes: the new account's load
    // waits for it instead of being taken for it, then runs.
    delay("GET", "ask/chats", 300);
    model.loadHistory();
    ASSERT_TRUE(model.loadingHistory());
    setChats({chatJson("chat_2", "Second account")});
    library->setOwnerId(QStringLiteral("u2"));
    EXPECT_TRUE(model.loadingHistory());
    ASSERT_TRUE(spinUntil([&] { return requests("GET", "ask/chats").size() == 3; }));
    ASSERT_TRUE(spinUntil([&] { return !model.loadingHistory(); }));
    EXPECT_EQ(historyIds(), QStringList{QStringLiteral("chat_2")});

    // Within one account a second load while one runs still returns at once.
    delay("GET", "ask/chats", 200);
    model.loadHistory();
    model.loadHistory();
    ASSERT_TRUE(spinUntil([&] { return !model.loadingHistory(); }));
    EXPECT_EQ(requests("GET", "ask/chats").size(), 4);
}

TEST_F(ChatSurfaceTest, AFailedHistoryLoadKeepsTheChatsAndShowsItsErrorUntilTheNextSuccess) {
    auto& model = make();
    service.http().script("GET", service.v1(QStringLiteral("ask/chats")),
                          [](const fakes::HttpRequest&) { return fakes::HttpResponse::error(503, "down", "Down for a while"); });
    model.loadHistory();
    ASSERT_TRUE(spinUntil([&] { return !model.loadingHistory(); }));
    EXPECT_TRUE(model.hasHistoryError());
    EXPECT_EQ(historyIds(), QStringList{QStringLiteral("chat_1")});
    model.loadHistory();
    ASSERT_TRUE(spinUntil([&] { return !model.loadingHistory(); }));
    EXPECT_FALSE(model.hasHistoryError());
}

TEST_F(ChatSurfaceTest, APolicyBlockingCloudMeetingsSendsNoProbe) {
    json blocked = velto::ask::testing::askPolicy({{"available", true}});
    blocked["features"]["cloud_meetings"] = {{"available", false}};
    service.state["policy"] = blocked;
    wait(settings.refreshPolicy());
    ASSERT_TRUE(settings.policy().blocks(accounts::AssistSettings::Feature::cloudMeetings));
    auto& model = make();
    EXPECT_EQ(count("GET", "meetings"), 0);
    EXPECT_EQ(model.cloudHasMeetings(), std::optional<bool>(false));
    EXPECT_FALSE(model.hasMeetings()) << "no local, listed or cloud meetings: the no-meetings introduction";
    EXPECT_EQ(historyIds(), QStringList{QStringLiteral("chat_1")}) << "the history still loads";
}

TEST_F(ChatSurfaceTest, AFailedProbeLeavesCloudMeetingsUnknown) {
    service.http().script("GET", service.v1(QStringLiteral("meetings")),
                          [](const fakes::HttpRequest&) { return fakes::HttpResponse::error(500, "e", "Broken"); });
    auto model = std::make_unique<AskChatSurfaceModel>();
    model->setStore(&store);
    model->setLibrary(library.get());
    model->setClient(client.get());
    model->setAssist(&settings);
    model->componentComplete();
    ASSERT_TRUE(spinUntil([&] { return count("GET", "ask/chats") == 1 && !model->loadingHistory(); }));
    EXPECT_EQ(model->cloudHasMeetings(), std::nullopt);
    EXPECT_FALSE(model->hasMeetings());
}

// ---- Asking ----

TEST_F(ChatSurfaceTest, SubmitWhileCollapsedFloatsAndFocusesWithoutSending) {
    auto& model = make();
    model.setDraft(QStringLiteral("What was decided?"));
    ASSERT_EQ(model.presentation(), AskChatSurfaceModel::Presentation::collapsed);
    model.submit();
    EXPECT_EQ(store.presentation(), Presentation::floating);
    EXPECT_EQ(model.focusRequests(), 1);
    EXPECT_EQ(model.questionsStarted(), 0);
    EXPECT_TRUE(turnBodies().isEmpty());

    // Floating, the same Return asks, naming the live cloud meeting as the active one.
    meeting.setLiveCloudMeetingId(QStringLiteral("remote-live"));
    model.submit();
    AskSession& session = *store.pinned();
    EXPECT_EQ(session.stateKind(), State::asking);
    EXPECT_TRUE(model.asking());
    // Return while the answer streams stops it and sends nothing more.
    model.submit();
    EXPECT_EQ(session.stateKind(), State::stopped);
    EXPECT_EQ(model.questionsStarted(), 1);
    ASSERT_TRUE(settled(session));
    EXPECT_TRUE(turnBodies().isEmpty()) << "stopped during its check, before anything went";

    model.setDraft(QStringLiteral("What was decided?"));
    model.submit();
    ASSERT_TRUE(settled(session));
    ASSERT_EQ(turnBodies().size(), 1);
    EXPECT_EQ(turnBodies().front()["question"], "What was decided?");
    EXPECT_EQ(turnBodies().front()["active_meeting_id"], "remote-live");
    EXPECT_TRUE(model.hasConversation());
}

TEST_F(ChatSurfaceTest, AnEmptyDraftOnlyFocusesAndAReadyAttachmentAsksTheAttachmentQuestion) {
    auto& model = make();
    store.setPresentation(Presentation::floating);
    AskSession& session = *store.pinned();
    model.submit();
    EXPECT_EQ(model.focusRequests(), 1);
    EXPECT_EQ(model.questionsStarted(), 0);
    EXPECT_FALSE(model.canSubmit());

    ASSERT_TRUE(session.addAttachment(uploaded(), api()));
    ASSERT_TRUE(spinUntil([&] { return model.canSubmit(); }));
    model.submit();
    ASSERT_TRUE(settled(session));
    ASSERT_EQ(turnBodies().size(), 1);
    EXPECT_EQ(turnBodies().front()["question"], core::strings::text("ask.attach.question").toStdString());
    EXPECT_EQ(model.focusRequests(), 1);
}

TEST_F(ChatSurfaceTest, WithoutAPinnedSessionTheFallbackDraftDecides) {
    auto& model = make();
    store.unpin();
    EXPECT_FALSE(model.canSubmit());
    model.setDraft(QStringLiteral("   \n"));
    EXPECT_EQ(model.fallbackDraft(), QStringLiteral("   \n"));
    EXPECT_FALSE(model.canSubmit());
    model.setDraft(QStringLiteral("Hello"));
    EXPECT_TRUE(model.canSubmit());
    store.setPresentation(Presentation::floating);
    model.submit();
    EXPECT_EQ(model.questionsStarted(), 0) << "nothing more happens without a session";
    // A new chat pins a fresh session and empties the fallback draft.
    model.newChat();
    EXPECT_EQ(model.fallbackDraft(), QString());
    ASSERT_NE(store.pinned(), nullptr);
    EXPECT_EQ(store.sessions().value(api::AskScope::all()), store.pinned());
}

TEST_F(ChatSurfaceTest, ARetryAsksWithTheLastContextAndNotWhileAsking) {
    auto& model = make();
    store.setPresentation(Presentation::floating);
    AskSession& session = *store.pinned();
    model.setDraft(QStringLiteral("first"));
    model.submit();
    model.retry(QStringLiteral("ignored while asking"));
    EXPECT_EQ(model.questionsStarted(), 1);
    ASSERT_TRUE(settled(session));
    model.retry(QStringLiteral("again please"));
    ASSERT_TRUE(settled(session));
    ASSERT_EQ(turnBodies().size(), 2);
    EXPECT_EQ(turnBodies().back()["question"], "again please");
}

TEST_F(ChatSurfaceTest, SuggestionsAskAtOnceAndIntroductionsOnlyFillTheComposer) {
    auto& model = make();
    store.setPresentation(Presentation::floating);
    model.fillIntroduction(QStringLiteral("chat.intro.recap_prompt"));
    EXPECT_EQ(model.draft(), core::strings::text("chat.intro.recap_prompt"));
    EXPECT_EQ(model.focusRequests(), 1);
    EXPECT_EQ(model.questionsStarted(), 0);
    model.askSuggestion(QStringLiteral("mac.chat.question.catch_up"));
    EXPECT_EQ(model.questionsStarted(), 1);
    ASSERT_TRUE(settled(*store.pinned()));
    ASSERT_EQ(turnBodies().size(), 1);
    EXPECT_EQ(turnBodies().front()["question"], core::strings::text("mac.chat.question.catch_up").toStdString());
}

// ---- Presentations, focus and Escape ----

TEST_F(ChatSurfaceTest, EscapeInThePageClosesEvidenceThenHistoryThenReturnsAndCollapses) {
    auto& model = make();
    int returns = 0;
    QObject::connect(&model, &AskChatSurfaceModel::returnToContentRequested, &model, [&] {
        ++returns;
        EXPECT_EQ(store.presentation(), Presentation::page) << "the shell returns before the surface collapses";
        store.setPresentation(Presentation::floating);
    });
    store.setPresentation(Presentation::page);
    model.setFocused(true);
    model.setShowsHistory(true);
    model.setShowsEvidence(true);
    clock.advance(10s);

    EXPECT_TRUE(model.escape());
    EXPECT_FALSE(model.showsEvidence());
    EXPECT_DOUBLE_EQ(model.evidenceDismissedAt(), 10.0);
    EXPECT_TRUE(model.showsHistory());
    clock.advance(100ms);
    EXPECT_TRUE(model.escape()) << "the same press as the popover's close";
    EXPECT_TRUE(model.showsHistory());
    clock.advance(200ms);
    EXPECT_TRUE(model.escape());
    EXPECT_FALSE(model.showsHistory());
    EXPECT_EQ(store.presentation(), Presentation::page);
    EXPECT_TRUE(model.escape());
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(store.presentation(), Presentation::collapsed);
    EXPECT_FALSE(model.focused());
    EXPECT_FALSE(model.escape()) << "nothing left";
}

TEST_F(ChatSurfaceTest, EnteringCollapsedClosesThePopoversAndDropsFocus) {
    auto& model = make();
    store.setPresentation(Presentation::floating);
    model.setShowsHistory(true);
    model.setShowsEvidence(true);
    model.setFocused(true);
    store.setPresentation(Presentation::collapsed);
    EXPECT_FALSE(model.showsHistory());
    EXPECT_FALSE(model.showsEvidence());
    EXPECT_FALSE(model.focused());

    // A new open request floats the dock; the pill's click floats and focuses.
    store.requestNewSession(api::AskScope::all(), QStringLiteral("x"));
    EXPECT_EQ(store.presentation(), Presentation::floating);
    store.setPresentation(Presentation::collapsed);
    model.openPill();
    EXPECT_EQ(store.presentation(), Presentation::floating);
    EXPECT_EQ(model.focusRequests(), 1);
}

TEST_F(ChatSurfaceTest, DismissCollapsesOnlyTheFloatingCardAndActivateFloatsThePill) {
    auto& model = make();
    for (const auto presentation : {Presentation::page, Presentation::collapsed}) {
        store.setPresentation(presentation);
        model.dismiss();
        EXPECT_EQ(store.presentation(), presentation);
    }
    model.activate();
    EXPECT_EQ(store.presentation(), Presentation::floating);
    model.setShowsHistory(true);
    model.setFocused(true);
    model.dismiss();
    EXPECT_EQ(store.presentation(), Presentation::collapsed);
    EXPECT_FALSE(model.showsHistory());
    EXPECT_FALSE(model.focused());

    // The header: expand asks the shell outside the page, return inside it; collapse collapses.
    int expands = 0, returns = 0;
    QObject::connect(&model, &AskChatSurfaceModel::expandRequested, &model, [&] { ++expands; });
    QObject::connect(&model, &AskChatSurfaceModel::returnToContentRequested, &model, [&] { ++returns; });
    store.setPresentation(Presentation::floating);
    model.expandOrReturn();
    store.setPresentation(Presentation::page);
    model.expandOrReturn();
    EXPECT_EQ(expands, 1);
    EXPECT_EQ(returns, 1);
    store.setPresentation(Presentation::floating);
    model.setFocused(true);
    model.collapse();
    EXPECT_EQ(store.presentation(), Presentation::collapsed);
    EXPECT_FALSE(model.focused());
}

TEST_F(ChatSurfaceTest, TheConversationHeightAndThePlaceholderFollowThePresentation) {
    auto& model = make();
    AskSession& session = *store.pinned();
    store.setPresentation(Presentation::floating);
    EXPECT_EQ(model.conversationHeight(600), -1) << "the empty state takes its own height";
    EXPECT_EQ(model.placeholder(), core::strings::text("mac.chat.placeholder"));
    model.setDraft(QStringLiteral("go"));
    model.submit();
    ASSERT_TRUE(settled(session));
    struct Case {
        qreal surface, expected;
    };
    for (const Case c : {Case{200, 100}, Case{300, 100}, Case{420, 220}, Case{550, 350}, Case{900, 350}})
        EXPECT_EQ(model.conversationHeight(c.surface), c.expected) << c.surface;
    store.setPresentation(Presentation::collapsed);
    EXPECT_EQ(model.conversationHeight(900), 0);
    EXPECT_EQ(model.placeholder(), core::strings::text("mac.chat.continue"));
}

TEST_F(ChatSurfaceTest, ANewPinnedSessionClosesEvidenceAndPutsTheCaretAfterItsDraft) {
    auto& model = make();
    model.setShowsEvidence(true);
    const double before = model.evidenceDismissedAt();
    AskSession* other = store.startNewSession(api::AskScope::folder(QStringLiteral("f1")), QStringLiteral("Folder"));
    store.setPinned(nullptr);
    model.setShowsEvidence(true);
    other->setDraft(QStringLiteral("draft é"));
    store.setPinned(other);
    EXPECT_FALSE(model.showsEvidence());
    EXPECT_EQ(model.evidenceDismissedAt(), before) << "closed directly, not through the binding";
    EXPECT_EQ(model.selectionLocation(), 7);
    EXPECT_EQ(model.selectionLength(), 0);
    ASSERT_TRUE(spinUntil([&] { return count("GET", "ask/models") >= 1 && !other->loadingModels(); }));
}

TEST_F(ChatSurfaceTest, ACitationOpensThroughTheShellWithThePinnedSession) {
    auto& model = make();
    QStringList opened;
    double at = 0;
    QObject::connect(&model, &AskChatSurfaceModel::openCitedRequested, &model,
                     [&](const QString& kind, const QString& meetingId, const QString& segmentId, const QString& session,
                         double startMs) {
                         opened = {kind, meetingId, segmentId, session};
                         at = startMs;
                     });
    model.openCitation({{QStringLiteral("kind"), QStringLiteral("transcript")},
                        {QStringLiteral("meetingId"), QStringLiteral("wm_1")},
                        {QStringLiteral("segmentId"), QStringLiteral("seg_1")},
                        {QStringLiteral("startMs"), 65000.0}});
    EXPECT_EQ(opened, (QStringList{"transcript", "wm_1", "seg_1", store.pinned()->id()}));
    EXPECT_EQ(at, 65000.0) << "the cited line's start goes along";
    model.openCitation({{QStringLiteral("kind"), QStringLiteral("noteItem")}, {QStringLiteral("meetingId"), QStringLiteral("wm_1")}});
    EXPECT_EQ(at, -1.0) << "none without one";
}

// ---- The history list ----

class HistoryListTest : public ChatSurfaceTest {
protected:
    AskHistoryModel& list() {
        if (!history) {
            history = std::make_unique<AskHistoryModel>();
            history->setSurface(surface.get());
        }
        return *history;
    }
    QList<Row> rows() { return list().rows(); }
    std::unique_ptr<AskHistoryModel> history;
};

TEST_F(HistoryListTest, SessionsWithSomethingComeFirstAndOpenChatsAreNotListedTwice) {
    setChats({chatJson("chat_1", "First chat"), chatJson("chat_2", "Second chat")});
    auto& model = make();
    AskSession& pinned = *store.pinned();
    EXPECT_EQ(rows(), (QList<Row>{{Row::Kind::chat, "chat_1", "First chat"}, {Row::Kind::chat, "chat_2", "Second chat"}}))
        << "the empty pinned session is not listed";

    pinned.setDraft(QStringLiteral("typing"));
    ASSERT_EQ(rows().size(), 3);
    EXPECT_EQ(rows().front(), (Row{Row::Kind::session, pinned.id(), pinned.label()}));
    pinned.setDraft(QString());
    EXPECT_EQ(rows().size(), 2);

    // A stored chat opened as a session: never a chat row, and no row while empty (it has turns).
    model.setShowsHistory(true);
    list().choose(1);
    EXPECT_TRUE(model.loadingHistory());
    EXPECT_FALSE(list().data(list().index(0), AskHistoryModel::EnabledRole).toBool()) << "chat rows wait";
    ASSERT_TRUE(spinUntil([&] { return !model.loadingHistory(); }));
    EXPECT_FALSE(model.showsHistory());
    AskSession* opened = store.pinned();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->chatId(), std::optional<QString>(QStringLiteral("chat_2")));
    EXPECT_EQ(rows(), (QList<Row>{{Row::Kind::session, opened->id(), QStringLiteral("Second chat")},
                                  {Row::Kind::chat, "chat_1", "First chat"}}));

    // A session row pins its session and closes the popover.
    model.setShowsHistory(true);
    pinned.setDraft(QStringLiteral("back"));
    const QList<Row> now = rows();
    const int at = int(std::find_if(now.begin(), now.end(), [&](const Row& r) { return r.id == pinned.id(); }) - now.begin());
    list().choose(at);
    EXPECT_EQ(store.pinned(), &pinned);
    EXPECT_FALSE(model.showsHistory());
}

TEST_F(HistoryListTest, TheEmptyLineShowsOnlyWithNothingListedLoadingOrFailed) {
    setChats({});
    auto& model = make();
    EXPECT_EQ(list().count(), 0);
    EXPECT_TRUE(list().showsEmpty());
    delay("GET", "ask/chats", 200);
    model.loadHistory();
    EXPECT_TRUE(list().loading());
    EXPECT_FALSE(list().showsEmpty());
    ASSERT_TRUE(spinUntil([&] { return !model.loadingHistory(); }));
    EXPECT_TRUE(list().showsEmpty());
}

TEST_F(HistoryListTest, AnAccountChangeDuringAChatFetchKeepsThePopoverOpenAndEndsLoading) {
    auto& model = make();
    model.setShowsHistory(true);
    delay("GET", "ask/chats/chat_1", 300);
    AskSession* before = store.pinned();
    list().choose(0);
    ASSERT_TRUE(model.loadingHistory());
    library->setOrganizationId(QStringLiteral("o2"));
    ASSERT_TRUE(spinUntil([&] { return !model.loadingHistory() && count("GET", "ask/chats") == 2; }));
    EXPECT_TRUE(model.showsHistory());
    EXPECT_EQ(store.pinned(), before);
    for (AskSession* session : store.recentSessions()) EXPECT_FALSE(session->chatId().has_value());
    EXPECT_EQ(historyIds(), QStringList{QStringLiteral("chat_1")}) << "the new account's history loaded after the fetch";

    // A failed fetch shows its error, whatever the account.
    service.http().script("GET", service.v1(QStringLiteral("ask/chats/chat_1")),
                          [](const fakes::HttpRequest&) { return fakes::HttpResponse::error(500, "e", "Broken"); });
    list().choose(0);
    ASSERT_TRUE(spinUntil([&] { return !model.loadingHistory(); }));
    EXPECT_TRUE(model.hasHistoryError());
    EXPECT_EQ(list().error(), model.historyErrorText());
    EXPECT_TRUE(model.showsHistory());
}

TEST_F(HistoryListTest, AStoredChatIsLabelledByWhatItSearched) {
    service.http().script("GET", service.v1(QStringLiteral("folders")), [](const fakes::HttpRequest&) {
        return fakes::HttpResponse::data(json::array({{{"id", "f1"}, {"name", "Design"}, {"updated_at", "2026-12-01T00:00:00Z"},
                                                       {"is_owner", true}, {"can_manage", true}, {"visibility", "private"},
                                                       {"joined", true}}}));
    }, -1);
    wait(folders.refresh());
    db->queue().write([](store::Database& d) {
        for (const auto& [id, remote, title] :
             {std::tuple{"11111111-1111-1111-1111-111111111111", "rm_titled", "Weekly standup"},
              std::tuple{"22222222-2222-2222-2222-222222222222", "rm_untitled", ""}})
            d.execute("INSERT INTO meetings (id, owner_user_id, remote_id, title, started_at, ended_at, transcriber_id, created_at, "
                      "updated_at, completed_at, mode) VALUES (?, 'u1', ?, ?, '2026-12-01 10:00:00.000', '2026-12-01 11:00:00.000', 'w', "
                      "'2026-12-01 10:00:00.000', '2026-12-01 10:00:00.000', '2026-12-01 11:00:00.000', 'cloud')",
                      QString::fromLatin1(id).toUpper(), QString::fromLatin1(remote), QString::fromLatin1(title));
    });
    ASSERT_TRUE(spinUntil([&] { return library->meetings().size() == 2; }));

    struct Case {
        api::AskScope scope;
        QString label;
    };
    api::AskScope twoFolders;
    twoFolders.folderIds = {QStringLiteral("f1"), QStringLiteral("f2")};
    api::AskScope dated = api::AskScope::all();
    dated.since = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    const std::vector<Case> cases{
        {api::AskScope::all(), core::strings::text("mac.chat.scope.your_meetings")},
        {api::AskScope::folder(QStringLiteral("f1")), QStringLiteral("Design")},
        {api::AskScope::folder(QStringLiteral("unknown")), core::strings::text("mac.chat.selected_meetings")},
        {api::AskScope::meeting(QStringLiteral("rm_titled")), QStringLiteral("Weekly standup")},
        {api::AskScope::meeting(QStringLiteral("rm_untitled")), core::strings::text("mac.home.detail.untitled")},
        {api::AskScope::meeting(QStringLiteral("rm_elsewhere")), core::strings::text("mac.chat.selected_meetings")},
        {twoFolders, core::strings::text("mac.chat.selected_meetings")},
        {dated, core::strings::text("mac.chat.selected_meetings")},
    };
    for (const auto& c : cases) EXPECT_EQ(storedChatLabel(c.scope, &folders, library.get()), c.label) << c.label.toStdString();

    // Opening a stored chat of one folder labels its session with the folder's name.
    setChats({chatJson("chat_f", "About design", {{"folder_ids", {"f1"}}, {"meeting_ids", json::array()}})});
    auto& model = make();
    ASSERT_EQ(list().count(), 1);
    list().choose(0);
    ASSERT_TRUE(spinUntil([&] { return !model.loadingHistory(); }));
    EXPECT_EQ(store.pinned()->label(), QStringLiteral("Design"));
}

}  // namespace
}  // namespace velto::ask::views::testing
