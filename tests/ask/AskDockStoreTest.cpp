// The store of the process's Ask sessions: which session a scope or a live meeting gets, pinning,
// the dock's presentation, and resetting.
#include "ask/AskDockStore.h"

#include <gtest/gtest.h>
#include <limits>

using namespace velto;
using namespace velto::ask;
using Presentation = AskDockStore::Presentation;

namespace {

struct Counts {
    int presentation = 0, pinned = 0, citation = 0, citationSession = 0, openRequests = 0, recent = 0;
};
Counts watch(AskDockStore& store, Counts& counts) {
    QObject::connect(&store, &AskDockStore::presentationChanged, [&] { ++counts.presentation; });
    QObject::connect(&store, &AskDockStore::pinnedChanged, [&] { ++counts.pinned; });
    QObject::connect(&store, &AskDockStore::citationToOpenChanged, [&] { ++counts.citation; });
    QObject::connect(&store, &AskDockStore::citationSessionToOpenChanged, [&] { ++counts.citationSession; });
    QObject::connect(&store, &AskDockStore::openRequestsChanged, [&] { ++counts.openRequests; });
    QObject::connect(&store, &AskDockStore::recentSessionsChanged, [&] { ++counts.recent; });
    return counts;
}

api::AskChat storedChat(const QString& id) {
    return {id, QStringLiteral("Budget"), api::AskScope::folder(QStringLiteral("f1")), QStringLiteral("gpt-4o"), {}, {}, {}};
}

}  // namespace

TEST(AskDockStore, ScopesAndMeetingsGetTheirOwnSessions) {
    AskDockStore store;
    const QUuid meeting = QUuid::createUuid();
    api::AskScope folder = api::AskScope::folder(QStringLiteral("f1"));
    auto* first = store.session(folder, QStringLiteral("Folder"));
    EXPECT_EQ(store.session(api::AskScope::folder(QStringLiteral("f1")), QStringLiteral("Other label")), first);
    EXPECT_EQ(store.recentSessions().size(), 1);
    EXPECT_EQ(first->label(), QStringLiteral("Folder"));
    EXPECT_EQ(store.pinned(), nullptr);

    EXPECT_EQ(store.existingMeetingSession(meeting), nullptr);
    auto* live = store.meetingSession(meeting, QStringLiteral("Live"));
    EXPECT_EQ(store.meetingSession(meeting, QStringLiteral("Live")), live);
    EXPECT_EQ(store.existingMeetingSession(meeting), live);
    EXPECT_EQ(live->scope(), api::AskScope::all());
    auto* all = store.session(api::AskScope::all(), QStringLiteral("All"));
    EXPECT_NE(all, live) << "a meeting's session is not the scope's";
    EXPECT_EQ(store.recentSessions(), (QList<AskSession*>{all, live, first}));
    EXPECT_EQ(store.sessions().size(), 2);
    EXPECT_EQ(store.meetingSessions().size(), 1);

    auto* fresh = store.startNewSession(folder, QStringLiteral("Folder"));
    auto* fresher = store.startNewSession(folder, QStringLiteral("Folder"));
    EXPECT_NE(fresh, fresher);
    EXPECT_NE(fresh, first);
    EXPECT_EQ(store.recentSessions().mid(0, 2), (QList<AskSession*>{fresher, fresh}));
    EXPECT_EQ(store.session(folder, QStringLiteral("Folder")), fresher);
    EXPECT_EQ(store.pinned(), fresher);
    EXPECT_EQ(store.recentSession(fresh->id()), fresh);
}

