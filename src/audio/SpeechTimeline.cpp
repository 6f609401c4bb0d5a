#include "audio/SpeechTimeline.h"

#include <algorithm>

namespace velto::audio {

SpeechTimeline::SpeechTimeline(double mergeGap, double keep) : mergeGap_(mergeGap), keep_(keep) {}

void SpeechTimeline::add(double start, double end) {
    if (!(start < end)) return;
    std::lock_guard guard(lock_);
    if (spans_.empty() || start > spans_.back().end + mergeGap_) {
        spans_.push_back({start, end});
    } else {
        // Spans do not overlap and are sorted by start, so their ends are sorted too.
        auto first = std::lower_bound(spans_.begin(), spans_.end(), start,
                                      [this](const Span& s, double value) { return s.end + mergeGap_ < value; });
        Span merged{start, end};
        auto last = first;
        while (last != spans_.end() && last->start <= merged.end + mergeGap_) {
            merged.start = std::min(merged.start, last->start);
            merged.end = std::max(merged.end, last->end);
            ++last;
        }
        if (last == first) {
            spans_.insert(first, merged);
        } else {
            *first = merged;
            spans_.erase(first + 1, last);
        }
    }
    const double cutoff = spans_.back().end - keep_;
    while (!spans_.empty() && spans_.front().end < cutoff) spans_.pop_front();
}

double SpeechTimeline::speechSeconds(double from, double to) const {
    if (!(from < to)) return 0;
    std::lock_guard guard(lock_);
    double total = 0;
    auto it = std::lower_bound(spans_.begin(), spans_.end(), from,
                               [](const Span& s, double value) { return s.end <= value; });
    for (; it != spans_.end() && it->start < to; ++it) {
        const double overlap = std::min(to, it->end) - std::max(from, it->start);
        if (overlap > 0) total += overlap;
    }
    return total;
}

std::vector<SpeechTimeline::Span> SpeechTimeline::spans() const {
    std::lock_guard guard(lock_);
    return {spans_.begin(), spans_.end()};
}

}  // namespace velto::audio
