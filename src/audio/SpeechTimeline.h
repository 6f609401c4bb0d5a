#pragma once
// When speech was heard on one channel, as a short list of merged spans of seconds, and how much
// of it falls inside a range. Spans are added from one audio thread and read from another: both
// operations take the timeline's lock for their whole work and call nothing while holding it.

#include <deque>
#include <mutex>
#include <vector>

namespace velto::audio {

class SpeechTimeline {
public:
    struct Span {
        double start;
        double end;
        bool operator==(const Span&) const = default;
    };

    // Spans closer than or exactly `mergeGap` apart merge into one; spans that end more than `keep`
    // before the end of the last span are dropped.
    SpeechTimeline(double mergeGap, double keep);
    SpeechTimeline(const SpeechTimeline&) = delete;
    SpeechTimeline& operator=(const SpeechTimeline&) = delete;

    // Records speech from `start` to `end`; nothing unless start < end.
    void add(double start, double end);
    // Seconds of recorded speech inside [from, to]; 0 unless from < to.
    [[nodiscard]] double speechSeconds(double from, double to) const;

    // A copy of the spans, in order.
    [[nodiscard]] std::vector<Span> spans() const;

    [[nodiscard]] double mergeGap() const { return mergeGap_; }
    [[nodiscard]] double keep() const { return keep_; }

    // The values every user of a timeline creates it with.
    static constexpr double standardMergeGap = 0.3;
    static constexpr double standardKeep = 600;

private:
    mutable std::mutex lock_;
    std::deque<Span> spans_;  // sorted by start, each more than mergeGap after the one before
    const double mergeGap_;
    const double keep_;
};

}  // namespace velto::audio
