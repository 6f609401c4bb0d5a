// The meetings, notes and privacy pages' rows: what leaves this computer judged from the
// preferences, the policy (known from the fake service or from the cache), cloud transcription and
// the calendar; the sentence on recorded audio; the live-assist rows over the permission centre;
// the call-detection rows over the account's preferences; and the development seed's two
// workspaces, whose policies change what the privacy page says.
#include "accounts/AccountPreferences.h"
#include "accounts/AccountStore.h"
#include "accounts/ClientAccountService.h"
#include "accounts/ParkedAccounts.h"
#include "accounts/AssistSettings.h"
#include "accounts/MeetingSettingsRows.h"
#include "api/VeltoClient.h"
#include "core/Preferences.h"
#include "core/Strings.h"
#include "detection/CallDetectionPreferences.h"
#include "fakes/FakeVeltoService.h"
#include "fakes/PolicyRoutes.h"
#include "permissions/PermissionCenter.h"
#include "platform/system/FakePermissionProbes.h"
#include "support/FakeClock.h"
#include "ui/settings/DevicePreference.h"
#include "ui/settings/MeetingSettingsRowsModels.h"
#include "ui/settings/SettingsRowsEnvironment.h"
#include "ui/settings/SettingsRowsStandIns.h"
#include "ui/settings/SettingsStandIns.h"
#include "ui/settings/WhatLeaves.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

using namespace velto;
using namespace velto::core;
using namespace velto::ui::settings;
using accounts::MeetingMode;
using accounts::model::OrganizationPolicy;
using accounts::model::PolicyState;
using nlohmann::json;

namespace {

QString leaves(const char* key) { return strings::text(std::string("mac.settings.what_leaves.") + key); }

json feature(bool available, const char* message = nullptr) {
    json f = {{"available", available}};
    if (!available) f["reason"] = "local_only";
    if (message) f["message"] = message;
    return f;
}

// A policy as the service sends it: everything available but the features named unavailable.
json policyJson(std::initializer_list<const char*> unavailable = {}, const char* message = nullptr,
                const char* meetingTimes = nullptr) {
    json features;
    for (const char* key : {"ask", "notes", "live_assist", "cloud_meetings", "sending"}) features[key] = feature(true);
    for (const char* key : unavailable) features[key] = feature(false, message);
    if (meetingTimes) features["meeting_times_notice"] = meetingTimes;
    return {{"allowed_processing_modes", {"cloud_enhanced"}},
            {"default_processing_mode", "cloud_enhanced"},
            {"sync_allowed", true},
            {"features", features}};
}

OrganizationPolicy policy(std::initializer_list<const char*> unavailable = {}) {
    return OrganizationPolicy::fromJson(policyJson(unavailable));
}

// ---- The six statements

struct FactsCase {
    const char* name;
    WhatLeavesInputs in;
    // Badge keys (without the prefix) and whether each is quiet, in the rows' order.
    std::array<const char*, 6> badges;
    std::array<bool, 6> quiet;
};

TEST(WhatLeavesFacts, EachStatementIsJudgedAsItsTableSays) {
    const auto current = [](std::initializer_list<const char*> off) { return PolicyState::current(policy(off), {}); };
    const auto stale = [](std::initializer_list<const char*> off) { return PolicyState::stale(policy(off)); };
    const FactsCase cases[] = {
        {"unknown policy, local, notes on",
         {PolicyState::unknown(), MeetingMode::local, true, false, false},
         {"status_local", "status_ephemeral", "status_local", "status_when_asking", "status_when_shared", "status_not_connected"},
         {true, false, true, false, true, true}},
        {"notes after each meeting off",
         {PolicyState::unknown(), MeetingMode::local, false, false, false},
         {"status_local", "status_local", "status_local", "status_when_asking", "status_when_shared", "status_not_connected"},
         {true, true, true, false, true, true}},
        {"cloud allowed, notes on",
         {current({}), MeetingMode::cloud, true, false, true},
         {"status_local", "status_synced", "status_cloud_only", "status_when_asking", "status_when_shared", "status_connected"},
         {true, false, false, false, true, false}},
        {"cloud allowed, notes off",
         {current({}), MeetingMode::cloud, false, false, false},
         {"status_local", "status_synced", "status_cloud_only", "status_when_asking", "status_when_shared", "status_not_connected"},
         {true, false, false, false, true, true}},
        {"cloud under a current policy that blocks cloud meetings",
         {current({"cloud_meetings"}), MeetingMode::cloud, true, false, false},
         {"status_local", "status_ephemeral", "status_local", "status_when_asking", "status_when_shared", "status_not_connected"},
         {true, false, true, false, true, true}},
        {"cloud under a stale policy that blocks cloud meetings, notes off",
         {stale({"cloud_meetings"}), MeetingMode::cloud, false, false, false},
         {"status_local", "status_local", "status_local", "status_when_asking", "status_when_shared", "status_not_connected"},
         {true, true, true, false, true, true}},
        {"notes blocked in local mode",
         {current({"notes"}), MeetingMode::local, true, false, false},
         {"status_local", "status_local", "status_local", "status_when_asking", "status_when_shared", "status_not_connected"},
         {true, true, true, false, true, true}},
        {"notes blocked does not matter to cloud meetings",
         {current({"notes"}), MeetingMode::cloud, true, false, false},
         {"status_local", "status_synced", "status_cloud_only", "status_when_asking", "status_when_shared", "status_not_connected"},
         {true, false, false, false, true, true}},
        {"questions blocked, cloud transcription",
         {stale({"ask"}), MeetingMode::local, true, true, false},
         {"status_online", "status_ephemeral", "status_local", "status_local", "status_when_shared", "status_not_connected"},
         {false, false, true, true, true, true}},
    };
    for (const FactsCase& c : cases) {
        const auto facts = whatLeavesFacts(c.in);
        ASSERT_EQ(facts.size(), 6u) << c.name;
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(facts[i].badge, leaves(c.badges[i])) << c.name << ", row " << i + 1;
            EXPECT_EQ(facts[i].isLocalOrOff, c.quiet[i]) << c.name << ", row " << i + 1;
        }
    }
}