TEST(AskDockStore, OpeningAndNewSessionsMoveTheDock) {
    AskDockStore store;
    Counts counts;
    watch(store, counts);
    auto* session = store.session(api::AskScope::all(), QStringLiteral("All"));
    store.open(session);
    EXPECT_EQ(store.presentation(), Presentation::floating);
    EXPECT_EQ(store.pinned(), session);
    store.setPresentation(Presentation::page);
    store.open(session);
    EXPECT_EQ(store.presentation(), Presentation::page) << "a page stays a page";
    store.unpin();
    EXPECT_EQ(store.pinned(), nullptr);
    EXPECT_EQ(store.presentation(), Presentation::page);

    auto* requested = store.requestNewSession(api::AskScope::all(), QStringLiteral("All"));
    EXPECT_EQ(store.presentation(), Presentation::floating);
    EXPECT_EQ(store.pinned(), requested);
    store.requestNewSession(api::AskScope::all(), QStringLiteral("All"));
    EXPECT_EQ(store.openRequests(), 2);
    EXPECT_EQ(counts.openRequests, 2);
    EXPECT_EQ(counts.presentation, 3);

    // Writing a value it holds notifies nothing, a pinned session notifies on every write.
    const Counts before = counts;
    store.setPresentation(Presentation::floating);
    const api::AskCitation citation{1, api::AskCitation::Kind::transcript, QStringLiteral("m1"), QStringLiteral("Budget"), false, {}, QStringLiteral("s1"), 4000, QStringLiteral("text")};
    store.setCitationToOpen(citation);
    store.setCitationToOpen(citation);
    store.setPinned(store.pinned());
    EXPECT_EQ(counts.presentation, before.presentation);
    EXPECT_EQ(counts.citation, before.citation + 1);
    EXPECT_EQ(counts.pinned, before.pinned + 1);
}

TEST(AskDockStore, AStoredChatReusesItsRecentSession) {
    AskDockStore store;
    auto* opened = store.openChat(storedChat(QStringLiteral("c1")), QStringLiteral("Budget"));
    EXPECT_EQ(opened->chatId(), QStringLiteral("c1"));
    EXPECT_EQ(opened->model(), QStringLiteral("gpt-4o"));
    EXPECT_EQ(store.pinned(), opened);
    EXPECT_EQ(store.session(api::AskScope::folder(QStringLiteral("f1")), QStringLiteral("x")), opened);
    auto* other = store.session(api::AskScope::all(), QStringLiteral("All"));
    store.unpin();
    EXPECT_EQ(store.openChat(storedChat(QStringLiteral("c1")), QStringLiteral("Again")), opened);
    EXPECT_EQ(store.pinned(), opened);
    EXPECT_EQ(store.recentSessions(), (QList<AskSession*>{other, opened})) << "no reordering";
    EXPECT_NE(store.openChat(storedChat(QStringLiteral("c2")), QStringLiteral("Other")), opened);
    EXPECT_EQ(store.recentSessions().size(), 3);
}

TEST(AskDockStore, ResetStopsEverySessionAndKeepsTheOpenRequests) {
    AskDockStore store;
    Counts counts;
    watch(store, counts);
    store.reset();
    EXPECT_EQ(counts.presentation, 0) << "a collapsed dock stays as it is";
    EXPECT_EQ(counts.pinned, 1);
    EXPECT_EQ(counts.recent, 1);
    EXPECT_EQ(counts.citationSession, 1);

    auto* live = store.meetingSession(QUuid::createUuid(), QStringLiteral("Live"));
    QPointer<AskSession> watched(live);
    store.requestNewSession(api::AskScope::all(), QStringLiteral("All"));
    store.setCitationSessionToOpen(live);
    store.reset();
    EXPECT_TRUE(store.recentSessions().isEmpty());
    EXPECT_TRUE(store.sessions().isEmpty());
    EXPECT_TRUE(store.meetingSessions().isEmpty());
    EXPECT_EQ(store.pinned(), nullptr);
    EXPECT_EQ(store.citationSessionToOpen(), nullptr);
    EXPECT_EQ(store.presentation(), Presentation::collapsed);
    EXPECT_EQ(store.openRequests(), 1);
    ASSERT_TRUE(watched);
    EXPECT_EQ(watched->stateKind(), AskSession::StateKind::idle);
}

TEST(AskDockStore, AStoredChatBecomesTheLiveMeetingsSessionOnlyWhenItHasNone) {
    AskDockStore store;
    const QUuid meeting = QUuid::createUuid();
    auto* carried = store.meetingSessionFromChat(meeting, storedChat(QStringLiteral("c1")), QStringLiteral("This meeting"));
    EXPECT_EQ(carried->chatId(), QStringLiteral("c1"));
    EXPECT_EQ(store.existingMeetingSession(meeting), carried);
    EXPECT_EQ(store.meetingSession(meeting, QStringLiteral("x")), carried);
    EXPECT_EQ(store.recentSessions().front(), carried);
    EXPECT_EQ(store.pinned(), nullptr) << "not opened";
    EXPECT_EQ(store.meetingSessionFromChat(meeting, storedChat(QStringLiteral("c2")), QStringLiteral("y")), carried);
}
