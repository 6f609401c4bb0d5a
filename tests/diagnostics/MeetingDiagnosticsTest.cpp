#include "diagnostics/MeetingDiagnostics.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using velto::store::model::AudioChannel;
using velto::diagnostics::DiagnosticsError;
using velto::diagnostics::MeetingDiagnostics;
using nlohmann::json;

namespace {

constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();
constexpr double inf_ = std::numeric_limits<double>::infinity();

MeetingDiagnostics sample() {
    MeetingDiagnostics r;
    r.durationSeconds = 1834;
    r.performance.worstWaitMs = 130.5;
    r.performance.waitsOver100ms = 3;
    r.performance.stalls = 1;
    r.performance.lines = 12;
    r.performance.lagAverageSeconds = 1.25;
    r.performance.peakMemoryMb = 412;
    r.speakers.callSeen = true;
    r.speakers.peopleSeen = 4;
    r.speakers.farEndLines = 9;
    r.speakers.quickSwitches = 2;
    MeetingDiagnostics::WhisperChannel w(velto::store::model::AudioChannel::system);
    w.gaveUp = 2;
    w.lostSpeechSeconds = 3.5;
    w.recoveredBySplit = 1;
    r.whisper.push_back(w);
    r.whisper.emplace_back(velto::store::model::AudioChannel::room);
    r.echo = MeetingDiagnostics::Echo({3, 10, 6}, 480);
    return r;
}

json minimal() {
    return json::parse(R"({"duration_seconds": 5,
      "performance": {"worst_wait_ms": 1, "waits_over_100ms": 0, "waits_over_500ms": 0, "stalls": 0, "lines": 0,
        "lag_average_seconds": 0, "lag_worst_seconds": 0, "whisper_chunks": 0, "whisper_audio_seconds": 0,
        "whisper_decode_seconds": 0, "whisper_worst_queue_seconds": 0, "peak_memory_mb": 2.5},
      "speakers": {}, "whisper": [], "echo": {"checks": 0, "median_db_removed": 0, "passed_through_samples": 0}})");
}

}  // namespace

TEST(MeetingDiagnostics, RoundTripsWithKeysInWrittenOrder) {
    const MeetingDiagnostics report = sample();
    const std::string text = report.toJsonText();
    EXPECT_EQ(MeetingDiagnostics::fromJsonText(text), report);

    const auto object = report.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, _] : object.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"duration_seconds", "performance", "speakers", "whisper", "echo"}));
    std::vector<std::string> channelKeys;
    for (const auto& [key, _] : object["whisper"][0].items()) channelKeys.push_back(key);
    EXPECT_EQ(channelKeys, (std::vector<std::string>{"channel", "gave_up", "recovered_on_retry", "recovered_in_other_language",
                                                     "lost_chunks", "lost_speech_seconds", "redecoded",
                                                     "lost_while_far_end_spoke_chunks", "lost_while_far_end_spoke_seconds",
                                                     "recovered_by_split"}));
    EXPECT_EQ(object["whisper"][0]["channel"], "system");
    EXPECT_TRUE(object["performance"]["stalls"].is_number_integer());
    EXPECT_TRUE(object["speakers"]["call_seen"].is_boolean());
    EXPECT_EQ(object["speakers"].size(), 13u);
    EXPECT_EQ(object["performance"].size(), 12u);
}

TEST(MeetingDiagnostics, LenientSectionsReadMissingKeysAsZero) {
    const auto report = MeetingDiagnostics::fromJson(minimal());
    EXPECT_EQ(report.speakers, MeetingDiagnostics::Speakers{});
    EXPECT_FALSE(report.speakers.callSeen);
    EXPECT_DOUBLE_EQ(report.performance.peakMemoryMb, 2.5);

    json withChannel = minimal();
    withChannel["whisper"] = json::array({{{"channel", "system"}}});
    const auto channels = MeetingDiagnostics::fromJson(withChannel).whisper;
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0], MeetingDiagnostics::WhisperChannel(velto::store::model::AudioChannel::system));
}

TEST(MeetingDiagnostics, StrictKeysRefuseTheWholeReport) {
    std::vector<std::pair<const char*, std::function<void(json&)>>> breakers = {
        {"no speakers", [](json& j) { j.erase("speakers"); }},
        {"no echo key", [](json& j) { j["echo"].erase("checks"); }},
        {"performance key missing", [](json& j) { j["performance"].erase("peak_memory_mb"); }},
        {"null number (what a NaN is written as)", [](json& j) { j["performance"]["worst_wait_ms"] = nullptr; }},
        {"string for a number", [](json& j) { j["performance"]["lines"] = "3"; }},
        {"fraction for an integer", [](json& j) { j["duration_seconds"] = 5.5; }},
        {"speaker Boolean as number", [](json& j) { j["speakers"]["call_seen"] = 1; }},
        {"channel missing", [](json& j) { j["whisper"] = json::array({json::object()}); }},
        {"unknown channel", [](json& j) { j["whisper"] = json::array({{{"channel", "Microphone"}}}); }},
        {"whisper not an array", [](json& j) { j["whisper"] = json::object(); }},
    };
    for (auto& [name, breaker] : breakers) {
        json j = minimal();
        breaker(j);
        EXPECT_THROW(MeetingDiagnostics::fromJson(j), DiagnosticsError) << name;
    }
    EXPECT_THROW(MeetingDiagnostics::fromJsonText("{not json"), DiagnosticsError);
    json extra = minimal();
    extra["something_new"] = 1;
    EXPECT_NO_THROW(MeetingDiagnostics::fromJson(extra));
}

