#include "accounts/AssistSettings.h"

#include "api/VeltoClient.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/PolicyRoutes.h"
#include "support/FakeClock.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace velto;
using namespace velto::core;
using namespace velto::accounts;
using namespace velto::accounts::model;
using fakes::HttpRequest;
using fakes::HttpResponse;
using nlohmann::json;
using Feature = OrganizationPolicy::Feature;
using namespace std::chrono_literals;

namespace {

json features(bool cloudMeetings, std::optional<bool> inPerson = std::nullopt) {
    json block = {{"ask", {{"available", true}}},
                  {"notes", {{"available", true}}},
                  {"live_assist", {{"available", false}, {"message", "No live assist here"}}},
                  {"cloud_meetings", {{"available", cloudMeetings}, {"reason", "local_only"}}},
                  {"sending", {{"available", true}}}};
    if (inPerson) block["in_person_meetings"] = {{"available", *inPerson}};
    return block;
}

json policy(const json& block) {
    return {{"allowed_processing_modes", {"cloud_enhanced"}},
            {"default_processing_mode", "cloud_enhanced"},
            {"sync_allowed", true},
            {"features", block}};
}

class AssistSettingsTest : public ::testing::Test {
protected:
    AssistSettingsTest() {
        EXPECT_TRUE(service.listen());
        fakes::installPolicyRoutes(service);
        const QString user = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
        const auto issued = service.issueTokens(user);
        tokens = std::make_shared<api::InMemoryTokenStore>(api::SessionTokens{issued.accessToken, issued.refreshToken});
        client = std::make_unique<api::VeltoClient>(service.rootUrl(), tokens, api::VeltoClient::sharedSession(),
                                                    nullptr, QStringLiteral("en"));
        service.state["policy"] = policy(features(true));
        service.state["policy_features"] = features(true, true);
        assist = std::make_unique<AssistSettings>(*client, &defaults, &clock);
    }

    int policyGets() { return service.http().count("GET", service.v1(QStringLiteral("policy"))); }
    int featureGets() { return service.http().count("GET", service.v1(QStringLiteral("policy/features"))); }
    void refresh() { QCoro::waitFor(assist->refreshPolicy()); }
    void failPolicy() {
        service.http().script("GET", service.v1(QStringLiteral("policy")),
                              HttpResponse::error(503, QStringLiteral("unavailable"), QStringLiteral("down")), -1);
    }
    // Moves the fake clock to the retry loop's next wake-up and waits for the fetch it starts.
    void nextRetry(std::chrono::seconds expectedDelay) {
        const int before = policyGets();
        clock.advance(expectedDelay - 1s);
        QTest::qWait(20);
        EXPECT_EQ(policyGets(), before) << "retried before " << expectedDelay.count() << " s";
        clock.advance(1s);
        EXPECT_TRUE(QTest::qWaitFor([&] { return policyGets() == before + 1 && !assist->isFetching(); }, 5000))
            << "no retry at " << expectedDelay.count() << " s";
    }

    fakes::FakeVeltoService service;
    std::shared_ptr<api::InMemoryTokenStore> tokens;
    std::unique_ptr<api::VeltoClient> client;
    Preferences defaults;
    test::FakeClock clock;
    std::unique_ptr<AssistSettings> assist;
};

}  // namespace

TEST_F(AssistSettingsTest, FirstAdoptionUsesDefaultsAndWritesNothing) {
    assist->adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
    EXPECT_EQ(assist->preferredMode(), MeetingMode::cloud);
    EXPECT_TRUE(assist->writesNotesAfterMeeting());
    EXPECT_TRUE(assist->includesScreenWithQuestion());
    EXPECT_EQ(assist->policy(), PolicyState::unknown());
    EXPECT_TRUE(defaults.keys().empty());
    // With no policy known at all, a meeting runs locally.
    EXPECT_EQ(assist->effectiveMode(), MeetingMode::local);
}

TEST_F(AssistSettingsTest, StoredModesAndAdoptedDeviceWideValues) {
    const std::pair<const char*, MeetingMode> cases[] = {
        {"local", MeetingMode::local}, {"Local", MeetingMode::cloud}, {"remote", MeetingMode::cloud}};
    int n = 0;
    for (const auto& [raw, mode] : cases) {
        const QString account = QStringLiteral("m%1").arg(n++);
        defaults.setValue("account." + account.toStdString() + ".meetings.defaultMode", raw);
        assist->adoptAccount(account, std::nullopt);
        EXPECT_EQ(assist->preferredMode(), mode) << raw;
    }
    defaults.setValue("notes.afterEachMeeting", false);
    defaults.setValue("assist.sendScreen", "yes");  // not a Boolean: reads as absent
    assist->adoptAccount(QStringLiteral("u1"), std::nullopt);
    EXPECT_FALSE(assist->writesNotesAfterMeeting());
    EXPECT_TRUE(assist->includesScreenWithQuestion());
    EXPECT_EQ(defaults.boolValue("account.u1.notes.afterEachMeeting"), false);
    EXPECT_FALSE(defaults.contains("notes.afterEachMeeting"));
}