TEST(WhatLeavesFacts, TheRowsKeepTheirOrderIconsAndTexts) {
    const auto facts = whatLeavesFacts({});
    const std::array<std::pair<const char*, const char*>, 6> rows{{{"waveform", "audio"},
                                                                   {"doc.text", "transcripts"},
                                                                   {"photo", "screenshots"},
                                                                   {"sparkles", "questions"},
                                                                   {"link", "recaps"},
                                                                   {"calendar", "calendars"}}};
    ASSERT_EQ(facts.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(facts[i].icon, QLatin1String(rows[i].first));
        EXPECT_EQ(facts[i].title, leaves((std::string(rows[i].second) + "_title").c_str()));
        EXPECT_EQ(facts[i].detail, leaves((std::string(rows[i].second) + "_detail").c_str()));
        // Every text is in the catalogue.
        EXPECT_FALSE(facts[i].title.startsWith(QLatin1String("mac."))) << facts[i].title.toStdString();
        EXPECT_FALSE(facts[i].detail.startsWith(QLatin1String("mac."))) << facts[i].detail.toStdString();
        EXPECT_FALSE(facts[i].badge.startsWith(QLatin1String("mac."))) << facts[i].badge.toStdString();
    }
}

// ---- Over the models: an account signed in to the fake service

