#include "diagnostics/MeetingDiagnostics.h"

#include <algorithm>
#include <cmath>

namespace velto::diagnostics {

using store::model::AudioChannel;
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

const char* channelText(AudioChannel channel) {
    switch (channel) {
    case AudioChannel::microphone: return "microphone";
    case AudioChannel::system: return "system";
    case AudioChannel::room: return "room";
    }
    return "microphone";
}

AudioChannel channelFromText(const std::string& text) {
    if (text == "microphone") return AudioChannel::microphone;
    if (text == "system") return AudioChannel::system;
    if (text == "room") return AudioChannel::room;
    throw DiagnosticsError("unknown audio channel \"" + text + "\"");
}

double finiteOrThrow(double value, const char* key) {
    if (!std::isfinite(value)) throw DiagnosticsError(std::string("\"") + key + "\" is not a finite number");
    return value;
}

double cleaned(double value) { return (std::isnan(value) || std::isinf(value) || value < 0) ? 0 : value; }

const json& member(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) throw DiagnosticsError(std::string("missing \"") + key + "\"");
    return *it;
}

const json& objectAt(const json& object, const char* key) {
    const json& value = member(object, key);
    if (!value.is_object()) throw DiagnosticsError(std::string("\"") + key + "\" is not an object");
    return value;
}

int64_t integerOf(const json& value, const char* key) {
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        if (u <= static_cast<uint64_t>(INT64_MAX)) return static_cast<int64_t>(u);
    }
    throw DiagnosticsError(std::string("\"") + key + "\" is not an integer");
}

double numberOf(const json& value, const char* key) {
    if (value.is_number()) return value.get<double>();
    throw DiagnosticsError(std::string("\"") + key + "\" is not a number");
}

int64_t requiredInteger(const json& o, const char* key) { return integerOf(member(o, key), key); }
double requiredNumber(const json& o, const char* key) { return numberOf(member(o, key), key); }

// Optional keys: missing (or null) reads as zero; a value of another type still fails.
int64_t optionalInteger(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return 0;
    return integerOf(*it, key);
}

double optionalNumber(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return 0;
    return numberOf(*it, key);
}

bool optionalBool(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return false;
    if (!it->is_boolean()) throw DiagnosticsError(std::string("\"") + key + "\" is not a Boolean");
    return it->get<bool>();
}

}  // namespace

void MeetingDiagnostics::Speakers::count(NamingOutcome outcome) {
    switch (outcome) {
    case NamingOutcome::namedClear: ++namedClear; break;
    case NamingOutcome::namedClose: ++namedClose; break;
    case NamingOutcome::namedOnlyOtherPerson: ++namedOnlyOtherPerson; break;
    case NamingOutcome::unnamedNoIndicator: ++unnamedNoIndicator; break;
    case NamingOutcome::unnamedTooLittle: ++unnamedTooLittle; break;
    }
}

MeetingDiagnostics::Echo::Echo(const std::vector<double>& removalsDb, int64_t passedThrough)
    : checks(static_cast<int64_t>(removalsDb.size())), passedThroughSamples(passedThrough) {
    std::vector<double> finite;
    finite.reserve(removalsDb.size());
    std::copy_if(removalsDb.begin(), removalsDb.end(), std::back_inserter(finite),
                 [](double v) { return std::isfinite(v); });
    if (finite.empty()) return;
    std::sort(finite.begin(), finite.end());
    medianDbRemoved = std::max(finite[finite.size() / 2], 0.0);
}

int64_t MeetingDiagnostics::countQuickSwitches(std::vector<FarEndLine> lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const FarEndLine& a, const FarEndLine& b) { return a.start < b.start; });
    int64_t switches = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const auto& previous = lines[i - 1];
        const auto& next = lines[i];
        if (previous.name && next.name && *previous.name != *next.name && next.start - previous.end < 1.0) ++switches;
    }
    return switches;
}