TEST_F(AssistSettingsTest, SettersPersistPerAccountAndNotifyOnlyOnChange) {
    QSignalSpy modeChanged(assist.get(), &AssistSettings::preferredModeChanged);
    assist->setPreferredMode(MeetingMode::local);  // no account: the field changes, nothing is written
    EXPECT_EQ(assist->preferredMode(), MeetingMode::local);
    EXPECT_TRUE(defaults.keys().empty());

    assist->adoptAccount(QStringLiteral("u1"), std::nullopt);
    modeChanged.clear();
    assist->setPreferredMode(MeetingMode::cloud);
    EXPECT_EQ(modeChanged.count(), 0);  // adoption already made it cloud
    EXPECT_EQ(defaults.stringValue("account.u1.meetings.defaultMode"), "cloud");  // stored all the same
    assist->setPreferredModeName(QStringLiteral("local"));
    EXPECT_EQ(modeChanged.count(), 1);
    assist->setWritesNotesAfterMeeting(false);
    assist->setIncludesScreenWithQuestion(false);
    EXPECT_EQ(defaults.stringValue("account.u1.meetings.defaultMode"), "local");
    EXPECT_EQ(defaults.boolValue("account.u1.notes.afterEachMeeting"), false);
    EXPECT_EQ(defaults.boolValue("account.u1.assist.sendScreen"), false);
}

TEST_F(AssistSettingsTest, ConcurrentRefreshesShareOneFetchAndCacheThePolicy) {
    assist->adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
    QCoro::waitFor([](AssistSettings* a) -> QCoro::Task<void> {
        auto first = a->refreshPolicy();
        auto second = a->refreshPolicy();
        co_await first;
        co_await second;
    }(assist.get()));
    EXPECT_EQ(policyGets(), 1);
    EXPECT_EQ(featureGets(), 1);
    ASSERT_EQ(assist->policy().kind(), PolicyState::Kind::current);
    EXPECT_EQ(assist->policy().fetchedAt(), clock.now());
    EXPECT_TRUE(assist->policy().allows(Feature::inPersonMeetings));  // carried over from policy/features
    EXPECT_EQ(assist->effectiveMode(), MeetingMode::cloud);
    EXPECT_FALSE(assist->couldNotCheckPolicy());
    EXPECT_TRUE(defaults.contains("account.u1.policy.lastKnown.o1"));

    // A later run starts from the cached copy, stale.
    AssistSettings later(*client, &defaults, &clock);
    later.adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
    EXPECT_EQ(later.policy(), PolicyState::stale(*assist->policy().policy()));
    // Another organisation of the same account has its own cache.
    later.adoptAccount(QStringLiteral("u1"), QStringLiteral("o2"));
    EXPECT_EQ(later.policy(), PolicyState::unknown());
}

TEST_F(AssistSettingsTest, ForbiddenPolicyIsBuiltFromTheFeaturesAlone) {
    service.state["policy"] = nullptr;
    service.state["policy_features"] = features(false);
    assist->adoptAccount(QStringLiteral("u1"), std::nullopt);
    refresh();
    ASSERT_EQ(assist->policy().kind(), PolicyState::Kind::current);
    const auto& built = *assist->policy().policy();
    EXPECT_TRUE(built.allowedProcessingModes.empty());
    EXPECT_EQ(built.defaultProcessingMode, QStringLiteral("local_only"));
    EXPECT_FALSE(built.syncAllowed);
    EXPECT_TRUE(built.allows(Feature::ask));  // from the block, not the local-only fallback
    EXPECT_EQ(assist->effectiveMode(), MeetingMode::local);
    EXPECT_TRUE(defaults.contains("account.u1.policy.lastKnown.none"));
}

TEST_F(AssistSettingsTest, FailedFeaturesRequestOnlyLosesInPersonMeetings) {
    service.state["policy_features"] = nullptr;
    assist->adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
    refresh();
    ASSERT_EQ(assist->policy().kind(), PolicyState::Kind::current);
    EXPECT_EQ(assist->policy().policy()->feature(Feature::inPersonMeetings), inPersonMeetingsDefault());
    EXPECT_FALSE(assist->couldNotCheckPolicy());
}

