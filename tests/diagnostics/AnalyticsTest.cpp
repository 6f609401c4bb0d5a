#include "diagnostics/Analytics.h"
#include "diagnostics/HttpAnalyticsClient.h"
#include "diagnostics/RecordingAnalyticsClient.h"

#include "fakes/FakeHttpServer.h"
#include "platform/system/FakeSystemInfo.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace a = velto::diagnostics::analytics;
using nlohmann::json;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        system.model = "ThinkPad X1 Carbon Gen 11";
        system.memoryBytes = uint64_t(16) << 30;
        system.processors = 8;
        install();
    }
    void TearDown() override { a::setEnvironment({std::make_shared<a::RecordingAnalyticsClient>(), [](const char*) {
                                                      return std::optional<QString>();
                                                  }}); }
    void install() {
        client = std::make_shared<a::RecordingAnalyticsClient>();
        a::setEnvironment({client,
                           [this](const char* name) -> std::optional<QString> {
                               auto it = settings.find(name);
                               if (it == settings.end()) return std::nullopt;
                               return it->second;
                           },
                           &system, [] { return QStringLiteral("fr"); }});
    }
    void configureWithKey() {
        settings[a::kAnalyticsKeySetting] = QStringLiteral("phc_test");
        a::configureAnalytics();
        ASSERT_TRUE(a::isConfigured());
        client->calls.clear();
    }

    std::map<std::string, QString> settings;
    velto::platform::system::FakeSystemInfo system;
    std::shared_ptr<a::RecordingAnalyticsClient> client;
};

}  // namespace

TEST_F(AnalyticsTest, UnconfiguredDropsEverythingForGood) {
    a::trackSignInStarted(a::SignInMethod::google);
    a::identifyAnalyticsUser(QStringLiteral("U1"));
    a::groupAnalyticsUser(QStringLiteral("organization"), QStringLiteral("O1"));
    a::configureAnalytics();  // no key: stays off
    EXPECT_FALSE(a::isConfigured());
    settings[a::kAnalyticsKeySetting] = QString();
    a::configureAnalytics();  // an empty key is no key
    EXPECT_FALSE(a::isConfigured());
    EXPECT_TRUE(client->calls.empty());

    configureWithKey();
    EXPECT_TRUE(client->calls.empty());  // nothing queued from before
    EXPECT_EQ(a::lastIdentifiedUser(), std::nullopt);
}

TEST_F(AnalyticsTest, ConfigurationSetsTheClientUpWithDeviceProperties) {
    system.memoryBytes = static_cast<uint64_t>(17.4 * double(uint64_t(1) << 30));
    system.lowPower = true;
    settings[a::kAnalyticsKeySetting] = QStringLiteral("phc_test");
    a::configureAnalytics();
    ASSERT_TRUE(client->configuration);
    EXPECT_EQ(client->configuration->projectKey, "phc_test");
    EXPECT_EQ(client->configuration->host, QUrl(a::kDefaultAnalyticsHost));
    EXPECT_TRUE(client->configuration->capturesApplicationLifecycleEvents);
    EXPECT_EQ(client->superProperties, (json{{"mac_model", "ThinkPad X1 Carbon Gen 11"}, {"memory_gb", 17}, {"cpu_cores", 8},
                                             {"low_power_mode", true}, {"app_lang", "fr"}}));

    a::configureAnalytics();  // once per process
    EXPECT_EQ(client->of("setup").size(), 1u);
}

TEST_F(AnalyticsTest, DeviceProperties) {
    EXPECT_EQ(a::memoryGigabytes(uint64_t(8) << 30), 8);
    EXPECT_EQ(a::memoryGigabytes(static_cast<uint64_t>(17.4 * double(uint64_t(1) << 30))), 17);
    EXPECT_EQ(a::memoryGigabytes(static_cast<uint64_t>(17.5 * double(uint64_t(1) << 30))), 18);
    system.model.reset();
    EXPECT_EQ(a::deviceSuperProperties(system)["mac_model"], "unknown");
}

