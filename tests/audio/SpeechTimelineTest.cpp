#include "audio/SpeechTimeline.h"

#include <gtest/gtest.h>
#include <thread>

using velto::audio::SpeechTimeline;
using Spans = std::vector<SpeechTimeline::Span>;

namespace {

struct Timeline : ::testing::Test {
    SpeechTimeline timeline{SpeechTimeline::standardMergeGap, SpeechTimeline::standardKeep};
};

}  // namespace

TEST_F(Timeline, EmptyOrReversedRangesChangeNothing) {
    timeline.add(2, 2);
    timeline.add(3, 2);
    EXPECT_TRUE(timeline.spans().empty());
    timeline.add(0, 10);
    EXPECT_EQ(timeline.speechSeconds(5, 5), 0);
    EXPECT_EQ(timeline.speechSeconds(6, 5), 0);
}

TEST_F(Timeline, MergesWithinTheGapInclusive) {
    timeline.add(0, 1);
    timeline.add(1.2, 2);
    EXPECT_EQ(timeline.spans(), (Spans{{0, 2}}));
    timeline.add(2.5, 3);
    EXPECT_EQ(timeline.spans(), (Spans{{0, 2}, {2.5, 3}}));

    SpeechTimeline gap(0.3, 600);
    gap.add(0, 1);
    gap.add(1.3, 2);
    EXPECT_EQ(gap.spans(), (Spans{{0, 2}}));
    SpeechTimeline exact(0.5, 600);  // halves are exact in binary
    exact.add(0, 1);
    exact.add(1.5, 2);
    EXPECT_EQ(exact.spans(), (Spans{{0, 2}}));
}

TEST_F(Timeline, InsertsInOrderAndMergesEverySpanItReaches) {
    timeline.add(0, 1);
    timeline.add(5, 6);
    timeline.add(2, 3);
    EXPECT_EQ(timeline.spans(), (Spans{{0, 1}, {2, 3}, {5, 6}}));
    timeline.add(0.5, 5.5);
    EXPECT_EQ(timeline.spans(), (Spans{{0, 6}}));

    SpeechTimeline before(0.3, 600);
    before.add(10, 11);
    before.add(20, 21);
    before.add(1, 2);  // far in the past, before both
    before.add(11.2, 19.8);  // reaches both neighbours
    EXPECT_EQ(before.spans(), (Spans{{1, 2}, {10, 21}}));
}

TEST_F(Timeline, DropsSpansEndingMoreThanKeepBeforeTheLastEnd) {
    timeline.add(0, 1);
    timeline.add(700, 701);
    EXPECT_EQ(timeline.spans(), (Spans{{700, 701}}));
    timeline.add(101, 102);  // ends exactly 599 s before the last end: kept
    timeline.add(50, 100);   // ends 601 s before: dropped at once
    EXPECT_EQ(timeline.spans(), (Spans{{101, 102}, {700, 701}}));
}

TEST_F(Timeline, SpeechSecondsSumsOverlaps) {
    timeline.add(0, 1);
    timeline.add(5, 6);
    EXPECT_DOUBLE_EQ(timeline.speechSeconds(0.5, 5.5), 1.0);
    EXPECT_EQ(timeline.speechSeconds(1, 5), 0);
    EXPECT_DOUBLE_EQ(timeline.speechSeconds(-10, 100), 2.0);
    EXPECT_DOUBLE_EQ(timeline.speechSeconds(5.25, 5.75), 0.5);
}

TEST_F(Timeline, AddsAndReadsFromSeveralThreads) {
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) timeline.add(i * 0.5, i * 0.5 + 0.1);
    });
    double seen = 0;
    std::thread reader([&] {
        for (int i = 0; i < 20000; ++i) seen = std::max(seen, timeline.speechSeconds(0, 3000));
    });
    writer.join();
    reader.join();
    const Spans spans = timeline.spans();
    ASSERT_FALSE(spans.empty());
    for (size_t i = 1; i < spans.size(); ++i) EXPECT_GT(spans[i].start, spans[i - 1].end + 0.3);
    EXPECT_DOUBLE_EQ(spans.back().end, 19999 * 0.5 + 0.1);
    EXPECT_GE(spans.front().end, spans.back().end - 600);
    EXPECT_GE(seen, 0);
}