TEST_F(AssistSettingsTest, FailureMakesThePolicyStaleAndRetriesOnAGrowingSchedule) {
    assist->adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
    refresh();
    const auto fetched = *assist->policy().policy();
    failPolicy();
    refresh();
    EXPECT_EQ(assist->policy(), PolicyState::stale(fetched));
    EXPECT_TRUE(assist->couldNotCheckPolicy());
    EXPECT_TRUE(assist->isRetrying());

    for (auto delay : {30s, 60s, 120s, 240s, 300s, 300s}) nextRetry(delay);
    EXPECT_TRUE(assist->couldNotCheckPolicy());

    service.http().clearScripts();
    nextRetry(300s);
    EXPECT_EQ(assist->policy().kind(), PolicyState::Kind::current);
    EXPECT_FALSE(assist->couldNotCheckPolicy());
    EXPECT_FALSE(assist->isRetrying());
    const int gets = policyGets();
    clock.advance(3600s);
    QTest::qWait(20);
    EXPECT_EQ(policyGets(), gets);
}

TEST_F(AssistSettingsTest, AdoptingTheSamePairKeepsTheRetryAndAnotherCancelsIt) {
    failPolicy();
    assist->adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
    refresh();
    ASSERT_TRUE(assist->isRetrying());
    assist->adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
    EXPECT_TRUE(assist->isRetrying());
    EXPECT_TRUE(assist->couldNotCheckPolicy());

    assist->adoptAccount(QStringLiteral("u1"), QStringLiteral("o2"));
    EXPECT_FALSE(assist->isRetrying());
    EXPECT_FALSE(assist->couldNotCheckPolicy());
    const int gets = policyGets();
    clock.advance(30s);
    QTest::qWait(20);
    EXPECT_EQ(policyGets(), gets);
}

TEST_F(AssistSettingsTest, FailureWithoutAnAccountChangesNothing) {
    failPolicy();
    refresh();
    EXPECT_FALSE(assist->couldNotCheckPolicy());
    EXPECT_FALSE(assist->isRetrying());
    EXPECT_EQ(assist->policy(), PolicyState::unknown());
}

TEST_F(AssistSettingsTest, AnswerAfterAnAccountSwitchIsDropped) {
    service.http().script("GET", service.v1(QStringLiteral("policy")), [this](const HttpRequest& request) {
        return service.http().routeAnswer(request).after(200);
    });
    assist->adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
    auto pending = assist->refreshPolicy();
    assist->adoptAccount(QStringLiteral("u2"), QStringLiteral("o1"));
    QCoro::waitFor(std::move(pending));
    EXPECT_EQ(policyGets(), 1);
    EXPECT_EQ(assist->policy(), PolicyState::unknown());
    EXPECT_FALSE(defaults.contains("account.u1.policy.lastKnown.o1"));
    EXPECT_FALSE(defaults.contains("account.u2.policy.lastKnown.o1"));
    EXPECT_FALSE(assist->isRetrying());
}

TEST_F(AssistSettingsTest, FetchOutlivingItsOwnerSendsNothingMore) {
    // The owner and its client go away together; the policy answer comes back after that.
    service.http().script("GET", service.v1(QStringLiteral("policy")), [this](const HttpRequest& request) {
        return service.http().routeAnswer(request).after(200);
    });
    assist->adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
    auto pending = assist->refreshPolicy();
    assist.reset();
    QCoro::waitFor(std::move(pending));
    client.reset();
    QTest::qWait(50);
    EXPECT_EQ(policyGets(), 1);
    EXPECT_EQ(featureGets(), 0);
    EXPECT_FALSE(defaults.contains("account.u1.policy.lastKnown.o1"));
}

TEST_F(AssistSettingsTest, RefreshIfStaleAndBlockedMessages) {
    assist->adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
    EXPECT_TRUE(QCoro::waitFor(assist->refreshPolicyIfStale(Feature::ask)));  // unknown: fetches
    EXPECT_EQ(policyGets(), 1);
    clock.advance(299s);
    EXPECT_TRUE(QCoro::waitFor(assist->refreshPolicyIfStale(Feature::ask)));
    EXPECT_EQ(policyGets(), 1);
    clock.advance(2s);
    EXPECT_FALSE(QCoro::waitFor(assist->refreshPolicyIfStale(Feature::liveAssist)));
    EXPECT_EQ(policyGets(), 2);
    // A fetch time after the present (the clock was set back) counts as fresh.
    clock.setNow(clock.now().addSecs(-3600));
    EXPECT_TRUE(QCoro::waitFor(assist->refreshPolicyIfStale(Feature::ask)));
    EXPECT_EQ(policyGets(), 2);

    // A stale policy still explains what it blocks, but never allows.
    failPolicy();
    clock.setNow(clock.now().addSecs(7200));
    EXPECT_FALSE(QCoro::waitFor(assist->refreshPolicyIfStale(Feature::ask)));
    EXPECT_EQ(assist->policy().kind(), PolicyState::Kind::stale);
    EXPECT_EQ(assist->blockedMessage(Feature::liveAssist), QStringLiteral("No live assist here"));
    EXPECT_EQ(assist->blockedMessage(Feature::ask), std::nullopt);
}