MeetingDiagnostics MeetingDiagnostics::sanitized() const {
    MeetingDiagnostics copy = *this;
    auto& p = copy.performance;
    for (double* value : {&p.worstWaitMs, &p.lagAverageSeconds, &p.lagWorstSeconds, &p.whisperAudioSeconds,
                          &p.whisperDecodeSeconds, &p.whisperWorstQueueSeconds, &p.peakMemoryMb}) {
        *value = cleaned(*value);
    }
    for (auto& channel : copy.whisper) {
        channel.lostSpeechSeconds = cleaned(channel.lostSpeechSeconds);
        channel.lostWhileFarEndSpokeSeconds = cleaned(channel.lostWhileFarEndSpokeSeconds);
    }
    copy.echo.medianDbRemoved = cleaned(copy.echo.medianDbRemoved);
    return copy;
}

ordered_json MeetingDiagnostics::toJson() const {
    const auto& p = performance;
    ordered_json perf = ordered_json::object();
    perf["worst_wait_ms"] = finiteOrThrow(p.worstWaitMs, "worst_wait_ms");
    perf["waits_over_100ms"] = p.waitsOver100ms;
    perf["waits_over_500ms"] = p.waitsOver500ms;
    perf["stalls"] = p.stalls;
    perf["lines"] = p.lines;
    perf["lag_average_seconds"] = finiteOrThrow(p.lagAverageSeconds, "lag_average_seconds");
    perf["lag_worst_seconds"] = finiteOrThrow(p.lagWorstSeconds, "lag_worst_seconds");
    perf["whisper_chunks"] = p.whisperChunks;
    perf["whisper_audio_seconds"] = finiteOrThrow(p.whisperAudioSeconds, "whisper_audio_seconds");
    perf["whisper_decode_seconds"] = finiteOrThrow(p.whisperDecodeSeconds, "whisper_decode_seconds");
    perf["whisper_worst_queue_seconds"] = finiteOrThrow(p.whisperWorstQueueSeconds, "whisper_worst_queue_seconds");
    perf["peak_memory_mb"] = finiteOrThrow(p.peakMemoryMb, "peak_memory_mb");

    const auto& s = speakers;
    ordered_json spk = ordered_json::object();
    spk["call_seen"] = s.callSeen;
    spk["people_seen"] = s.peopleSeen;
    spk["local_people"] = s.localPeople;
    spk["microphone_lines"] = s.microphoneLines;
    spk["far_end_lines"] = s.farEndLines;
    spk["named_clear"] = s.namedClear;
    spk["named_close"] = s.namedClose;
    spk["named_only_other_person"] = s.namedOnlyOtherPerson;
    spk["unnamed_no_indicator"] = s.unnamedNoIndicator;
    spk["unnamed_too_little"] = s.unnamedTooLittle;
    spk["quick_switches"] = s.quickSwitches;
    spk["corrected"] = s.corrected;
    spk["steady_tiles"] = s.steadyTiles;

    ordered_json channels = ordered_json::array();
    for (const auto& w : whisper) {
        ordered_json c = ordered_json::object();
        c["channel"] = channelText(w.channel);
        c["gave_up"] = w.gaveUp;
        c["recovered_on_retry"] = w.recoveredOnRetry;
        c["recovered_in_other_language"] = w.recoveredInOtherLanguage;
        c["lost_chunks"] = w.lostChunks;
        c["lost_speech_seconds"] = finiteOrThrow(w.lostSpeechSeconds, "lost_speech_seconds");
        c["redecoded"] = w.redecoded;
        c["lost_while_far_end_spoke_chunks"] = w.lostWhileFarEndSpokeChunks;
        c["lost_while_far_end_spoke_seconds"] = finiteOrThrow(w.lostWhileFarEndSpokeSeconds, "lost_while_far_end_spoke_seconds");
        c["recovered_by_split"] = w.recoveredBySplit;
        channels.push_back(std::move(c));
    }

    ordered_json e = ordered_json::object();
    e["checks"] = echo.checks;
    e["median_db_removed"] = finiteOrThrow(echo.medianDbRemoved, "median_db_removed");
    e["passed_through_samples"] = echo.passedThroughSamples;

    ordered_json report = ordered_json::object();
    report["duration_seconds"] = durationSeconds;
    report["performance"] = std::move(perf);
    report["speakers"] = std::move(spk);
    report["whisper"] = std::move(channels);
    report["echo"] = std::move(e);
    return report;
}