class MeetingRows : public ::testing::Test {
protected:
    MeetingRows() {
        EXPECT_TRUE(service.listen());
        fakes::installPolicyRoutes(service);
        user = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
        other = service.addUser(QStringLiteral("bo@example.com"), QStringLiteral("pw")).id;
        const auto issued = service.issueTokens(user);
        client = std::make_unique<api::VeltoClient>(
            service.rootUrl(), std::make_shared<api::InMemoryTokenStore>(api::SessionTokens{issued.accessToken, issued.refreshToken}),
            api::VeltoClient::sharedSession(), nullptr, QStringLiteral("en"));
        assist = std::make_unique<accounts::AssistSettings>(*client, &defaults, &clock);
        probes.screenCapture = false;
        permissions = std::make_unique<permissions::PermissionCenter>(probes, defaults, clock);
        assist->adoptAccount(user, QStringLiteral("org_a"));
    }
    // The service answers with this policy; the settings fetch it.
    void serve(const json& policy) {
        service.state["policy"] = policy;
        QCoro::waitFor(assist->refreshPolicy());
        ASSERT_EQ(assist->policy().kind(), PolicyState::Kind::current);
    }
    // The same policy known only from the cache of an earlier run.
    void serveStale(const json& policy) {
        serve(policy);
        assist->adoptAccount(std::nullopt, std::nullopt);
        assist->adoptAccount(user, QStringLiteral("org_a"));
        ASSERT_EQ(assist->policy().kind(), PolicyState::Kind::stale);
    }

    fakes::FakeVeltoService service;
    QString user;
    QString other;
    std::unique_ptr<api::VeltoClient> client;
    Preferences defaults;
    test::FakeClock clock;
    std::unique_ptr<accounts::AssistSettings> assist;
    platform::system::FakePermissionProbes probes;
    std::unique_ptr<permissions::PermissionCenter> permissions;
    MemorySettingsStatus status;
    MemoryCalendarIntegrations integrations;
};

TEST_F(MeetingRows, TheNoticesComeOnlyFromAKnownPolicy) {
    WhatLeavesModel model({assist.get(), &status, nullptr, &integrations});
    EXPECT_FALSE(model.showsLocalNotice());
    EXPECT_FALSE(model.showsMeetingTimesNotice());

    QSignalSpy changed(&model, &WhatLeavesModel::changed);
    serve(policyJson({"cloud_meetings"}, "Kept on your computer by Acme", "Acme sees your meeting times"));
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.localNotice(), QStringLiteral("Kept on your computer by Acme"));
    EXPECT_EQ(model.meetingTimesNoticeText(), QStringLiteral("Acme sees your meeting times"));

    // Without a message of its own, the fallback; stale policies count.
    serveStale(policyJson({"cloud_meetings"}));
    EXPECT_EQ(model.localNotice(), leaves("workspace_local"));
    EXPECT_FALSE(model.showsMeetingTimesNotice());

    // A policy without features carries no notice about meeting times.
    json bare = policyJson();
    bare.erase("features");
    serve(bare);
    EXPECT_FALSE(model.showsMeetingTimesNotice());
}

TEST_F(MeetingRows, TheStatementsFollowTheirSourcesAtOnce) {
    WhatLeavesModel model({assist.get(), &status, nullptr, &integrations});
    QSignalSpy changed(&model, &WhatLeavesModel::changed);
    serve(policyJson());
    assist->setPreferredMode(MeetingMode::local);
    EXPECT_EQ(model.facts()[2].badge, leaves("status_local"));
    const int before = changed.count();
    assist->setPreferredMode(MeetingMode::cloud);
    EXPECT_GT(changed.count(), before);
    EXPECT_EQ(model.facts()[2].badge, leaves("status_cloud_only"));

    SettingsFacts facts;
    facts.usesCloud = true;
    status.setFacts(facts);
    EXPECT_EQ(model.facts()[0].badge, leaves("status_online"));

    // A calendar whose only connection needs reconnecting is not connected.
    integrations.entries = {{QStringLiteral("google-calendar"), true, {QStringLiteral("needs_reconnect")}},
                            {QStringLiteral("slack"), false, {QStringLiteral("active")}}};
    EXPECT_EQ(model.facts()[5].badge, leaves("status_not_connected"));
    integrations.entries.front().connectionStatuses.push_back(QStringLiteral("active"));
    EXPECT_EQ(model.facts()[5].badge, leaves("status_connected"));
    EXPECT_FALSE(model.facts()[5].isLocalOrOff);
}