// ---- The settings rows over the same settings

#include "accounts/MeetingSettingsRows.h"
#include "core/Strings.h"

namespace {
void cachePolicy(Preferences& defaults, const char* account, const json& policyJson) {
    AccountPreferences(QString::fromLatin1(account), defaults)
        .setData(QByteArray::fromStdString(policyJson.dump()), AssistSettings::policyCacheKey(QStringLiteral("o1")));
}
}  // namespace

TEST_F(AssistSettingsTest, ModeRowsFollowRoleAndPolicy) {
    bool mayRecord = true;
    MeetingModeSettingsModel row(*assist, [&](const QString& capability) {
        return capability == QStringLiteral("meetings.record") ? mayRecord : true;
    });
    // Signed out, nothing known: cloud selected, both cards usable.
    EXPECT_TRUE(row.cloudSelected());
    EXPECT_TRUE(row.cloudEnabled());
    EXPECT_EQ(row.note(), strings::text("mac.settings.meeting_mode.live_assist_note"));

    // A role without recording: local shown, cloud disabled, the preference untouched.
    mayRecord = false;
    row.accountChanged();
    EXPECT_TRUE(row.localSelected());
    EXPECT_FALSE(row.cloudEnabled());
    EXPECT_EQ(row.note(), strings::text("mac.settings.meeting_mode.role_local"));
    row.chooseCloud();
    EXPECT_EQ(assist->preferredMode(), MeetingMode::cloud);
    mayRecord = true;

    // A stale policy that blocks cloud meetings with a message, and one without.
    auto blocking = features(false);
    blocking["cloud_meetings"]["message"] = "Kept on this computer by your admin";
    cachePolicy(defaults, "u1", policy(blocking));
    cachePolicy(defaults, "u2", policy(features(false)));
    QSignalSpy changed(&row, &MeetingModeSettingsModel::changed);
    assist->adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
    EXPECT_GT(changed.count(), 0);
    EXPECT_EQ(assist->policy().kind(), PolicyState::Kind::stale);
    EXPECT_TRUE(row.localSelected());
    EXPECT_FALSE(row.cloudEnabled());
    EXPECT_EQ(row.note(), QStringLiteral("Kept on this computer by your admin"));
    EXPECT_EQ(assist->preferredMode(), MeetingMode::cloud);
    assist->adoptAccount(QStringLiteral("u2"), QStringLiteral("o1"));
    EXPECT_EQ(row.note(), strings::text("mac.settings.meeting_mode.workspace_local"));
    row.chooseLocal();
    EXPECT_EQ(defaults.stringValue("account.u2.meetings.defaultMode"), "local");
}

TEST_F(AssistSettingsTest, FailedPolicyCheckNoteWinsAndRetries) {
    cachePolicy(defaults, "u1", policy(features(false)));
    MeetingModeSettingsModel row(*assist, {});
    failPolicy();
    assist->adoptAccount(QStringLiteral("u1"), QStringLiteral("o1"));
    refresh();
    EXPECT_TRUE(row.showsPolicyCheckFailed());
    EXPECT_TRUE(row.note().isEmpty());

    service.http().clearScripts();
    row.retryPolicyCheck();
    EXPECT_TRUE(row.checking());
    row.retryPolicyCheck();  // a second press while checking does nothing
    EXPECT_TRUE(QTest::qWaitFor([&] { return !row.checking(); }, 5000));
    EXPECT_EQ(policyGets(), 2);
    EXPECT_FALSE(row.showsPolicyCheckFailed());
    EXPECT_EQ(row.note(), strings::text("mac.settings.meeting_mode.live_assist_note"));
}

TEST_F(AssistSettingsTest, RecordAudioStatementFollowsTheDevicePreference) {
    EXPECT_EQ(recordingAudioStatement(&defaults), strings::text("mac.settings.audio.statement_pressed"));
    defaults.setValue("recording.audioInEveryMeeting", "yes");
    EXPECT_EQ(recordingAudioStatement(&defaults), strings::text("mac.settings.audio.statement_pressed"));
    defaults.setValue("recording.audioInEveryMeeting", true);
    EXPECT_EQ(recordingAudioStatement(&defaults), strings::text("mac.settings.audio.statement_every"));
}
