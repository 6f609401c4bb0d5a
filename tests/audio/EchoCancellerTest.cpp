#include "audio/EchoCanceller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace velto::audio;

namespace {

std::vector<float> noise(std::size_t n, unsigned seed, float amplitude = 0.3f) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> dist(0.0f, amplitude);
    std::vector<float> v(n);
    for (auto& s : v) s = std::clamp(dist(rng), -1.0f, 1.0f);
    return v;
}

// mic[p] = gain × far[p − delay]
std::vector<float> delayed(const std::vector<float>& far, std::size_t delay, float gain) {
    std::vector<float> mic(far.size(), 0.0f);
    for (std::size_t i = delay; i < far.size(); ++i) mic[i] = gain * far[i - delay];
    return mic;
}

double power(const float* s, std::size_t n) {
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += double(s[i]) * s[i];
    return sum / double(n);
}

}  // namespace

TEST(EchoCanceller, WithoutReferenceHoldsOneSecondThenPassesThrough) {
    auto ec = EchoCanceller::live();
    const auto mic = noise(40000, 1);
    auto out = ec.process(mic);
    EXPECT_EQ(out.size(), 24000u);
    EXPECT_EQ(ec.passedThrough(), 24000);
    auto rest = ec.flush();
    EXPECT_EQ(rest.size(), 16000u);
    EXPECT_EQ(ec.passedThrough(), 40000);
    out.insert(out.end(), rest.begin(), rest.end());
    EXPECT_EQ(out, mic);
    // A flush with nothing pending emits nothing; processing goes on afterwards.
    EXPECT_TRUE(ec.flush().empty());
    EXPECT_TRUE(ec.process(std::vector<float>(100, 0.1f)).empty());
    EXPECT_EQ(ec.flush().size(), 100u);
}

TEST(EchoCanceller, ReturnsWholeBlocksAndWaitsForReferenceUpToTheFront) {
    auto ec = EchoCanceller::live();
    const auto far = noise(4000, 2);
    // Microphone sample p needs the reference up to p + 960 (delay −480, front 480).
    ec.addReference(std::span(far).first(960 + 330));
    const auto out = ec.process(std::vector<float>(1000, 0.0f));
    EXPECT_EQ(out.size(), 320u);  // 331 samples can be filtered: two whole blocks
    ec.addReference(std::span(far).subspan(960 + 330, 1000));
    EXPECT_EQ(ec.process({}).size(), 1000u - 320u - 1000u % 160u);
    EXPECT_EQ(ec.passedThrough(), 0);
}

class EchoLock : public ::testing::TestWithParam<int> {};

// White noise echoed at a fixed delay: the canceller locks on that delay within 5 s, lets nothing
// through unfiltered although the reference arrives in uneven chunks after the microphone, and
// removes most of the echo.
TEST_P(EchoLock, LocksOnTheDelayAndRemovesTheEcho) {
    const int delay = GetParam();
    const std::size_t total = 16000 * 8;
    const auto far = noise(total, 3);
    const auto mic = delayed(far, std::size_t(delay), 0.5f);
    auto ec = EchoCanceller::live();
    std::vector<float> out;
    std::optional<std::size_t> lockedAt;
    std::size_t m = 0, r = 0;
    const std::size_t micChunk = 1024, refChunk = 700;
    while (m < total) {
        const auto n = std::min(micChunk, total - m);
        auto part = ec.process(std::span(mic).subspan(m, n));
        out.insert(out.end(), part.begin(), part.end());
        m += n;
        // The far end trails the microphone by up to 0.5 s.
        while (r + refChunk <= std::min(total, m + 2000) && r + 8000 < m + refChunk) {
            ec.addReference(std::span(far).subspan(r, refChunk));
            r += refChunk;
            auto more = ec.process({});
            out.insert(out.end(), more.begin(), more.end());
        }
        if (!lockedAt && ec.isLocked()) lockedAt = m;
    }
    ASSERT_TRUE(lockedAt);
    EXPECT_LE(*lockedAt, 5u * 16000u);
    EXPECT_EQ(ec.delay(), delay);
    EXPECT_EQ(ec.passedThrough(), 0);
    ASSERT_TRUE(ec.lastEstimate());
    EXPECT_NEAR(double(ec.lastEstimate()->lag), delay, 4);
    EXPECT_GT(ec.lastEstimate()->prominence, 15.0f);
    // Over the last second the echo is down by more than 30 dB.
    ASSERT_GE(out.size(), 6u * 16000u);
    const std::size_t from = out.size() - 16000;
    const double erle = 10 * std::log10(power(mic.data() + from, 16000) / power(out.data() + from, 16000));
    EXPECT_GT(erle, 30.0);
    EXPECT_GT(10 * std::log10(ec.echoReduction()), 20.0);
}

INSTANTIATE_TEST_SUITE_P(Delays, EchoLock, ::testing::Values(160, 800, 3000));

TEST(EchoCanceller, QuietSideLeavesTheEstimateAlone) {
    auto ec = EchoCanceller::live();
    const std::size_t total = 16000 * 6;
    const std::vector<float> far(total, 0.0f);
    const auto mic = noise(total, 4);
    ec.addReference(far);
    (void)ec.process(mic);
    for (int i = 0; i < 6; ++i) {
        ec.addReference(std::vector<float>(16000, 0.0f));
        (void)ec.process(std::vector<float>(16000, 0.01f));
    }
    EXPECT_FALSE(ec.lastEstimate());
    EXPECT_FALSE(ec.isLocked());
    EXPECT_FALSE(ec.candidate());
    EXPECT_EQ(ec.delay(), -480);
}

TEST(EchoCanceller, NearEndSpeechPassesWithLittleLoss) {
    // Near-end speech with no far end: the gain stays 1 and output equals input.
    auto ec = EchoCanceller::live();
    const auto mic = noise(32000, 5);
    ec.addReference(std::vector<float>(34000, 0.0f));
    auto out = ec.process(mic);
    auto rest = ec.flush();
    out.insert(out.end(), rest.begin(), rest.end());
    ASSERT_EQ(out.size(), mic.size());
    EXPECT_EQ(out, mic);
}
