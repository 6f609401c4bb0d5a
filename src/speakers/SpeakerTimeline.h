#pragma once
// What a call window showed during one meeting, reading by reading: who was on screen, whose tile
// showed speaking, when the speaking state came from the call's own speaking marker, the name the
// window gives this computer's user, and when this computer's microphone was muted in the call.
// The active-speaker monitor records into it five times a second; the recorder names far-end
// lines from copies of it.
//
// A timeline is a plain value. Copies share the spans recorded so far (span lists keep full chunks
// immutable and shared), so a copy for every far-end line of a long meeting stays cheap.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace velto::speakers {

// A closed interval of seconds since the start of the meeting.
struct TimeSpan {
    double lower = 0;
    double upper = 0;
    friend bool operator==(const TimeSpan&, const TimeSpan&) = default;
};

// An ordered list of disjoint spans with copy-on-write storage.
class SpanList {
public:
    SpanList() = default;
    SpanList(std::initializer_list<TimeSpan> spans);

    // Extends the last span when start lies at most 0.8 s after its end, else appends [start, end].
    void append(double start, double end);

    [[nodiscard]] size_t size() const { return size_; }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] std::vector<TimeSpan> spans() const;

    template <class F>
    void forEach(F&& f) const {
        for (const auto& chunk : frozen_) {
            for (const auto& s : *chunk) f(s);
        }
        for (const auto& s : tail_) f(s);
    }

    friend bool operator==(const SpanList& a, const SpanList& b) { return a.spans() == b.spans(); }

private:
    static constexpr size_t kChunk = 64;
    std::vector<std::shared_ptr<const std::vector<TimeSpan>>> frozen_;
    std::vector<TimeSpan> tail_;
    size_t size_ = 0;
};

// The seconds of the list that lie inside [from, to].
double overlapSeconds(const SpanList& list, double from, double to);
double overlapSeconds(const std::vector<TimeSpan>& list, double from, double to);

// The union of the spans, sorted; touching spans merge.
std::vector<TimeSpan> mergedSpans(std::vector<TimeSpan> list);
// The time of `other` outside `list` widened by 0.5 s on each side; pieces of zero length are dropped.
std::vector<TimeSpan> exclusiveSpans(const std::vector<TimeSpan>& list, const std::vector<TimeSpan>& other);
// A name as it is compared with the account's name: case and accents folded, runs of white space
// made one blank, no blanks at the ends.
std::string nameKey(const std::string& name);

enum class NamingBasis { clear, close, onlyOtherPerson };
enum class UnnamedReason { noIndicator, tooLittle };

// The verdict for one far-end line.
struct Named {
    std::string name;
    NamingBasis basis = NamingBasis::clear;
    friend bool operator==(const Named&, const Named&) = default;
};
struct Unnamed {
    UnnamedReason reason = UnnamedReason::noIndicator;
    friend bool operator==(const Unnamed&, const Unnamed&) = default;
};
using RemoteNaming = std::variant<Named, Unnamed>;

// "clear", "close", "onlyOtherPerson"; "noIndicator", "tooLittle".
std::string_view caseName(NamingBasis basis);
std::string_view caseName(UnnamedReason reason);

// What a naming saw during a line's window.
struct NamingEvidence {
    struct Lit {
        std::string name;
        double seconds = 0;  // lit inside the widened window
        double before = 0;   // share of the 30 s before the line in which the tile was lit
        friend bool operator==(const Lit&, const Lit&) = default;
        // "<name> 3.3s (before 40%)"
        [[nodiscard]] std::string summary(const std::function<std::string(const std::string&)>& render) const;
    };
    std::vector<Lit> lit;            // most lit first
    std::vector<std::string> onScreen;  // in roster order
    int64_t farEnd = 0;              // candidates: roster names not taken as this computer's user
    bool byMarker = false;           // at least half the window was read from a speaking marker
    friend bool operator==(const NamingEvidence&, const NamingEvidence&) = default;

    // "lit p1 3.3s (before 40%), r2 0.6s (before 0%) | on screen 3 of 3: p1 r2 r3 | by change"
    [[nodiscard]] std::string summary(const std::function<std::string(const std::string&)>& render) const;
};

class SpeakerTimeline {
public:
    // Every name seen on a tile, and the local participant's name, once each, in order of first sighting.
    std::vector<std::string> roster;
    std::map<std::string, SpanList> activity;  // when the name's tile showed speaking
    std::map<std::string, SpanList> visible;   // when the name's tile was on screen
    SpanList marked;                            // when speaking came from the call's speaking marker
    std::optional<std::string> localParticipant;
    SpanList muted;                             // when the microphone was muted in the call

    // Records one reading standing for `duration` seconds up to `at`.
    void record(const std::vector<std::string>& names, const std::set<std::string>& active, bool byMarker,
                const std::optional<std::string>& localParticipant, bool muted, double at, double duration);

    [[nodiscard]] double litSeconds(const std::string& name, double from, double to) const;

    // The verdict for a far-end line over [from, to]; `excluded` are the names taken as this
    // computer's user, `steady` the share by which a tile is lit regardless of speech.
    [[nodiscard]] RemoteNaming attribute(const std::set<std::string>& excluded,
                                         const std::map<std::string, double>& steady, double from,
                                         double to) const;
    // The name of a named verdict without steady-tile correction.
    [[nodiscard]] std::optional<std::string> speaker(const std::set<std::string>& excluded, double from,
                                                     double to) const;
    [[nodiscard]] NamingEvidence evidence(const std::set<std::string>& excluded, double from, double to) const;

    // The roster name of this computer's user (empty, or one name).
    [[nodiscard]] std::set<std::string> localNames(const std::optional<std::string>& accountName,
                                                   const std::vector<TimeSpan>& microphoneSpans,
                                                   const std::vector<TimeSpan>& farEndSpans,
                                                   const std::optional<std::string>& confirmed) const;
    // Tiles lit through at least half of the far end's silence while shown, with that share (≤ 1).
    [[nodiscard]] std::map<std::string, double> steadyTiles(const std::vector<TimeSpan>& farEndSpans,
                                                            const std::set<std::string>& excluded) const;

    friend bool operator==(const SpeakerTimeline&, const SpeakerTimeline&) = default;

private:
    [[nodiscard]] std::vector<std::string> candidates(const std::set<std::string>& excluded) const;
    [[nodiscard]] double seconds(const std::map<std::string, SpanList>& map, const std::string& name, double from,
                                 double to) const;
};

}  // namespace velto::speakers