TEST_F(MeetingRows, TheAudioSentenceFollowsTheRecordAudioSwitch) {
    AudioRetention retention(defaults);
    EXPECT_EQ(retention.statement(), strings::text("mac.settings.audio.statement_pressed"));
    QSignalSpy changed(&retention, &AudioRetention::statementChanged);
    defaults.setValue("recording.audioInEveryMeeting", true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(retention.statement(), strings::text("mac.settings.audio.statement_every"));
    defaults.setValue("some.other.key", true);
    EXPECT_EQ(changed.count(), 1);
}

// ---- Live assist

TEST_F(MeetingRows, ABlockingPolicyLeavesOnlyItsLine) {
    LiveAssistRowsModel rows(assist.get(), permissions.get());
    EXPECT_FALSE(rows.blocked());
    serve(policyJson({"live_assist"}));
    EXPECT_TRUE(rows.blocked());
    EXPECT_EQ(rows.blockedText(), strings::text("mac.settings.live_assist.workspace_off"));
    EXPECT_FALSE(rows.showsScreenNotice());
    serveStale(policyJson({"live_assist"}));
    EXPECT_EQ(rows.blockedText(), strings::text("mac.settings.live_assist.workspace_off"));
    serve(policyJson({"live_assist"}, "Acme keeps live assist off"));
    EXPECT_EQ(rows.blockedText(), QStringLiteral("Acme keeps live assist off"));
}

TEST_F(MeetingRows, TheScreenNoticeAndItsButtonFollowTheSwitchAndThePermission) {
    const QString allow = strings::text("mac.settings.permissions.allow");
    const QString open = strings::text("mac.settings.permissions.open_settings");
    struct Case {
        const char* name;
        bool on;
        bool granted;
        bool refused;
        bool askable;
        bool paneExists;
        bool notice;
        bool button;
        QString title;
    } cases[] = {
        {"off, not asked", false, false, false, true, true, false, false, allow},
        {"off, refused", false, false, true, true, true, false, false, open},
        {"off, granted", false, true, false, true, true, false, false, allow},
        {"on, granted", true, true, false, true, true, false, false, allow},
        {"on, not asked", true, false, false, true, true, true, true, allow},
        {"on, not asked, asked at each capture", true, false, false, false, true, true, false, allow},
        {"on, refused", true, false, true, true, true, true, true, open},
        {"on, refused, no settings to open", true, false, true, true, false, true, false, open},
    };
    for (const Case& c : cases) {
        platform::system::FakePermissionProbes desktop;
        desktop.screenCapture = c.granted;
        desktop.screenCaptureAskable = c.askable;
        if (!c.paneExists) desktop.missingPanes = {QStringLiteral("Privacy_ScreenCapture")};
        permissions::PermissionCenter center(desktop, defaults, clock);
        if (c.refused) center.requestScreenRecording();
        LiveAssistRowsModel model(assist.get(), &center);
        model.setIncludesScreen(c.on);
        EXPECT_EQ(model.showsScreenNotice(), c.notice) << c.name;
        EXPECT_EQ(model.showsNoticeButton(), c.button) << c.name;
        EXPECT_EQ(model.noticeButtonTitle(), c.title) << c.name;
    }

    // Asking: a refusal turns the button into the way to the settings, and pressing it opens them.
    LiveAssistRowsModel model(assist.get(), permissions.get());
    model.setIncludesScreen(true);
    QSignalSpy changed(&model, &LiveAssistRowsModel::changed);
    model.requestScreenRecording();
    EXPECT_EQ(probes.screenCaptureRequests, 1);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.noticeButtonTitle(), open);
    model.requestScreenRecording();
    EXPECT_EQ(probes.openedPanes, QStringList{QStringLiteral("Privacy_ScreenCapture")});
}