TEST_F(AnalyticsTest, IdentificationResetsOnlyForAnotherUser) {
    a::identifyAnalyticsUser(QStringLiteral("early"));  // before configuration: not remembered
    configureWithKey();
    a::identifyAnalyticsUser(QStringLiteral("U1"));
    EXPECT_EQ(client->kinds(), QStringList({"identify"}));
    EXPECT_EQ(client->calls[0].name, "U1");
    EXPECT_EQ(client->calls[0].properties, (json{{"app_lang", "fr"}}));

    a::identifyAnalyticsUser(QStringLiteral("U1"));
    EXPECT_EQ(client->kinds(), QStringList({"identify", "identify"}));
    a::identifyAnalyticsUser(QStringLiteral("U2"));
    EXPECT_EQ(client->kinds(), QStringList({"identify", "identify", "reset", "identify"}));
    a::identifyAnalyticsUser(std::nullopt);
    EXPECT_EQ(client->kinds().last(), "reset");
    EXPECT_EQ(a::lastIdentifiedUser(), std::nullopt);
    a::identifyAnalyticsUser(QStringLiteral("U3"));  // after nobody: no second reset
    EXPECT_EQ(client->kinds().mid(4), QStringList({"reset", "identify"}));
}

TEST_F(AnalyticsTest, EventsCarryThePlatformAndTheirProperties) {
    configureWithKey();
    a::trackSignInStarted(a::SignInMethod::emailCode);
    a::trackSignInFailed(a::SignInMethod::signUp, a::SignInFailureReason::cancelled);
    a::trackMeetingOpened(a::MeetingOpenSource::search);
    a::trackNotesExported(a::NotesExportDestination::googleDrive);
    a::trackLanguageChanged(std::nullopt, QStringLiteral("fr"));
    a::track(a::Event::folderCreated);
    a::groupAnalyticsUser(QStringLiteral("organization"), QStringLiteral("O1"));

    const auto captured = client->of("capture");
    ASSERT_EQ(captured.size(), 6u);
    const std::vector<std::pair<QString, json>> expected = {
        {"sign_in_started", {{"method", "email_code"}, {"platform", "linux"}}},
        {"sign_in_failed", {{"method", "sign_up"}, {"reason", "cancelled"}, {"platform", "linux"}}},
        {"meeting_opened", {{"source", "search"}, {"platform", "linux"}}},
        {"notes_exported", {{"destination", "google_drive"}, {"platform", "linux"}}},
        {"language_changed", {{"from", "automatic"}, {"to", "fr"}, {"platform", "linux"}}},
        {"folder_created", {{"platform", "linux"}}},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(captured[i].name, expected[i].first);
        EXPECT_EQ(captured[i].properties, expected[i].second) << expected[i].first.toStdString();
    }
    ASSERT_EQ(client->of("group").size(), 1u);
    EXPECT_EQ(client->of("group")[0].name, "organization");
}

TEST_F(AnalyticsTest, RecorderAndOtherEvents) {
    configureWithKey();
    a::trackMeetingStarted(a::RecordingKind::voiceNote, a::RecordingMode::local, a::TranscriberKind::onDevice,
                           a::TranscriptionModel::whisper, 1.26, -0.2);
    a::trackTranscriptionReady(a::RecordingKind::meeting, a::TranscriptionModel::cloud, std::nullopt);
    a::trackInPersonMeetingToggled(true, 125.9);
    a::trackMeetingEnded(a::RecordingKind::meeting, a::RecordingMode::cloud, 1834.6, 120,
                         a::MeetingPerformanceTotals{2, 130.5, 1.24, 4.06, 411.5}, 0.84);
    a::trackMeetingEnded(a::RecordingKind::meeting, a::RecordingMode::local, 10, 0, std::nullopt, 0);
    a::trackEmailVerificationSubmitted(a::EmailVerificationOutcome::timedOut, 15.04);
    a::trackMeetingPromptAnswered("zoom_app", a::PromptAnswer::turnOff);
    const auto c = client->of("capture");
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0].properties, (json{{"kind", "voice_note"}, {"mode", "local"}, {"transcriber", "on_device"}, {"model", "whisper"},
                                     {"start_seconds", 1.3}, {"capture_seconds", 0.0}, {"platform", "linux"}}));
    EXPECT_EQ(c[1].properties["wait_seconds"], 0.0);
    EXPECT_EQ(c[2].properties, (json{{"enabled", true}, {"elapsed_seconds", 125}, {"platform", "linux"}}));
    EXPECT_EQ(c[3].properties, (json{{"kind", "meeting"}, {"mode", "cloud"}, {"duration_seconds", 1834}, {"line_count", 120},
                                     {"stalls", 2}, {"worst_wait_ms", 131}, {"lag_average_seconds", 1.2},
                                     {"lag_worst_seconds", 4.1}, {"peak_memory_mb", 412}, {"finish_seconds", 0.8},
                                     {"platform", "linux"}}));
    EXPECT_EQ(c[4].properties["worst_wait_ms"], 0);
    EXPECT_EQ(c[5].properties, (json{{"outcome", "timed_out"}, {"seconds", 15.0}, {"platform", "linux"}}));
    EXPECT_EQ(c[6].properties, (json{{"call_app", "zoom_app"}, {"answer", "turn_off"}, {"platform", "linux"}}));

    for (const char* label : {"Speaker 1", "Speaker 12", "Speaker 03"}) EXPECT_TRUE(a::isDefaultSpeakerLabel(label)) << label;
    for (const char* label : {"Speaker 0", "Speaker ", "Speaker 1a", "speaker 1", "Ann", "Speaker -1"})
        EXPECT_FALSE(a::isDefaultSpeakerLabel(label)) << label;
}

