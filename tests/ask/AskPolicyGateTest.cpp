// The policy check a question passes before it goes out, against the fake's policy routes.
#include "AskFixture.h"
#include "AskPolicyFixture.h"

#include "ask/AskPolicyGate.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "fakes/PolicyRoutes.h"
#include "support/FakeClock.h"

using namespace velto;
using namespace velto::core;
using namespace velto::ask;
using namespace velto::ask::testing;

namespace {

class PolicyGateTest : public AskFixture {
protected:
    PolicyGateTest() {
        fakes::installPolicyRoutes(service);
        settings.adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
    }
    static json policy(const json& ask) { return askPolicy(ask); }

    Preferences defaults;
    test::FakeClock clock;
    accounts::AssistSettings settings{*client, &defaults, &clock};
    AskSession session{api::AskScope::all(), QStringLiteral("All meetings")};
};

}  // namespace

TEST_F(PolicyGateTest, AQuestionGoesOutOnlyUnderAConfirmedPolicyThatAllowsAsk) {
    struct Case {
        const char* name;
        json policy;  // null: the service has none for the user (403)
        std::optional<QString> refusal;
    };
    // A policy once known still explains what it blocks after a failed fetch, so the unknown one goes first.
    const std::vector<Case> cases{
        {"not confirmed", nullptr, strings::text("mac.meeting.policy.could_not_check_before_sending")},
        {"allowed", policy({{"available", true}}), std::nullopt},
        {"blocked", policy({{"available", false}, {"message", "Ask is off in this workspace."}}),
         QStringLiteral("Ask is off in this workspace.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service.state["policy"] = c.policy;
        clock.advance(std::chrono::seconds(301));
        const auto gate = askPolicyGate(settings);
        EXPECT_EQ(wait(gate()), c.refusal);

        session.reset();
        const int before = count("POST", "ask/chats");
        wait(session.send(QStringLiteral("Budget?"), api(), std::nullopt, std::nullopt, askPolicyGate(settings)));
        EXPECT_EQ(count("POST", "ask/chats"), before + (c.refusal ? 0 : 1));
        if (c.refusal) EXPECT_EQ(session.state(), (AskSession::State{AskSession::StateKind::failed, *c.refusal}));
        else EXPECT_EQ(session.stateKind(), AskSession::StateKind::idle);
    }
}
