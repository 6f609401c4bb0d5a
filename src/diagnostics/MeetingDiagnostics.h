#pragma once
// The per-meeting diagnostics report: how one meeting's capture, transcription and speaker naming
// went. Counts, durations and measurements only: no transcript text, names or identifiers.
// Its JSON form has snake_case keys in a fixed order; decoding is strict for the report, its
// performance and echo sections and each Whisper channel's "channel", lenient for the rest.

#include "store/model/Transcript.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velto::diagnostics {

// A report that cannot be read back or written out.
class DiagnosticsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct MeetingDiagnostics {
    struct Performance {
        double worstWaitMs = 0;
        int64_t waitsOver100ms = 0;
        int64_t waitsOver500ms = 0;
        int64_t stalls = 0;
        int64_t lines = 0;
        double lagAverageSeconds = 0;
        double lagWorstSeconds = 0;
        int64_t whisperChunks = 0;
        double whisperAudioSeconds = 0;
        double whisperDecodeSeconds = 0;
        double whisperWorstQueueSeconds = 0;
        double peakMemoryMb = 0;
        bool operator==(const Performance&) const = default;
    };

    // How the speaker naming settled one far-end line.
    enum class NamingOutcome { namedClear, namedClose, namedOnlyOtherPerson, unnamedNoIndicator, unnamedTooLittle };

    struct Speakers {
        bool callSeen = false;
        int64_t peopleSeen = 0;
        int64_t localPeople = 0;
        int64_t microphoneLines = 0;
        int64_t farEndLines = 0;
        int64_t namedClear = 0;
        int64_t namedClose = 0;
        int64_t namedOnlyOtherPerson = 0;
        int64_t unnamedNoIndicator = 0;
        int64_t unnamedTooLittle = 0;
        int64_t quickSwitches = 0;
        int64_t corrected = 0;
        int64_t steadyTiles = 0;
        // Adds one far-end line to the counter of its naming outcome.
        void count(NamingOutcome outcome);
        bool operator==(const Speakers&) const = default;
    };

    struct WhisperChannel {
        store::model::AudioChannel channel = store::model::AudioChannel::microphone;
        int64_t gaveUp = 0;
        int64_t recoveredOnRetry = 0;
        int64_t recoveredInOtherLanguage = 0;
        int64_t recoveredBySplit = 0;
        int64_t lostChunks = 0;
        double lostSpeechSeconds = 0;
        int64_t lostWhileFarEndSpokeChunks = 0;
        double lostWhileFarEndSpokeSeconds = 0;
        int64_t redecoded = 0;
        WhisperChannel() = default;
        explicit WhisperChannel(store::model::AudioChannel c) : channel(c) {}
        bool operator==(const WhisperChannel&) const = default;
    };

    struct Echo {
        int64_t checks = 0;
        double medianDbRemoved = 0;
        int64_t passedThroughSamples = 0;
        Echo() = default;
        // The summary of the echo stage's measured removals (dB) and the canceller's passed-through count:
        // every measurement counts as a check; the median is taken over the finite ones (the upper middle
        // value of an even count) and is never negative.
        Echo(const std::vector<double>& removalsDb, int64_t passedThrough);
        bool operator==(const Echo&) const = default;
    };

    // One far-end line for counting quick switches: its start and end in seconds and the chosen name.
    struct FarEndLine {
        double start = 0;
        double end = 0;
        std::optional<std::string> name;
    };

    int64_t durationSeconds = 0;
    Performance performance;
    Speakers speakers;
    std::vector<WhisperChannel> whisper;
    Echo echo;

    bool operator==(const MeetingDiagnostics&) const = default;

    // Neighbouring lines (by start) whose names are both present, differ, and are less than 1 s apart.
    static int64_t countQuickSwitches(std::vector<FarEndLine> lines);

    // A copy in which every measured number is finite and not negative (others become 0).
    [[nodiscard]] MeetingDiagnostics sanitized() const;

    // The JSON object, keys in their written order. Throws DiagnosticsError on a number that is not
    // finite: JSON has no form for it (nlohmann would write null, which no reader accepts back).
    [[nodiscard]] nlohmann::ordered_json toJson() const;
    [[nodiscard]] std::string toJsonText() const;
    // Throws DiagnosticsError when a required key is missing or a value has the wrong type.
    static MeetingDiagnostics fromJson(const nlohmann::json& object);
    static MeetingDiagnostics fromJsonText(std::string_view text);
};

}  // namespace velto::diagnostics