std::string MeetingDiagnostics::toJsonText() const { return toJson().dump(); }

MeetingDiagnostics MeetingDiagnostics::fromJson(const json& object) {
    if (!object.is_object()) throw DiagnosticsError("the report is not an object");
    MeetingDiagnostics report;
    report.durationSeconds = requiredInteger(object, "duration_seconds");

    const json& perf = objectAt(object, "performance");
    auto& p = report.performance;
    p.worstWaitMs = requiredNumber(perf, "worst_wait_ms");
    p.waitsOver100ms = requiredInteger(perf, "waits_over_100ms");
    p.waitsOver500ms = requiredInteger(perf, "waits_over_500ms");
    p.stalls = requiredInteger(perf, "stalls");
    p.lines = requiredInteger(perf, "lines");
    p.lagAverageSeconds = requiredNumber(perf, "lag_average_seconds");
    p.lagWorstSeconds = requiredNumber(perf, "lag_worst_seconds");
    p.whisperChunks = requiredInteger(perf, "whisper_chunks");
    p.whisperAudioSeconds = requiredNumber(perf, "whisper_audio_seconds");
    p.whisperDecodeSeconds = requiredNumber(perf, "whisper_decode_seconds");
    p.whisperWorstQueueSeconds = requiredNumber(perf, "whisper_worst_queue_seconds");
    p.peakMemoryMb = requiredNumber(perf, "peak_memory_mb");

    const json& spk = objectAt(object, "speakers");
    auto& s = report.speakers;
    s.callSeen = optionalBool(spk, "call_seen");
    s.peopleSeen = optionalInteger(spk, "people_seen");
    s.localPeople = optionalInteger(spk, "local_people");
    s.microphoneLines = optionalInteger(spk, "microphone_lines");
    s.farEndLines = optionalInteger(spk, "far_end_lines");
    s.namedClear = optionalInteger(spk, "named_clear");
    s.namedClose = optionalInteger(spk, "named_close");
    s.namedOnlyOtherPerson = optionalInteger(spk, "named_only_other_person");
    s.unnamedNoIndicator = optionalInteger(spk, "unnamed_no_indicator");
    s.unnamedTooLittle = optionalInteger(spk, "unnamed_too_little");
    s.quickSwitches = optionalInteger(spk, "quick_switches");
    s.corrected = optionalInteger(spk, "corrected");
    s.steadyTiles = optionalInteger(spk, "steady_tiles");

    const json& channels = member(object, "whisper");
    if (!channels.is_array()) throw DiagnosticsError("\"whisper\" is not an array");
    for (const json& c : channels) {
        if (!c.is_object()) throw DiagnosticsError("a \"whisper\" element is not an object");
        const json& name = member(c, "channel");
        if (!name.is_string()) throw DiagnosticsError("\"channel\" is not a string");
        WhisperChannel w(channelFromText(name.get<std::string>()));
        w.gaveUp = optionalInteger(c, "gave_up");
        w.recoveredOnRetry = optionalInteger(c, "recovered_on_retry");
        w.recoveredInOtherLanguage = optionalInteger(c, "recovered_in_other_language");
        w.lostChunks = optionalInteger(c, "lost_chunks");
        w.lostSpeechSeconds = optionalNumber(c, "lost_speech_seconds");
        w.redecoded = optionalInteger(c, "redecoded");
        w.lostWhileFarEndSpokeChunks = optionalInteger(c, "lost_while_far_end_spoke_chunks");
        w.lostWhileFarEndSpokeSeconds = optionalNumber(c, "lost_while_far_end_spoke_seconds");
        w.recoveredBySplit = optionalInteger(c, "recovered_by_split");
        report.whisper.push_back(w);
    }

    const json& e = objectAt(object, "echo");
    report.echo.checks = requiredInteger(e, "checks");
    report.echo.medianDbRemoved = requiredNumber(e, "median_db_removed");
    report.echo.passedThroughSamples = requiredInteger(e, "passed_through_samples");
    return report;
}

MeetingDiagnostics MeetingDiagnostics::fromJsonText(std::string_view text) {
    json parsed = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) throw DiagnosticsError("the report is not JSON");
    return fromJson(parsed);
}

}  // namespace velto::diagnostics
