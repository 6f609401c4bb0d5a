// The shell's Ask dock over the process's store: a shell controller pins one all-meetings session,
// opens the store's citations and stops the sessions when the library's organisation changes.
#include "app/wiring/AskDockPort.h"

#include "core/Preferences.h"
#include "detection/prompts/CaptureCoordinator.h"
#include "ui/shell/ShellController.h"
#include "ui/shell/ShellStandIns.h"

#include "support/FakeServiceClient.h"
#include "support/TaskWait.h"
#include "api/VeltoClient.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::shell;
using velto::app::wiring::StoreAskDock;

namespace {

struct AskDockPort : ::testing::Test {
    Preferences preferences;
    MemoryAccount account;
    MemoryLibrary library;
    ask::AskDockStore store;
    StoreAskDock dock{store};
    MemoryFolderStore folders;
    MemoryWorkspaceMeetings workspace;
    MemoryMeetingWorkspace meeting;
    detection::prompts::CaptureCoordinator capture;
    std::unique_ptr<ShellController> shell;

    void SetUp() override {
        account.set(QStringLiteral("u1"), QStringLiteral("o1"));
        account.setCapabilities({QStringLiteral("meetings.view"), QStringLiteral("notes.view")});
        library.setOrganization(QStringLiteral("o1"));
        capture.openMainWindow = [] {};
        capture.activateApplication = [] {};
        shell = std::make_unique<ShellController>(
            ShellController::Models{&account, &library, &dock, &folders, &workspace, &meeting, &capture, &preferences, [] {}});
    }
};

}  // namespace

TEST_F(AskDockPort, ExpandingPinsOneSessionOverAllMeetings) {
    shell->expandAsk();
    ASSERT_TRUE(store.pinned());
    EXPECT_EQ(store.pinned()->scope(), api::AskScope::all());
    EXPECT_EQ(dock.pinned(), store.pinned()->id());
    EXPECT_EQ(store.presentation(), ask::AskDockStore::Presentation::page);
    auto* pinned = store.pinned();
    shell->returnToContent();
    shell->expandAsk();
    EXPECT_EQ(store.pinned(), pinned);
    EXPECT_EQ(store.recentSessions().size(), 1);
    EXPECT_EQ(dock.sessionForAllMeetings(QStringLiteral("x")), pinned->id());
    dock.setPinned(QStringLiteral("no-such-session"));
    EXPECT_EQ(store.pinned(), nullptr);
}

TEST_F(AskDockPort, TheStoresCitationIsOpenedAndCleared) {
    auto* citing = store.session(api::AskScope::folder(QStringLiteral("f1")), QStringLiteral("Folder"));
    store.setCitationSessionToOpen(citing);
    api::AskCitation citation;
    citation.kind = api::AskCitation::Kind::transcript;
    citation.meetingId = QStringLiteral("remote-1");
    citation.segmentId = QStringLiteral("s1");
    EXPECT_EQ(StoreAskDock::shellCitation(citation),
              (AskCitation{AskCitation::Kind::transcript, QStringLiteral("remote-1"), QStringLiteral("s1")}));
    store.setCitationToOpen(citation);
    EXPECT_EQ(store.pinned(), citing);
    EXPECT_FALSE(store.citationToOpen());
    EXPECT_EQ(store.citationSessionToOpen(), nullptr);
    EXPECT_EQ(store.presentation(), ask::AskDockStore::Presentation::collapsed);
}

TEST_F(AskDockPort, ANewOrganisationStopsAndForgetsTheSessions) {
    velto::test::FakeServiceClient service;
    auto* session = store.meetingSession(QUuid::createUuid(), QStringLiteral("Live"));
    QPointer<ask::AskSession> watched(session);
    bool ended = false;
    // A question held in its preparation: the session is asking and nothing was sent yet.
    auto asking = [](ask::AskSession* s, api::VeltoClient& client, bool& ended) -> QCoro::Task<void> {
        co_await s->send(QStringLiteral("Still there?"), client, std::nullopt, std::nullopt,
                         []() -> QCoro::Task<std::optional<QString>> {
                             QTimer timer;
                             timer.setSingleShot(true);
                             timer.start(100);
                             co_await timer;
                             co_return std::nullopt;
                         });
        ended = true;
    }(session, *service.client, ended);
    ASSERT_EQ(session->stateKind(), ask::AskSession::StateKind::asking);
    shell->expandAsk();

    library.setOrganization(QStringLiteral("o2"));
    EXPECT_EQ(session->stateKind(), ask::AskSession::StateKind::stopped);
    EXPECT_TRUE(store.recentSessions().isEmpty());
    EXPECT_EQ(store.pinned(), nullptr);
    EXPECT_EQ(store.presentation(), ask::AskDockStore::Presentation::collapsed);
    EXPECT_TRUE(velto::test::spinUntil([&] { return ended; }, 5000));
    EXPECT_TRUE(service.service.http().requests().isEmpty()) << "a stopped question sends nothing";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watched) << "the forgotten sessions go";
}
