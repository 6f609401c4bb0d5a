// The check before a question goes out (the policy for Ask, the "ask_sent" event and its scope)
// and attaching dropped files, against the fake service.
#include "AskFixture.h"
#include "AskPolicyFixture.h"

#include "ask/AskSendCheck.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "fakes/PolicyRoutes.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

#include <QFile>

using namespace velto;
using namespace velto::core;
using namespace velto::ask;
using namespace velto::ask::testing;

namespace {

class SendCheckTest : public AskFixture {
protected:
    SendCheckTest() {
        fakes::installPolicyRoutes(service);
        settings.adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
    }
    static json policy(const json& ask) { return askPolicy(ask); }
    std::vector<std::string> sent() { return events.askSentScopes(); }
    QUrl writeFile(const QString& name) {
        const QString path = dir.path() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("contents");
        return QUrl::fromLocalFile(path);
    }

    RecordedAnalytics events;
    Preferences defaults;
    test::FakeClock clock;
    accounts::AssistSettings settings{*client, &defaults, &clock};
    AskSession session{api::AskScope::all(), QStringLiteral("All meetings")};
    velto::test::TempDir dir;
};

}  // namespace

TEST_F(SendCheckTest, RefusalsPreferTheCouldNotCheckTextThenThePolicysMessage) {
    struct Case {
        const char* name;
        json policy;  // null: the service has none for the user (403), so the fetch fails
        std::optional<QString> refusal;
    };
    const QString unconfirmed = strings::text("mac.meeting.policy.could_not_check_before_sending");
    const std::vector<Case> cases{
        {"blocked with a message", policy({{"available", false}, {"message", "Ask is off in this workspace."}}),
         QStringLiteral("Ask is off in this workspace.")},
        {"blocked without a message", policy({{"available", false}}), strings::text("mac.ask.workspace_keeps_local")},
        // The blocked policy is still known, but the last fetch failed: the could-not-check text wins.
        {"fetch failed after a block", nullptr, unconfirmed},
        {"allowed", policy({{"available", true}}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.state["policy"] = c.policy;
        clock.advance(std::chrono::seconds(301));
        EXPECT_EQ(wait(checkBeforeSending(settings, session, std::nullopt)), c.refusal);
        EXPECT_EQ(sent().size(), c.refusal ? 0u : 1u) << "one event for a question that may go";
    }

    // Through the session: the refusal becomes its failure and nothing reaches the service.
    service.state["policy"] = policy({{"available", false}, {"message", "No."}});
    clock.advance(std::chrono::seconds(301));
    wait(session.send(QStringLiteral("Budget?"), api(), std::nullopt, std::nullopt, sendCheck(settings, session, std::nullopt)));
    EXPECT_EQ(session.state(), (AskSession::State{AskSession::StateKind::failed, QStringLiteral("No.")}));
    EXPECT_EQ(count("POST", "ask/chats"), 0);
    EXPECT_TRUE(sent().empty());
}

TEST_F(SendCheckTest, TheEventsScopeIsTheMeetingGivenElseTheSessionsScope) {
    service.state["policy"] = policy({{"available", true}});
    AskSession meeting{api::AskScope::meeting(QStringLiteral("m1")), QStringLiteral("A meeting")};
    AskSession folder{api::AskScope::folder(QStringLiteral("f1")), QStringLiteral("A folder")};
    using Intent = api::AskMeetingContext::Intent;
    EXPECT_EQ(wait(checkBeforeSending(settings, session, QStringLiteral("live-1"), Intent::summary)), std::nullopt);
    EXPECT_EQ(wait(checkBeforeSending(settings, folder, QStringLiteral("live-1"))), std::nullopt);
    EXPECT_EQ(wait(checkBeforeSending(settings, meeting, std::nullopt)), std::nullopt);
    EXPECT_EQ(wait(checkBeforeSending(settings, folder, std::nullopt)), std::nullopt);
    EXPECT_EQ(wait(checkBeforeSending(settings, session, std::nullopt)), std::nullopt);
    EXPECT_EQ(sent(), (std::vector<std::string>{"meeting", "meeting", "meeting", "folder", "all"}));

    // One event per question that went.
    wait(session.send(QStringLiteral("Budget?"), api(), std::nullopt, std::nullopt, sendCheck(settings, session, std::nullopt)));
    EXPECT_EQ(session.stateKind(), AskSession::StateKind::idle);
    EXPECT_EQ(sent(), (std::vector<std::string>{"all"}));
}

TEST_F(SendCheckTest, DroppedFilesFillOnlyTheRoomLeft) {
    struct Case {
        int held;
        int dropped;
        size_t after;
    };
    for (const Case c : {Case{0, 7, 5}, Case{4, 3, 5}, Case{5, 2, 5}, Case{2, 1, 3}}) {
        SCOPED_TRACE(c.held);
        AskSession composer{api::AskScope::all(), QStringLiteral("All meetings")};
        for (int i = 0; i < c.held; ++i) ASSERT_TRUE(composer.addAttachment(uploaded(QStringLiteral("held%1.txt").arg(i)), api()));
        QList<QUrl> urls;
        for (int i = 0; i < c.dropped; ++i) urls.append(writeFile(QStringLiteral("drop%1.txt").arg(i)));
        composer.attachFiles(urls, api());
        EXPECT_EQ(composer.files().size(), c.after);
        // The first of the URLs, in order.
        if (c.held < 5) EXPECT_EQ(composer.files()[size_t(c.held)].name, QStringLiteral("drop0.txt"));
        ASSERT_TRUE(settled(composer));
    }
}