TEST(MeetingDiagnostics, QuickSwitches) {
    using Line = MeetingDiagnostics::FarEndLine;
    struct Case {
        const char* name;
        std::vector<Line> lines;
        int64_t expected;
    };
    const std::vector<Case> cases = {
        {"half a second apart", {{0, 2, "A"}, {2.5, 4, "B"}}, 1},
        {"exactly one second apart", {{0, 2, "A"}, {3, 4, "B"}}, 0},
        {"same name", {{0, 2, "A"}, {2.2, 3, "A"}}, 0},
        {"a name missing", {{0, 2, "A"}, {2.2, 3, std::nullopt}}, 0},
        {"given out of order", {{5, 6, "B"}, {0, 4.5, "A"}}, 1},
        {"overlapping lines", {{0, 3, "A"}, {2, 4, "B"}, {4.1, 5, "A"}}, 2},
        {"names compared exactly", {{0, 1, "Ann"}, {1.2, 2, "ann"}}, 1},
        {"no lines", {}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(MeetingDiagnostics::countQuickSwitches(c.lines), c.expected) << c.name;
}

TEST(MeetingDiagnostics, EchoMedianOverFiniteMeasurements) {
    struct Case {
        std::vector<double> removals;
        int64_t checks;
        double median;
    };
    for (const Case& c : {Case{{3, nan_, 10, 6}, 4, 6}, Case{{1, 2, 3, 4}, 4, 3}, Case{{}, 0, 0}, Case{{-2}, 1, 0},
                          Case{{nan_, inf_}, 2, 0}}) {
        const MeetingDiagnostics::Echo echo(c.removals, 77);
        EXPECT_EQ(echo.checks, c.checks);
        EXPECT_DOUBLE_EQ(echo.medianDbRemoved, c.median);
        EXPECT_EQ(echo.passedThroughSamples, 77);
    }
}

TEST(MeetingDiagnostics, SanitisingZeroesBadNumbersAndKeepsIntegers) {
    MeetingDiagnostics r = sample();
    r.performance.lagWorstSeconds = inf_;
    r.performance.peakMemoryMb = -1;
    r.performance.worstWaitMs = nan_;
    r.performance.whisperDecodeSeconds = -0.0;
    r.whisper[0].lostWhileFarEndSpokeSeconds = -inf_;
    r.echo.medianDbRemoved = nan_;
    r.durationSeconds = -3;

    EXPECT_THROW((void)r.toJsonText(), DiagnosticsError);
    const MeetingDiagnostics clean = r.sanitized();
    EXPECT_EQ(clean.performance.lagWorstSeconds, 0);
    EXPECT_EQ(clean.performance.peakMemoryMb, 0);
    EXPECT_EQ(clean.performance.worstWaitMs, 0);
    EXPECT_TRUE(std::signbit(clean.performance.whisperDecodeSeconds));  // negative zero passes unchanged
    EXPECT_EQ(clean.whisper[0].lostWhileFarEndSpokeSeconds, 0);
    EXPECT_DOUBLE_EQ(clean.whisper[0].lostSpeechSeconds, 3.5);
    EXPECT_EQ(clean.echo.medianDbRemoved, 0);
    EXPECT_EQ(clean.durationSeconds, -3);
    EXPECT_EQ(clean.speakers, r.speakers);
    EXPECT_EQ(clean.performance.waitsOver100ms, 3);
    EXPECT_NO_THROW(MeetingDiagnostics::fromJsonText(clean.toJsonText()));
}

TEST(MeetingDiagnostics, CountsNamingOutcomes) {
    using O = MeetingDiagnostics::NamingOutcome;
    MeetingDiagnostics::Speakers s;
    for (O o : {O::namedClear, O::namedClear, O::namedClose, O::namedOnlyOtherPerson, O::unnamedNoIndicator,
                O::unnamedTooLittle, O::unnamedTooLittle, O::unnamedTooLittle})
        s.count(o);
    EXPECT_EQ(s.namedClear, 2);
    EXPECT_EQ(s.namedClose, 1);
    EXPECT_EQ(s.namedOnlyOtherPerson, 1);
    EXPECT_EQ(s.unnamedNoIndicator, 1);
    EXPECT_EQ(s.unnamedTooLittle, 3);
}