TEST_F(MeetingRows, TurningTheScreenOffIsStoredForTheSignedInAccountOnly) {
    LiveAssistRowsModel rows(assist.get(), permissions.get());
    EXPECT_TRUE(rows.includesScreen());
    EXPECT_TRUE(rows.showsScreenNotice());
    rows.setIncludesScreen(false);
    EXPECT_FALSE(rows.showsScreenNotice());
    EXPECT_EQ(accounts::AccountPreferences(user, defaults).boolean("assist.sendScreen"), false);
    EXPECT_EQ(accounts::AccountPreferences(other, defaults).boolean("assist.sendScreen"), std::nullopt);

    assist->adoptAccount(other, QStringLiteral("org_a"));
    EXPECT_TRUE(rows.includesScreen());
    assist->adoptAccount(user, QStringLiteral("org_a"));
    EXPECT_FALSE(rows.includesScreen());
}

// ---- Call detection

TEST(CallDetectionRows, TheServicesAreOfferedAndIgnoredAsTheSwitchesSay) {
    Preferences defaults;
    detection::CallDetectionPreferences preferences(defaults);
    preferences.reloadDetectionPreferences(QStringLiteral("usr_a"));
    CallDetectionRowsModel rows(&preferences);
    const auto stored = [&] { return accounts::AccountPreferences(QStringLiteral("usr_a"), defaults).strings("detection.ignored"); };

    const QVariantList services = rows.services();
    QStringList names;
    for (const QVariant& s : services) names << s.toMap().value(QStringLiteral("name")).toString();
    EXPECT_EQ(names, (QStringList{"Google Meet", "Zoom", "Microsoft Teams", "Slack", "Webex", "FaceTime", "Discord"}));
    EXPECT_TRUE(rows.ignored().isEmpty());
    EXPECT_TRUE(rows.stopsWhenCallEnds());

    for (const auto& order : {QStringList{"zoom", "discord"}, QStringList{"discord", "zoom"}}) {
        for (const auto source : detection::CallDetectionPreferences::allSources)
            rows.setOffered(detection::CallDetectionPreferences::rawText(source), true);
        for (const QString& source : order) rows.setOffered(source, false);
        EXPECT_EQ(stored(), (QStringList{"discord", "zoom"})) << order.join(',').toStdString();
        EXPECT_EQ(rows.ignored(), (QStringList{"discord", "zoom"}));
        EXPECT_FALSE(rows.isOffered(CallDetectionRowsModel::Source::zoom));
    }
    rows.setOffered(QStringLiteral("discord"), true);
    EXPECT_EQ(stored(), QStringList{"zoom"});
    rows.setOffered(QStringLiteral("nope"), false);
    EXPECT_EQ(stored(), QStringList{"zoom"});
}

TEST(CallDetectionRows, TheStopSwitchIsKeptPerAccountAcrossRestartsAndFollowsAnAccountChange) {
    Preferences defaults;
    {
        detection::CallDetectionPreferences preferences(defaults);
        preferences.reloadDetectionPreferences(QStringLiteral("usr_a"));
        CallDetectionRowsModel rows(&preferences);
        rows.setStopsWhenCallEnds(false);
        rows.setOffered(QStringLiteral("slack"), false);
        EXPECT_EQ(accounts::AccountPreferences(QStringLiteral("usr_a"), defaults).boolean("detection.stopWhenCallEnds"), false);
    }
    detection::CallDetectionPreferences preferences(defaults);
    CallDetectionRowsModel rows(&preferences);
    QSignalSpy changed(&rows, &CallDetectionRowsModel::changed);
    preferences.reloadDetectionPreferences(QStringLiteral("usr_a"));
    EXPECT_GE(changed.count(), 1);
    EXPECT_FALSE(rows.stopsWhenCallEnds());
    EXPECT_EQ(rows.ignored(), QStringList{"slack"});
    preferences.reloadDetectionPreferences(QStringLiteral("usr_b"));
    EXPECT_TRUE(rows.stopsWhenCallEnds());
    EXPECT_TRUE(rows.ignored().isEmpty());
}

TEST(CallDetectionRows, ColumnsOfAtLeast230TenApartFitTheWidth) {
    const std::pair<double, int> cases[] = {{0, 1}, {-5, 1}, {229, 1}, {469.9, 1}, {470, 2}, {709, 2}, {710, 3}, {2000, 8}};
    for (const auto& [width, columns] : cases) EXPECT_EQ(CallDetectionRowsModel::columns(width), columns) << width;
}