TEST_F(AnalyticsTest, NotesExportDestinationFromProviderName) {
    struct Case {
        std::optional<QString> name;
        std::optional<a::NotesExportDestination> destination;
    };
    for (const Case& c : {Case{std::nullopt, std::nullopt}, Case{"Notion", std::nullopt},
                          Case{"notion_google", a::NotesExportDestination::notion},
                          Case{"google_docs", a::NotesExportDestination::googleDrive}, Case{"Google", std::nullopt},
                          Case{"dropbox", std::nullopt}}) {
        EXPECT_EQ(a::notesExportDestination(c.name), c.destination) << (c.name ? c.name->toStdString() : "none");
    }
}

TEST_F(AnalyticsTest, SecondsForEvents) {
    EXPECT_DOUBLE_EQ(a::tenthsOfSeconds(-1.3), 0);
    EXPECT_DOUBLE_EQ(a::tenthsOfSeconds(1.26), 1.3);
    EXPECT_DOUBLE_EQ(a::tenthsOfSeconds(0.04), 0);
    EXPECT_EQ(a::wholeSeconds(-5), 0);
    EXPECT_EQ(a::wholeSeconds(61.9), 61);
}

TEST(HttpAnalyticsClient, SendsEventsToTheConfiguredHostOnLoopback) {
    velto::fakes::FakeHttpServer server;
    ASSERT_TRUE(server.listen());
    server.route("POST", "/ingest/capture/", [](const velto::fakes::HttpRequest&) {
        return velto::fakes::HttpResponse::json(200, json{{"status", 1}}).withHeader("Set-Cookie", "track=me");
    });
    a::HttpAnalyticsClient client;
    QUrl host = server.url();
    host.setPath("/ingest");
    client.setup({QStringLiteral("phc_test"), host, true});
    client.registerSuperProperties(json{{"memory_gb", 16}});
    const QString anonymous = client.distinctId();
    client.capture(QStringLiteral("meeting_shared"), json{{"how", "link"}, {"platform", "linux"}});
    client.identify(QStringLiteral("U1"), json{{"app_lang", "en"}});
    client.group(QStringLiteral("organization"), QStringLiteral("O1"));
    client.capture(QStringLiteral("folder_created"), json{{"platform", "linux"}});
    QTRY_COMPARE_WITH_TIMEOUT(server.count("POST", "/ingest/capture/"), 5, 5000);

    const auto requests = server.requests("POST", "/ingest/capture/");
    std::vector<json> bodies;
    for (const auto& r : requests) bodies.push_back(r.json());
    std::sort(bodies.begin(), bodies.end(), [](const json& x, const json& y) { return x["timestamp"] < y["timestamp"]; });
    std::map<std::string, json> byEvent;
    for (const auto& b : bodies) byEvent[b["event"]] = b;
    ASSERT_EQ(byEvent.size(), 5u);
    EXPECT_TRUE(byEvent.count("Application Opened"));
    EXPECT_EQ(byEvent["meeting_shared"]["api_key"], "phc_test");
    EXPECT_EQ(byEvent["meeting_shared"]["distinct_id"], anonymous.toStdString());
    EXPECT_EQ(byEvent["meeting_shared"]["properties"], (json{{"memory_gb", 16}, {"how", "link"}, {"platform", "linux"}}));
    EXPECT_EQ(byEvent["$identify"]["distinct_id"], "U1");
    EXPECT_EQ(byEvent["$identify"]["properties"]["$set"], (json{{"app_lang", "en"}}));
    EXPECT_EQ(byEvent["$identify"]["properties"]["$anon_distinct_id"], anonymous.toStdString());
    EXPECT_EQ(byEvent["folder_created"]["distinct_id"], "U1");
    EXPECT_EQ(byEvent["folder_created"]["properties"]["$groups"], (json{{"organization", "O1"}}));
    for (const auto& r : requests) EXPECT_FALSE(r.hasHeader("Cookie"));

    client.reset();
    EXPECT_NE(client.distinctId(), "U1");
    EXPECT_NE(client.distinctId(), anonymous);
}
