#include "audio/ChannelClock.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace velto::audio;

namespace {

constexpr HostTime anchor = 10'000'000'000ULL;  // 10 s on the host clock

struct Recorder {
    std::vector<std::pair<std::size_t, bool>> buffers;  // frames, silent
    std::int64_t total = 0;
    ChannelClock::Deliver deliver() {
        return [this](const PcmBuffer& b) {
            bool silent = true;
            for (float s : b.channel(0)) silent = silent && s == 0;
            buffers.emplace_back(b.frames(), silent);
            total += std::int64_t(b.frames());
        };
    }
};

PcmBuffer tone(std::size_t frames, double rate, std::optional<HostTime> time) {
    PcmBuffer b({rate, 1}, frames, time);
    for (auto& s : b.channel(0)) s = 0.25f;
    return b;
}

}  // namespace

TEST(ChannelTiming, ToleranceBoundaryAt48k) {
    struct Case { std::int64_t gap; std::int64_t filled; };
    for (auto [gap, filled] : {Case{2400, 0}, Case{2401, 2401}, Case{-500, 0}}) {
        ChannelTiming t{48000, 0.05, 48000};
        EXPECT_EQ(t.gapFrames(1024, double(48000 + gap) / 48000.0), filled) << gap;
        EXPECT_EQ(t.deliveredFrames, 48000 + 1024 + filled);
    }
    ChannelTiming owed{16000, 0.05, 0};
    EXPECT_EQ(owed.owedFrames(0.3 + 0.05, 0.3), 0);  // exactly the tolerance: nothing owed
    EXPECT_EQ(owed.deliveredFrames, 0);
    EXPECT_EQ(owed.owedFrames(1.0, 0.3), 11200);
    EXPECT_EQ(owed.deliveredFrames, 11200);
}

TEST(ChannelClock, LongGapComesAsOneSecondSilenceBuffersThenTheBuffer) {
    Recorder rec;
    ChannelClock clock(anchor, PcmFormat{48000, 1}, rec.deliver(), {.hostNow = {}, .runTimer = false});
    clock.accept(tone(1024, 48000, anchor));
    // Starts 2.5 s after the last delivered frame.
    clock.accept(tone(1024, 48000, hostTimeAdding(anchor, (1024 + 120000) / 48000.0)));
    ASSERT_EQ(rec.buffers.size(), 5u);
    EXPECT_EQ(rec.buffers[1], std::make_pair(std::size_t(48000), true));
    EXPECT_EQ(rec.buffers[2], std::make_pair(std::size_t(48000), true));
    EXPECT_EQ(rec.buffers[3], std::make_pair(std::size_t(24000), true));
    EXPECT_EQ(rec.buffers[4], std::make_pair(std::size_t(1024), false));
    EXPECT_EQ(clock.timing()->deliveredFrames, 1024 + 120000 + 1024);
}

TEST(ChannelClock, OverlapsEarlyAndUnstampedBuffersPassWhole) {
    Recorder rec;
    ChannelClock clock(anchor, PcmFormat{16000, 1}, rec.deliver(), {.hostNow = {}, .runTimer = false});
    clock.accept(tone(1600, 16000, anchor - 5'000'000'000ULL));  // before the anchor: time 0
    clock.accept(tone(1600, 16000, anchor));                       // overlaps
    clock.accept(tone(1600, 16000, std::nullopt));
    EXPECT_EQ(rec.buffers.size(), 3u);
    EXPECT_EQ(clock.timing()->deliveredFrames, 4800);
}

TEST(ChannelClock, TicksKeepASilentChannelThreeTenthsBehind) {
    std::atomic<HostTime> now{anchor};
    Recorder rec;
    ChannelClock clock(anchor, PcmFormat{16000, 1}, rec.deliver(),
                       {.hostNow = [&] { return now.load(); }, .runTimer = false});
    for (int i = 1; i <= 8; ++i) {
        now = hostTimeAdding(anchor, 0.25 * i);
        clock.tick();
    }
    EXPECT_EQ(rec.total, 27200);
    for (auto& [frames, silent] : rec.buffers) EXPECT_TRUE(silent);
    // A buffer arriving at 2.5 s fills the rest of the gap.
    clock.accept(tone(160, 16000, hostTimeAdding(anchor, 2.5)));
    EXPECT_EQ(rec.total, 40000 + 160);

    clock.stop();
    const auto before = rec.total;
    clock.accept(tone(160, 16000, hostTimeAdding(anchor, 3.0)));
    now = hostTimeAdding(anchor, 10);
    clock.tick();
    EXPECT_EQ(rec.total, before);
    EXPECT_FALSE(clock.timing());
    EXPECT_TRUE(clock.format());
}

TEST(ChannelClock, WithoutFormatTakesTheFirstBufferOrTheCapturesFormat) {
    Recorder rec;
    ChannelClock clock(anchor, std::nullopt, rec.deliver(), {.hostNow = [] { return anchor + 9'000'000'000ULL; }, .runTimer = false});
    clock.tick();
    EXPECT_TRUE(rec.buffers.empty());
    EXPECT_TRUE(clock.adoptFormatIfNone({44100, 2}));
    EXPECT_FALSE(clock.adoptFormatIfNone({48000, 1}));
    EXPECT_EQ(clock.timing()->sampleRate, 44100);

    Recorder rec2;
    ChannelClock second(anchor, std::nullopt, rec2.deliver(), {.hostNow = {}, .runTimer = false});
    second.accept(tone(480, 48000, anchor));
    EXPECT_EQ(second.format(), (PcmFormat{48000, 1}));
    EXPECT_EQ(rec2.total, 480);
}

TEST(ChannelClock, RealTimerPadsSilence) {
    std::atomic<std::int64_t> total{0};
    const HostTime start = hostTimeNow() - 2'000'000'000ULL;  // the meeting began 2 s ago
    ChannelClock clock(start, PcmFormat{16000, 1}, [&](const PcmBuffer& b) { total += std::int64_t(b.frames()); });
    for (int i = 0; i < 100 && total.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GT(total.load(), 16000 * 17 / 10 - 1);
    clock.stop();
}