// ---- The environment builds the rows over the application's models

TEST_F(MeetingRows, TheEnvironmentBuildsTheRowsAndDropsThemOnClear) {
    detection::CallDetectionPreferences detection(defaults);
    auto& env = SettingsRowsEnvironment::shared();
    QSignalSpy changed(&env, &SettingsRowsEnvironment::modelsChanged);
    SettingsRowsEnvironment::MeetingSources sources;
    sources.assist = assist.get();
    sources.can = [](const QString& capability) { return capability != QLatin1String("meetings.record"); };
    sources.status = &status;
    sources.integrations = &integrations;
    sources.permissions = permissions.get();
    sources.callDetection = &detection;
    sources.device = &defaults;
    env.setMeetingSources(sources);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(env.meetingMode() && env.audioRetention() && env.whatLeaves() && env.liveAssist() && env.callDetection());
    EXPECT_EQ(env.devicePreferences(), &defaults);
    // An account without "meetings.record" keeps meetings local.
    EXPECT_TRUE(env.meetingMode()->localSelected());
    EXPECT_FALSE(env.meetingMode()->cloudEnabled());
    EXPECT_EQ(env.meetingMode()->note(), strings::text("mac.settings.meeting_mode.role_local"));
    DevicePreference recordAudio;
    recordAudio.setKey(QStringLiteral("recording.audioInEveryMeeting"));
    recordAudio.setOn(true);
    EXPECT_EQ(env.audioRetention()->statement(), strings::text("mac.settings.audio.statement_every"));
    env.clear();
    EXPECT_FALSE(env.meetingMode() || env.whatLeaves() || env.liveAssist() || env.callDetection() || env.devicePreferences());
}

