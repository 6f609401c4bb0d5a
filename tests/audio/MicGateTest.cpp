#include "audio/MicGate.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace velto::audio;

TEST(MicGate, ShortMuteIsNeverCounted) {
    MicGate gate;
    for (int i = 0; i <= 4; ++i) {
        gate.advance(true, 0.2 * i);
        EXPECT_FALSE(gate.isMuted());
    }
    gate.advance(false, 1.0);
    EXPECT_DOUBLE_EQ(gate.mutedTotal(), 0);
    EXPECT_FALSE(gate.debounce().mutedSince);
}

TEST(MicGate, CountsFromTheConfirmingReading) {
    MicGate gate;
    for (int i = 0; i <= 15; ++i) gate.advance(true, 0.2 * i);  // 0.0 … 3.0 s
    EXPECT_TRUE(gate.isMuted());
    EXPECT_NEAR(gate.mutedTime(3.0), 2.0, 1e-9);
    EXPECT_EQ(gate.mutedSeconds(3.9), 2);  // 2.9 truncates
    gate.advance(false, 3.2);
    EXPECT_FALSE(gate.isMuted());
    EXPECT_NEAR(gate.mutedTotal(), 2.2, 1e-9);
    EXPECT_NEAR(gate.mutedTime(10), 2.2, 1e-9);
}

TEST(MicGate, SilentBufferKeepsFormatAndLength) {
    auto b = PcmBuffer::fromInterleaved(std::vector<float>{1, 2, 3, 4}, {48000, 2}, 5);
    auto s = makeSilentBuffer(b);
    EXPECT_EQ(s.format(), b.format());
    EXPECT_EQ(s.frames(), 2u);
    EXPECT_EQ(s.interleaved(), (std::vector<float>{0, 0, 0, 0}));
}

TEST(MicrophoneLevelMeter, MeasuresAgainstTheScale) {
    const std::vector<std::int16_t> full(1024, 32767);
    EXPECT_DOUBLE_EQ(MicrophoneLevelMeter::measureS16(full.data(), full.size()), 1.0);
    EXPECT_DOUBLE_EQ(MicrophoneLevelMeter::measure(PcmBuffer({16000, 1}, 1024)), 0.0);
    EXPECT_DOUBLE_EQ(MicrophoneLevelMeter::measure(PcmBuffer()), 0.0);
    // A −20 dBFS constant: the rms level is (−20 + 64) / 52, the peak level 0.92 × 38 / 50.
    auto b = PcmBuffer::mono(std::vector<float>(512, 0.1f), 16000);
    EXPECT_NEAR(MicrophoneLevelMeter::measure(b), std::pow(44.0 / 52.0, 0.58), 1e-6);
}

TEST(MicrophoneLevelMeter, FirstUpdateSetsFloorAndSmallLevelsShowZero) {
    MicrophoneLevelMeter meter;
    EXPECT_EQ(meter.update(0.3), 0.0);
    EXPECT_EQ(meter.noiseFloor(), 0.3);
    const double loud = meter.update(0.9);
    EXPECT_NEAR(*meter.noiseFloor(), 0.3 + 0.0015 * 0.6, 1e-12);
    EXPECT_GT(loud, 0.5);
    double shown = loud;
    for (int i = 0; i < 40; ++i) shown = meter.update(0.3);
    EXPECT_EQ(shown, 0.0);
}

namespace {
struct FakeMuteBackend : InputMuteBackend {
    std::vector<bool> calls;
    bool refuse = false;
    std::function<void(bool)> observer;
    void setInputMuted(bool muted) override {
        calls.push_back(muted);
        if (refuse) throw InputMuteError("refused");
    }
    void observe(std::function<void(bool)> onChange) override { observer = std::move(onChange); }
};
}  // namespace

TEST(MicrophoneMute, SetsFlagThenServerAndFollowsOutsideChanges) {
    auto backend = std::make_shared<FakeMuteBackend>();
    MicrophoneMute mute(backend);
    int changes = 0;
    QObject::connect(&mute, &MicrophoneMute::isMutedChanged, [&] { ++changes; });
    mute.setMuted(true);
    EXPECT_TRUE(mute.flag()->muted());
    EXPECT_TRUE(mute.isMuted());
    mute.setMuted(true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(backend->calls, (std::vector<bool>{true, true}));

    backend->refuse = true;
    EXPECT_THROW(mute.setMuted(false), InputMuteError);
    EXPECT_FALSE(mute.flag()->muted());  // kept despite the refusal
    EXPECT_FALSE(mute.isMuted());

    mute.startObserving();
    ASSERT_TRUE(backend->observer);
    std::thread([&] { backend->observer(true); }).join();
    EXPECT_TRUE(mute.flag()->muted());
    EXPECT_FALSE(mute.isMuted());  // the property follows on the main thread
    QCoreApplication::processEvents();
    EXPECT_TRUE(mute.isMuted());
}
