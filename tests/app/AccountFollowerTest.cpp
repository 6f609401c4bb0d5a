// The account follower over models that record their calls in order.
#include "app/lifecycle/AccountFollower.h"

#include <QCoreApplication>
#include <coroutine>
#include <utility>
#include <QStringList>
#include <gtest/gtest.h>

using namespace velto;
using app::lifecycle::AccountFollower;
using app::lifecycle::FollowerFacts;
using Step = app::lifecycle::FollowerModels::Step;

namespace {

QString text(const std::optional<QString>& value) { return value.value_or(QStringLiteral("-")); }

class RecordingModels final : public app::lifecycle::FollowerModels {
public:
    bool isLoading = false;
    FollowerFacts now;
    QStringList calls;

    bool loading() override { return isLoading; }
    FollowerFacts facts() override { return now; }
    std::optional<QString> currentUserId() override { return now.userId; }
    std::optional<QString> currentOrganizationId() override { return now.organizationId; }
    void setWorkspaceScope(const std::optional<QString>& u, const std::optional<QString>& o) override {
        calls << "scope " + text(u) + " " + text(o);
    }
    void adoptAssistAccount(const std::optional<QString>& u, const std::optional<QString>& o) override {
        calls << "assist " + text(u) + " " + text(o);
    }
    void setLibraryOrganization(const std::optional<QString>& o) override { calls << "libraryOrganization " + text(o); }
    void groupAnalytics(const QString& o) override { calls << "group " + o; }
    void resetTemplates() override { calls << "templates"; }
    void identifyAnalytics(const std::optional<QString>& u) override { calls << "identify " + text(u); }
    void setCrashReporterUser(const std::optional<QString>& u) override { calls << "crashUser " + text(u); }
    void registerForPush(const QString& u) override { calls << "push " + u; }
    void setLibraryOwner(const std::optional<QString>& u) override { calls << "owner " + text(u); }
    void setRecordedBy() override { calls << "recordedBy"; }
    void reloadDetectionPreferences(const std::optional<QString>& u) override { calls << "detection " + text(u); }
    void setModelsAccount(const std::optional<QString>& u) override { calls << "models " + text(u); }
    void setGlossaryOwner(const std::optional<QString>& u) override { calls << "glossary " + text(u); }
    QCoro::Task<> clearUpcoming(bool reload) override {
        calls << QStringLiteral("upcoming reload=%1").arg(reload);
        co_return;
    }
    void recoverUnfinishedMeetings() override { calls << "recover"; }
    void setSyncEnabled(bool on) override { calls << QStringLiteral("sync %1").arg(on); }
    void setReportsMeetingTimes(bool on) override { calls << QStringLiteral("meetingTimes %1").arg(on); }
    // A step equal to `holdAt` waits until the gate opens.
    struct Gate {
        std::coroutine_handle<> waiting;
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> handle) { waiting = handle; }
        void await_resume() const {}
        void open() {
            if (waiting) std::exchange(waiting, {}).resume();
        }
    };
    std::optional<Step> holdAt;
    Gate gate;
    QCoro::Task<> run(Step step) override {
        calls << QStringLiteral("step %1").arg(int(step));
        if (holdAt == step) co_await gate;
    }
};

QStringList steps(const std::vector<Step>& pass) {
    QStringList out;
    for (const Step s : pass) out << QStringLiteral("step %1").arg(int(s));
    return out;
}

QStringList userStep(const QString& u, const QString& o) {
    QStringList out{"identify " + u, "group " + o, "crashUser " + u, "push " + u, "libraryOrganization " + o,
                    "owner " + u, "recordedBy", "scope " + u + " " + o, "assist " + u + " " + o, "detection " + u,
                    "models " + u, QStringLiteral("step %1").arg(int(Step::resetAndReloadFolders)), "glossary " + u,
                    "upcoming reload=1", "recover"};
    return out + steps(AccountFollower::userPass());
}

QStringList organizationStep(const QString& u, const QString& o) {
    return {"scope " + u + " " + o, "assist " + u + " " + o, "libraryOrganization " + o, "group " + o, "templates"};
}

class FollowerTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingModels> models = std::make_shared<RecordingModels>();
    QObject source;  // its objectNameChanged stands for the status' and the policy's change signals
    std::unique_ptr<AccountFollower> follower;

    void create() {
        follower = std::make_unique<AccountFollower>(
            models, std::vector<std::pair<QObject*, const char*>>{{&source, SIGNAL(objectNameChanged(QString))}});
    }
    // The change is told; the follower looks again once the loop runs.
    QStringList change(const FollowerFacts& facts) {
        models->calls.clear();
        models->now = facts;
        source.setObjectName(source.objectName() + "x");
        source.setObjectName(source.objectName() + "x");  // two signals, one look
        QCoreApplication::processEvents();
        return models->calls;
    }
};

const FollowerFacts ada{QStringLiteral("ada"), QStringLiteral("org_a"), false, false};

}  // namespace