// Over the account store: an account whose state carries no capability map keeps both cards with
// the cloud one chosen, as while signed out; a map decides once there is one.
TEST_F(MeetingRows, TheCloudCardFollowsTheAccountsRightToRecord) {
    accounts::ClientAccountService accountService{*client};
    accounts::AccountStore store{accountService, std::make_shared<accounts::MemoryParkedAccountStore>(), &defaults};
    auto& env = SettingsRowsEnvironment::shared();
    SettingsRowsEnvironment::MeetingSources sources;
    sources.assist = assist.get();
    sources.accounts = &store;
    sources.device = &defaults;
    env.setMeetingSources(sources);
    ASSERT_TRUE(env.meetingMode());
    struct Case {
        const char* name;
        bool signedIn;
        std::optional<std::map<QString, bool>> capabilities;
        bool cloud;
    };
    const Case cases[] = {
        {"signed out", false, std::nullopt, true},
        {"no map", true, std::nullopt, true},
        {"empty map", true, std::map<QString, bool>{}, false},
        {"recording denied", true, std::map<QString, bool>{{QStringLiteral("meetings.record"), false}}, false},
        {"recording granted", true, std::map<QString, bool>{{QStringLiteral("meetings.record"), true}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.dropSession();
        if (c.signedIn) {
            accounts::model::AccountState state;
            state.user.id = user;
            state.organization = accounts::model::AccountState::Organization{QStringLiteral("org_a"), QStringLiteral("A"), QStringLiteral("team")};
            state.capabilities = c.capabilities;
            store.adopt(state);
        }
        const auto* mode = env.meetingMode();
        EXPECT_EQ(mode->cloudEnabled(), c.cloud);
        EXPECT_EQ(mode->cloudSelected(), c.cloud);
        EXPECT_EQ(mode->note(), strings::text(c.cloud ? "mac.settings.meeting_mode.live_assist_note"
                                                       : "mac.settings.meeting_mode.role_local"));
    }
    env.clear();
}

// A preference row's Boolean: its default while the store lacks the key, holds another type or is
// not given; written to the store the environment holds, and following every writer of its key.
TEST_F(MeetingRows, APreferenceRowReadsAndWritesTheEnvironmentsStore) {
    auto& env = SettingsRowsEnvironment::shared();
    DevicePreference preference;
    preference.setKey(QStringLiteral("rows.sample"));
    preference.setDefaultValue(true);
    QSignalSpy changed(&preference, &DevicePreference::isOnChanged);
    preference.setOn(false);
    EXPECT_TRUE(preference.isOn());
    EXPECT_FALSE(defaults.contains("rows.sample"));

    SettingsRowsEnvironment::MeetingSources sources;
    sources.device = &defaults;
    env.setMeetingSources(sources);
    EXPECT_TRUE(preference.isOn());
    preference.setOn(false);
    EXPECT_EQ(defaults.boolValue("rows.sample"), false);
    EXPECT_FALSE(preference.isOn());
    changed.clear();
    defaults.setValue("rows.other", true);
    EXPECT_EQ(changed.count(), 0);
    defaults.setValue("rows.sample", true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(preference.isOn());
    defaults.setValue("rows.sample", "no");
    EXPECT_TRUE(preference.isOn());

    env.clear();
    EXPECT_TRUE(preference.isOn());
    preference.setOn(false);
    EXPECT_EQ(defaults.value("rows.sample"), nlohmann::json("no"));
    changed.clear();
    defaults.setValue("rows.sample", false);
    EXPECT_EQ(changed.count(), 0);
}

// ---- The development seed: the two workspaces' policies

TEST(DevelopmentSeedPolicies, SwitchingWorkspacesChangesWhatLeavesThisComputer) {
    QFile file(QStringLiteral(VELTO_SOURCE_DIR) + QStringLiteral("/resources/dev/seed.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    fakes::FakeVeltoService service;
    ASSERT_TRUE(service.listen());
    service.applySeed(json::parse(file.readAll().toStdString()));
    fakes::installPolicyRoutes(service);
    fakes::FakeUser* demo = service.userById(QStringLiteral("usr_demo"));
    ASSERT_TRUE(demo);
    const auto issued = service.issueTokens(demo->id);
    api::VeltoClient client(service.rootUrl(),
                            std::make_shared<api::InMemoryTokenStore>(api::SessionTokens{issued.accessToken, issued.refreshToken}),
                            api::VeltoClient::sharedSession(), nullptr, QStringLiteral("en"));
    Preferences defaults;
    accounts::AssistSettings assist(client, &defaults);
    WhatLeavesModel model({&assist, nullptr, nullptr, nullptr});

    const auto inWorkspace = [&](const char* organization) {
        demo->organizationId = QString::fromLatin1(organization);
        assist.adoptAccount(demo->id, demo->organizationId);
        QCoro::waitFor(assist.refreshPolicy());
        EXPECT_EQ(assist.policy().kind(), PolicyState::Kind::current) << organization;
        return model.facts();
    };
    // The team workspace, where the demo user starts, allows everything but cloud transcription (no
    // speech provider runs beside the development service), so what is recorded reaches the
    // service; the personal one keeps meetings on the computer.
    const auto team = inWorkspace("org_team");
    EXPECT_FALSE(model.showsLocalNotice());
    EXPECT_TRUE(model.showsMeetingTimesNotice());
    for (const auto feature : OrganizationPolicy::allFeatures)
        EXPECT_EQ(assist.policy().blocks(feature), feature == OrganizationPolicy::Feature::cloudTranscription);
    EXPECT_EQ(team[1].badge, leaves("status_synced"));
    EXPECT_EQ(team[2].badge, leaves("status_cloud_only"));

    const auto personal = inWorkspace("org_personal");
    EXPECT_TRUE(model.showsLocalNotice());
    EXPECT_FALSE(model.showsMeetingTimesNotice());
    EXPECT_TRUE(assist.policy().blocks(OrganizationPolicy::Feature::liveAssist));
    EXPECT_EQ(personal[2].badge, leaves("status_local"));
    EXPECT_NE(team, personal);
}

}  // namespace