TEST_F(FollowerTest, NothingIsTouchedWhileLoadingThenTheFirstApplicationRuns) {
    models->isLoading = true;
    models->now = ada;
    create();
    EXPECT_TRUE(models->calls.isEmpty());
    EXPECT_TRUE(change(ada).isEmpty()) << "still loading";
    models->isLoading = false;
    const QStringList calls = change(ada);
    EXPECT_EQ(calls, organizationStep("ada", "org_a") + userStep("ada", "org_a") + QStringList{"meetingTimes 0"});
    EXPECT_TRUE(change(ada).isEmpty()) << "the same facts again";
}

TEST_F(FollowerTest, TheFirstApplicationSignedOutPointsEverythingAtNobody) {
    create();
    const QStringList expected = QStringList{"scope - -", "assist - -", "libraryOrganization -", "templates",
                                             "identify -", "crashUser -", "libraryOrganization -", "owner -",
                                             "recordedBy", "scope - -", "assist - -", "detection -", "models -",
                                             QStringLiteral("step %1").arg(int(Step::resetAndReloadFolders)),
                                             "glossary -", "upcoming reload=0", "recover"} +
                                 steps(AccountFollower::userPass()) + QStringList{"meetingTimes 0"};
    EXPECT_EQ(models->calls, expected);
}

TEST_F(FollowerTest, EachChangedFactRunsItsOwnStepInTheFixedOrder) {
    create();
    change(ada);
    FollowerFacts otherWorkspace = ada;
    otherWorkspace.organizationId = QStringLiteral("org_b");
    EXPECT_EQ(change(otherWorkspace), organizationStep("ada", "org_b") + steps(AccountFollower::organizationPass()));

    const FollowerFacts grace{QStringLiteral("grace"), QStringLiteral("org_g"), false, false};
    EXPECT_EQ(change(grace), organizationStep("grace", "org_g") + steps(AccountFollower::organizationPass()) +
                                 userStep("grace", "org_g"));

    FollowerFacts sending = grace;
    sending.permitsSending = true;
    EXPECT_EQ(change(sending), QStringList{"sync 1"} + steps(AccountFollower::sendingPass()));
    EXPECT_EQ(change(grace), QStringList{"sync 0"});

    FollowerFacts reporting = grace;
    reporting.reportsMeetingTimes = true;
    EXPECT_EQ(change(reporting),
              (QStringList{"meetingTimes 1", QStringLiteral("step %1").arg(int(Step::reportMeetingTimes))}));
    EXPECT_EQ(change(grace), QStringList{"meetingTimes 0"});
}

TEST_F(FollowerTest, TheRestoreStartsOnceAfterTheFirstLook) {
    int restores = 0;
    QStringList before;
    follower = std::make_unique<AccountFollower>(
        models, std::vector<std::pair<QObject*, const char*>>{{&source, SIGNAL(objectNameChanged(QString))}},
        [&]() -> QCoro::Task<> {
            before = models->calls;
            ++restores;
            co_return;
        });
    EXPECT_EQ(restores, 1);
    EXPECT_FALSE(before.isEmpty()) << "the first application comes before the restore";
    change(ada);
    EXPECT_EQ(restores, 1);
}

TEST_F(FollowerTest, APassStillRunningWhenTheFollowerGoesTakesNoFurtherStep) {
    const auto& pass = AccountFollower::userPass();
    models->holdAt = pass.front();
    models->now = ada;
    create();
    ASSERT_TRUE(models->calls.contains(QStringLiteral("step %1").arg(int(pass.front()))));
    follower.reset();  // the application going away, with the pass waiting in its first step
    models->calls.clear();
    models->gate.open();
    QCoreApplication::processEvents();
    EXPECT_TRUE(models->calls.isEmpty()) << models->calls.join(", ").toStdString();
}

TEST(FollowerFacts, SendingNeedsACurrentPolicyAndANoticeOfAnyTextReportsMeetingTimes) {
    accounts::model::OrganizationPolicy policy;
    accounts::model::PolicyFeatures features;
    features.cloudMeetings.available = true;
    features.meetingTimesNotice = QString();  // present, empty
    policy.features = features;
    accounts::model::OrganizationPolicy silent = policy;
    silent.features->meetingTimesNotice.reset();
    struct Case {
        const char* name;
        accounts::model::PolicyState state;
        bool sends, reports;
    };
    const Case cases[] = {
        {"current", accounts::model::PolicyState::current(policy, QDateTime::currentDateTimeUtc()), true, true},
        {"stale", accounts::model::PolicyState::stale(policy), false, true},
        {"unknown", accounts::model::PolicyState::unknown(), false, false},
        {"no notice", accounts::model::PolicyState::current(silent, QDateTime::currentDateTimeUtc()), true, false},
    };
    for (const Case& c : cases) {
        const auto facts = FollowerFacts::of(QStringLiteral("u"), std::nullopt, c.state);
        EXPECT_EQ(facts.permitsSending, c.sends) << c.name;
        EXPECT_EQ(facts.reportsMeetingTimes, c.reports) << c.name;
    }
}
