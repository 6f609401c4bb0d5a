#include "audio/Dsp.h"
#include "audio/EchoCanceller.h"
#include "support/SpeechScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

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

namespace {

// Feeds far end and microphone in 1024-sample chunks, the reference first; returns the output,
// as long as the microphone.
std::vector<float> cancel(EchoCanceller& ec, const std::vector<float>& far, const std::vector<float>& mic) {
    std::vector<float> out;
    for (std::size_t at = 0; at < mic.size(); at += 1024) {
        const auto n = std::min<std::size_t>(1024, mic.size() - at);
        ec.addReference(std::span(far).subspan(at, n));
        auto part = ec.process(std::span(mic).subspan(at, n));
        out.insert(out.end(), part.begin(), part.end());
    }
    auto rest = ec.flush();
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

double erleDb(const std::vector<float>& echo, const std::vector<float>& residual, std::size_t from, std::size_t to) {
    return 10 * std::log10(power(echo.data() + from, to - from) / power(residual.data() + from, to - from));
}

// The least-squares gain of the output on the near end over [from, to), and what is left of the
// output there once that share of the near end is taken off.
struct NearEndFit {
    double gain;
    std::vector<float> residual;
};
NearEndFit fitNearEnd(const std::vector<float>& out, const std::vector<float>& nearEnd, std::size_t from, std::size_t to) {
    double on = 0, nn = 0;
    for (std::size_t i = from; i < to; ++i) {
        on += double(out[i]) * nearEnd[i];
        nn += double(nearEnd[i]) * nearEnd[i];
    }
    NearEndFit fit{on / nn, std::vector<float>(out.size(), 0.0f)};
    for (std::size_t i = from; i < to; ++i) fit.residual[i] = float(out[i] - fit.gain * nearEnd[i]);
    return fit;
}
// Over double talk from `from` to `to`: the near end kept within 1 dB, the echo at least 10 dB down.
void expectNearEndKeptInDoubleTalk(const std::vector<float>& out, const std::vector<float>& nearEnd,
                                   const std::vector<float>& echo, std::size_t from, std::size_t to) {
    const auto fit = fitNearEnd(out, nearEnd, from, to);
    EXPECT_GT(20 * std::log10(fit.gain), -1.0);
    EXPECT_GT(erleDb(echo, fit.residual, from, to), 10.0);
}
}  // namespace

// A 40 ms echo lies outside the filter's window before the first lock: the delay is found and
// the echo removed within the far end's first second and a half.
TEST(EchoCanceller, LocksAndCancelsWithinTheFirstSecondAndAHalf) {
    const std::size_t total = 16000 * 3;
    const auto far = noise(total, 6, 0.1f);
    const auto mic = delayed(far, 640, 0.5f);
    auto ec = EchoCanceller::live();
    const auto out = cancel(ec, far, mic);
    ASSERT_EQ(out.size(), mic.size());
    EXPECT_TRUE(ec.isLocked());
    EXPECT_EQ(ec.delay(), 640);
    EXPECT_GT(erleDb(mic, out, 16000, 24000), 20.0);
}

// A far end that falls silent for a while (the filter does no work over it) and talks again is
// cancelled from its first words on: the filter kept the echo path, and the near end heard over
// the silence passes untouched.
TEST(EchoCanceller, AFarEndSilentForAWhileIsCancelledAtOnceWhenItTalksAgain) {
    const std::size_t talk = 16000 * 3, silence = 16000 * 4;
    auto far = noise(talk, 11, 0.1f);
    far.insert(far.end(), silence, 0.0f);
    const auto again = noise(talk, 12, 0.1f);
    far.insert(far.end(), again.begin(), again.end());
    const auto echo = delayed(far, 320, 0.5f);
    auto mic = echo;
    const auto nearEnd = noise(silence / 2, 13, 0.05f);
    const std::size_t nearFrom = talk + silence / 4;
    for (std::size_t i = 0; i < nearEnd.size(); ++i) mic[nearFrom + i] += nearEnd[i];
    auto ec = EchoCanceller::live();
    const auto out = cancel(ec, far, mic);
    ASSERT_EQ(out.size(), mic.size());
    const std::size_t back = talk + silence;
    EXPECT_GT(erleDb(echo, out, back + 800, back + 8000), 20.0);
    const auto fit = fitNearEnd(out, mic, nearFrom + 1600, nearFrom + nearEnd.size());
    EXPECT_NEAR(20 * std::log10(fit.gain), 0.0, 0.5);
}

// Near-end speech over a converged echo (9 dB louder than it): the near end passes within 1 dB,
// the echo under it stays at least 10 dB down, and the filter has not drifted afterwards.
TEST(EchoCanceller, DoubleTalkKeepsTheNearEndAndTheEchoPath) {
    const std::size_t rate = 16000, total = rate * 9, nearFrom = rate * 5, nearTo = rate * 7;
    const auto far = noise(total, 7, 0.1f);
    std::vector<float> path(600, 0.0f);
    path[400] = 0.5f;
    path[470] = -0.2f;
    path[590] = 0.1f;
    std::vector<float> echo(total, 0.0f);
    for (std::size_t i = 0; i < total; ++i)
        for (std::size_t k = 0; k < path.size(); ++k)
            if (path[k] != 0 && i >= k) echo[i] += path[k] * far[i - k];
    const auto talk = noise(total, 8, 0.15f);
    std::vector<float> nearEnd(total, 0.0f), mic = echo;
    for (std::size_t i = nearFrom; i < nearTo; ++i) {
        nearEnd[i] = talk[i];
        mic[i] += talk[i];
    }
    auto ec = EchoCanceller::live();
    const auto out = cancel(ec, far, mic);
    ASSERT_EQ(out.size(), mic.size());

    // Over the double talk after its first 0.1 s.
    expectNearEndKeptInDoubleTalk(out, nearEnd, echo, nearFrom + rate / 10, nearTo);
    // (The last samples of the flush pass through: their reference never came.)
    EXPECT_GT(erleDb(mic, out, nearTo + rate / 2, total - rate / 4), 40.0);
}

namespace {
// The far end as a microphone whose clock runs `ppm` fast would hear it (slow when negative): each
// sample interpolated between the far end's own with a windowed sinc.
std::vector<float> heardAt(const std::vector<float>& far, double ppm) {
    constexpr long half = 24;
    std::vector<float> out(far.size(), 0.0f);
    for (std::size_t i = 0; i < far.size(); ++i) {
        const double t = double(i) / (1.0 + ppm * 1e-6);
        const long k = long(std::floor(t));
        double sum = 0;
        for (long n = std::max(k - half + 1, 0L); n <= k + half && n < long(far.size()); ++n) {
            const double x = t - double(n);
            const double sinc = std::fabs(x) < 1e-9 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
            sum += far[std::size_t(n)] * sinc * (0.5 + 0.5 * std::cos(M_PI * x / double(half)));
        }
        out[i] = float(sum);
    }
    return out;
}
}  // namespace

// A path that moves while the far end talks, then 3 s of double talk, in which the filter may not
// learn. In every case the near end passes within 1 dB, the echo under it stays 10 dB down, and
// right after the double talk the echo is 35 dB down.
//   Fast, Slow  the microphone's clock runs 100 ppm apart from the far end's: the path slides by
//               1.6 samples a second, 4.8 over the double talk. A filter left where it was at its
//               start would be some 5 samples off the path by its end, and leave the echo nearly
//               whole.
//   Nearer, Farther  the talker steps 10 cm at 5 s: the path jumps by 5 samples once. Taken for a
//               clock that drifts 5 samples a second, it would slide the filter off the path in the
//               double talk just as far.
struct MovingPath {
    const char* name;
    double ppm;
    int jump;
    friend void PrintTo(const MovingPath& c, std::ostream* os) { *os << c.name; }
};

class PathThatMoves : public ::testing::TestWithParam<MovingPath> {};

TEST_P(PathThatMoves, TheFilterStaysOnThePathThroughDoubleTalk) {
    const auto& c = GetParam();
    const std::size_t rate = 16000, total = rate * 12, nearFrom = rate * 7, nearTo = rate * 10, jumpAt = rate * 5;
    // Noise with its power mostly below 4 kHz, where the interpolation is all but exact.
    const auto white = noise(total, 15, 0.1f);
    std::vector<float> far(total, 0.0f);
    for (std::size_t i = 3; i < total; ++i) far[i] = 0.5f * (white[i] + white[i - 1] + white[i - 2] + white[i - 3]);
    const auto heard = c.ppm != 0 ? heardAt(far, c.ppm) : far;
    std::vector<float> echo(total, 0.0f);
    for (std::size_t i = 600; i < total; ++i) {
        const std::size_t d = std::size_t(400 + (i < jumpAt ? 0 : c.jump));
        echo[i] = 0.5f * heard[i - d] - 0.2f * heard[i - d - 70] + 0.1f * heard[i - d - 190];
    }
    const auto talk = noise(total, 16, 0.15f);
    std::vector<float> nearEnd(total, 0.0f), mic = echo;
    const auto hiss = noise(total, 17, 0.0003f);
    for (std::size_t i = 0; i < total; ++i) {
        if (i >= nearFrom && i < nearTo) nearEnd[i] = talk[i];
        mic[i] += nearEnd[i] + hiss[i];
    }
    auto ec = EchoCanceller::live();
    const auto out = cancel(ec, far, mic);
    ASSERT_EQ(out.size(), mic.size());

    expectNearEndKeptInDoubleTalk(out, nearEnd, echo, nearFrom + rate / 10, nearTo);
    EXPECT_GT(erleDb(mic, out, nearTo + rate / 10, nearTo + rate / 2), 35.0);
}

INSTANTIATE_TEST_SUITE_P(Paths, PathThatMoves,
                         ::testing::Values(MovingPath{"Fast", 100, 0}, MovingPath{"Slow", -100, 0},
                                           MovingPath{"Nearer", 0, -5}, MovingPath{"Farther", 0, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// A clock 200 ppm fast slides the path by 3.2 samples a second: the direct sound, 32 taps from the
// end of its 64-tap partition of the filter when the delay locks, crosses into the next one after
// some 10 s. Its coefficient goes over with it: no half second from 6 s to 15 s removes less than
// 35 dB of the echo (some 41 dB at worst). Dropped at the edge and learnt anew in the next
// partition, it would leave a half second at some 24 dB.
TEST(EchoCanceller, APathSlidingAcrossTheFilterBlocksKeepsItsCoefficients) {
    const std::size_t rate = 16000, total = rate * 16;
    const auto white = noise(total, 18, 0.1f);
    std::vector<float> far(total, 0.0f);
    for (std::size_t i = 3; i < total; ++i) far[i] = 0.5f * (white[i] + white[i - 1] + white[i - 2] + white[i - 3]);
    const auto heard = heardAt(far, 200);
    auto mic = noise(total, 19, 0.0003f);
    for (std::size_t i = 470; i < total; ++i) mic[i] += 0.5f * heard[i - 400] - 0.2f * heard[i - 470];
    auto ec = EchoCanceller::live();
    const auto out = cancel(ec, far, mic);
    ASSERT_EQ(out.size(), mic.size());
    double worst = 1e300;
    for (std::size_t from = rate * 6; from < rate * 15; from += rate / 2)
        worst = std::min(worst, erleDb(mic, out, from, from + rate / 2));
    EXPECT_GT(worst, 35.0);
}

// The echo path changes at 4 s (the talker moves): all the filter leaves is echo that the
// reference explains, so it learns the new path at its full step; 1.5 s after the change its
// coefficients are off the new path by less than 28 dB of the path's power (at the alignment that
// fits best). At a step cut as for near-end speech they would still be some 25 dB off.
TEST(EchoCanceller, RelearnsAChangedEchoPath) {
    const std::size_t rate = 16000, total = rate * 11 / 2, movedAt = rate * 4;
    const auto far = noise(total, 9, 0.1f);
    std::vector<float> before(700, 0.0f), after(700, 0.0f);
    before[400] = 0.5f;
    before[470] = -0.2f;
    before[590] = 0.1f;
    after[420] = -0.4f;
    after[500] = 0.3f;
    after[650] = 0.15f;
    auto mic = noise(total, 10, 0.001f);
    for (std::size_t i = 0; i < total; ++i) {
        const auto& path = i < movedAt ? before : after;
        for (std::size_t k = 0; k < path.size(); ++k)
            if (path[k] != 0 && i >= k) mic[i] += path[k] * far[i - k];
    }
    auto ec = EchoCanceller::live();
    cancel(ec, far, mic);

    // Index 0 of the weights multiplies the oldest reference sample: the path runs backwards.
    const auto& w = ec.weights();
    const long taps = long(w.size()), length = long(after.size());
    double pathEnergy = 0;
    for (float v : after) pathEnergy += double(v) * v;
    double best = 1e300;
    for (long shift = 0; shift + length <= taps; ++shift) {
        double error = 0;
        for (long k = 0; k < taps; ++k) {
            const long lag = taps - 1 - k - shift;
            const double wanted = lag >= 0 && lag < length ? after[std::size_t(lag)] : 0.0;
            error += (w[std::size_t(k)] - wanted) * (w[std::size_t(k)] - wanted);
        }
        best = std::min(best, error);
    }
    EXPECT_LT(10 * std::log10(best / pathEnergy), -28.0);
}

// A late reflection, 3,400 samples after the direct sound (beyond the filter's first 3,072 taps,
// where a room's late ringing is): the tail of the filter learns it once the direct sound is
// learnt, and the direct sound stays where it was. Index 0 of the weights multiplies the oldest
// reference sample of the window, which ends `front` (480) samples after the echo's delay.
TEST(EchoCanceller, LearnsALateReflectionInTheTail) {
    const std::size_t rate = 16000, total = rate * 14;
    const auto far = noise(total, 13, 0.1f);
    auto mic = noise(total, 14, 0.0003f);
    constexpr std::size_t direct = 400, late = direct + 3400;
    for (std::size_t i = late; i < total; ++i) mic[i] += 0.5f * far[i - direct] + 0.05f * far[i - late];
    auto ec = EchoCanceller::live();
    cancel(ec, far, mic);
    ASSERT_EQ(ec.delay(), std::int64_t(direct));
    const auto& w = ec.weights();
    ASSERT_GT(w.size(), late - direct + 480);
    const auto at = [&](std::size_t lag) { return w[w.size() - 1 - (lag - direct + 480)]; };
    EXPECT_NEAR(at(direct), 0.5f, 0.01f);
    EXPECT_NEAR(at(late), 0.05f, 0.01f);
    // Nothing much elsewhere in the tail.
    float elsewhere = 0;
    for (std::size_t lag = direct + 2700; lag < direct + 3600; ++lag)
        if (lag != late) elsewhere = std::max(elsewhere, std::fabs(at(lag)));
    EXPECT_LT(elsewhere, 0.01f);
}

// An echo the filter cannot model (a tail beyond its window) below 1 kHz, and a near end 5 dB
// under it, above 7 kHz: the blocks pass for echo, yet the near end keeps its bands (within 3.5 dB;
// one gain for the whole block would take it off with the echo), while the echo under it stays at
// least 10 dB down.
TEST(EchoCanceller, NearEndKeepsTheBandsWhereTheEchoIsWeak) {
    const std::size_t rate = 16000, total = rate * 9, nearFrom = rate * 5, nearTo = rate * 7;
    // Twice a moving average of 8: most of the power below 1 kHz; shifted by half the sample rate for
    // the near end, above 7 kHz.
    const auto lowPassed = [](std::vector<float> x) {
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<float> y(x.size(), 0.0f);
            for (std::size_t i = 7; i < x.size(); ++i) {
                float sum = 0;
                for (std::size_t k = 0; k < 8; ++k) sum += x[i - k];
                y[i] = sum / 8.0f;
            }
            x = std::move(y);
        }
        return x;
    };
    const auto far = lowPassed(noise(total, 21, 0.3f));
    auto talk = lowPassed(noise(total, 22, 0.3f));
    for (std::size_t i = 1; i < total; i += 2) talk[i] = -talk[i];
    std::vector<float> echo(total, 0.0f), nearEnd(total, 0.0f), mic(total, 0.0f);
    for (std::size_t i = 0; i < total; ++i) {
        if (i >= 640) echo[i] += 0.5f * far[i - 640];
        if (i >= 3700) echo[i] += 0.12f * far[i - 3700];
        if (i >= 4100) echo[i] -= 0.08f * far[i - 4100];
    }
    const double scale = std::sqrt(0.3 * power(echo.data() + nearFrom, nearTo - nearFrom) /
                                   power(talk.data() + nearFrom, nearTo - nearFrom));
    for (std::size_t i = nearFrom; i < nearTo; ++i) nearEnd[i] = float(scale * talk[i]);
    for (std::size_t i = 0; i < total; ++i) mic[i] = echo[i] + nearEnd[i];
    auto ec = EchoCanceller::live();
    const auto out = cancel(ec, far, mic);
    ASSERT_EQ(out.size(), mic.size());

    const std::size_t from = nearFrom + rate / 10;
    const auto fit = fitNearEnd(out, nearEnd, from, nearTo);
    EXPECT_GT(20 * std::log10(std::max(fit.gain, 1e-6)), -3.5);
    EXPECT_GT(erleDb(echo, fit.residual, from, nearTo), 10.0);
}

// Speech as a meeting starts: the far end talks from 0.5 s, the near end (another voice) joins
// later, each scene with its floors.
//   TwoTap   a 40 ms two-tap path, the near end from 5.5 s: the echo is removed within the far
//            end's first second and the near end kept nearly whole in double talk;
//   Room     a reverberant room whose tail outlasts the filter's window, the near end from 9 s:
//            once the filter has converged, the echo it cannot model must not pass for near-end
//            speech (the suppressor would let it through);
//   Moved    that room, the talker moving at 5 s to where the echo comes by another path, the near
//            end from 10 s: what the filter learnt no longer fits, and what it leaves must not
//            pass for near-end speech either, or the filter stops learning (14 dB over the clip).
struct SpeechCase {
    const char* name;
    std::vector<float> (*path)();
    std::size_t seconds, nearFrom10ths;
    std::size_t farSentences;
    double erle, dtErle;
    std::vector<float> (*movedTo)() = nullptr;
    std::size_t movedAt10ths = 0;
    friend void PrintTo(const SpeechCase& c, std::ostream* os) { *os << c.name; }
};

class SpeechScene : public ::testing::TestWithParam<SpeechCase> {};

// The echo of the far end by `path`, and from `movedAt` on by `movedTo` when given (the talker moved).
std::vector<float> echoOf(const std::vector<float>& far, const std::vector<float>& path,
                          const std::vector<float>& movedTo = {}, std::size_t movedAt = 0) {
    namespace sp = velto::test::speech;
    auto echo = sp::convolve(far, path);
    if (!movedTo.empty()) {
        const auto after = sp::convolve(far, movedTo, movedAt, far.size());
        std::copy(after.begin() + long(movedAt), after.end(), echo.begin() + long(movedAt));
    }
    return echo;
}

// The live canceller's figures on a microphone that hears the echo, the near end and a little hiss.
velto::test::speech::Figures cancelled(const std::vector<float>& far, const std::vector<float>& echo,
                                       const std::vector<float>& nearEnd, unsigned hissSeed, std::size_t farStart,
                                       std::size_t nearStart, std::size_t nearStop = SIZE_MAX) {
    const auto hiss = noise(far.size(), hissSeed, 0.0003f);
    std::vector<float> mic(far.size());
    for (std::size_t i = 0; i < mic.size(); ++i) mic[i] = echo[i] + nearEnd[i] + hiss[i];
    auto ec = EchoCanceller::live();
    const auto out = cancel(ec, far, mic);
    EXPECT_EQ(out.size(), mic.size());
    return velto::test::speech::measure(echo, nearEnd, mic, out, farStart, nearStart, nearStop);
}


TEST_P(SpeechScene, RemovesTheEchoAndKeepsTheNearEnd) {
    namespace sp = velto::test::speech;
    const auto& c = GetParam();
    const std::size_t rate = sp::rate, total = rate * c.seconds, farStart = rate / 2,
                      nearStart = rate * c.nearFrom10ths / 10;
    const std::vector<std::string> sentences = {
        "Good morning everyone, thanks for joining the weekly planning call.",
        "First, the release moved to the second week of March because of the audit.",
        "Second, we still need two reviewers for the storage changes."};
    const auto far = sp::talker("en-us", std::vector(sentences.begin(), sentences.begin() + long(c.farSentences)),
                                farStart, total, total, 0.6f);
    const auto nearEnd =
        sp::talker("en-gb+f3", {"Yes, I can take the migration plan this week."}, nearStart, total, total, 0.4f);
    ASSERT_GT(sp::sumSquares(far, farStart, nearStart), 1.0) << "espeak-ng and sox make the far end";
    ASSERT_GT(sp::sumSquares(nearEnd, nearStart, total), 1.0) << "espeak-ng and sox make the near end";
    const auto echo =
        echoOf(far, c.path(), c.movedTo ? c.movedTo() : std::vector<float>{}, rate * c.movedAt10ths / 10);
    const auto figures = cancelled(far, echo, nearEnd, 12, farStart, nearStart);
    std::printf("%s: erle %.1f dB, 20 dB after %.1f s, double talk %.1f dB, near end %+.1f dB\n", c.name,
                figures.erle, figures.t20, figures.dtErle, figures.nearDb);
    EXPECT_GT(figures.erle, c.erle);
    EXPECT_GE(figures.t20, 0.0);
    EXPECT_LE(figures.t20, 1.0);
    EXPECT_GT(figures.dtErle, c.dtErle);
    EXPECT_GT(figures.nearDb, -1.5);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, SpeechScene,
    ::testing::Values(SpeechCase{"TwoTap", velto::test::speech::twoTapPath, 8, 55, 2, 25.0, 8.0},
                      SpeechCase{"Room", [] { return velto::test::speech::room(2.6, 2.3, 1.1); }, 11, 90, 3, 19.5, 6.0},
                      SpeechCase{"Moved", [] { return velto::test::speech::room(2.6, 2.3, 1.1); }, 13, 100, 3, 16.0, 6.0,
                                 [] { return velto::test::speech::room(3.4, 1.2, 1.3); }, 50}),
    [](const auto& info) { return std::string(info.param.name); });

// The talker moves in double talk: the near end talks for 7 s, from 5 s or from 8 s, and at 10 s the
// echo starts to come by another path of the room (later, and ringing on longer). The filter learns
// little while the near end talks and learns the new path again after its last word; until it fits,
// what it leaves of the far end's words is no louder than the echo alone would be, or is echo that
// the reference explains, and the suppressor must not take it for near-end speech: from a quarter
// second after the near end's last word to the end of the clip the echo stays 40 dB down (it was
// under 32 dB, and 25 dB with the near end from 5 s, while the suppressor let such blocks through),
// and the near end keeps its level in double talk (within 1 dB).
struct MovedCase {
    const char* name;
    std::size_t nearFrom;
    friend void PrintTo(const MovedCase& c, std::ostream* os) { *os << c.name; }
};

class PathMovedInDoubleTalk : public ::testing::TestWithParam<MovedCase> {};

TEST_P(PathMovedInDoubleTalk, LeavesNoEchoAfterIt) {
    namespace sp = velto::test::speech;
    const auto& c = GetParam();
    const std::size_t rate = sp::rate, total = rate * 26, farStart = rate / 2, nearStart = rate * c.nearFrom,
                      nearStop = nearStart + rate * 7, movedAt = rate * 10;
    const auto far = sp::talker("en-us",
                                {"Good morning everyone, thanks for joining the weekly planning call.",
                                 "First, the release moved to the second week of March because of the audit.",
                                 "Second, we still need two reviewers for the storage changes.",
                                 "Could somebody from the platform team take the migration plan?",
                                 "Finally, the budget numbers will be shared before Friday."},
                                farStart, total, total, 0.6f);
    const auto nearEnd = sp::talker("en-gb+f3",
                                    {"Yes, I can take the migration plan this week.",
                                     "But I need the test cluster back by Wednesday."},
                                    nearStart, nearStop, total, 0.4f);
    ASSERT_GT(sp::sumSquares(far, farStart, nearStart), 1.0) << "espeak-ng and sox make the far end";
    ASSERT_GT(sp::sumSquares(nearEnd, nearStart, nearStop), 1.0) << "espeak-ng and sox make the near end";
    const auto echo = echoOf(far, sp::room(2.6, 2.3, 1.1), sp::room(3.4, 1.2, 1.3), movedAt);
    const auto figures = cancelled(far, echo, nearEnd, 11, farStart, nearStart, nearStop);
    std::printf("%s: after the near end %.1f dB, near end %+.2f dB\n", c.name, figures.after, figures.nearDb);
    EXPECT_GT(figures.after, 40.0);
    EXPECT_GT(figures.nearDb, -1.0);
}

INSTANTIATE_TEST_SUITE_P(NearEndStarts, PathMovedInDoubleTalk,
                         ::testing::Values(MovedCase{"At5s", 5}, MovedCase{"At8s", 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// The transform behind the filter: bins as the textbook sum gives them, and back to the samples.
TEST(RealFft, MatchesTheDefinitionAndInvertsExactly) {
    constexpr int n = 128;
    dsp::RealFft fft(n);
    const auto x = noise(n, 9);
    std::vector<std::complex<float>> bins(n / 2 + 1);
    fft.forward(x.data(), bins.data());
    for (int f : {0, 1, 17, n / 2}) {
        std::complex<double> sum = 0;
        for (int i = 0; i < n; ++i) sum += double(x[std::size_t(i)]) * std::polar(1.0, -2 * M_PI * f * i / n);
        EXPECT_NEAR(bins[std::size_t(f)].real(), sum.real(), 1e-4) << f;
        EXPECT_NEAR(bins[std::size_t(f)].imag(), sum.imag(), 1e-4) << f;
    }
    std::vector<float> back(n);
    fft.inverse(bins.data(), back.data());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(back[std::size_t(i)], x[std::size_t(i)], 1e-5);
    EXPECT_THROW(dsp::RealFft(7), std::invalid_argument);
}

// The far end talks from 0.5 s and the near end talks over it. With no echo reaching the microphone
// (a headset), the whole of the near end is double talk that no echo path explains: its power must
// pass (90 % or more of the microphone's, over the near end's span), however loud the far end.
//   FromTheStart  both start at once, before anything could be learnt;
//   Later         the near end joins at 5 s, after the far end alone has had the delay search and
//                 the filter to itself;
//   Louder        the same with the far end twice as loud as the near end;
//   EchoPath      the same as Later, but the microphone hears the far end through a two-tap path:
//                 its echo is still removed before the near end joins, and the near end kept;
//   LongDelay     the same through a path of 300 ms, whose echo comes long after each word starts.
struct HeadsetCase {
    const char* name;
    std::size_t nearFrom10ths;
    float farPeak;
    std::vector<float> (*path)() = nullptr;
    friend void PrintTo(const HeadsetCase& c, std::ostream* os) { *os << c.name; }
};

class Headset : public ::testing::TestWithParam<HeadsetCase> {};

TEST_P(Headset, NearEndPassesWhileTheFarEndTalks) {
    namespace sp = velto::test::speech;
    const auto& c = GetParam();
    const std::size_t rate = sp::rate, total = rate * 11, farStart = rate / 2, nearStart = rate * c.nearFrom10ths / 10;
    const auto far = sp::talker("en-us",
                                {"Good morning everyone, thanks for joining the weekly planning call.",
                                 "First, the release moved to the second week of March because of the audit."},
                                farStart, total, total, c.farPeak);
    const auto nearEnd = sp::talker("en-gb+f3",
                                    {"Yes, I can take the migration plan this week.",
                                     "But I need the test cluster back by Wednesday."},
                                    nearStart, total, total, 0.4f);
    ASSERT_GT(sp::sumSquares(far, nearStart, total), 1.0) << "espeak-ng and sox make the far end";
    ASSERT_GT(sp::sumSquares(nearEnd, nearStart, total), 1.0) << "espeak-ng and sox make the near end";
    const auto echo = c.path ? sp::convolve(far, c.path()) : std::vector<float>(total, 0.0f);
    const auto hiss = noise(total, 12, 0.0003f);
    std::vector<float> mic(total);
    for (std::size_t i = 0; i < total; ++i) mic[i] = echo[i] + nearEnd[i] + hiss[i];

    auto ec = EchoCanceller::live();
    const auto out = cancel(ec, far, mic);
    ASSERT_EQ(out.size(), mic.size());
    if (c.path) {
        const auto figures = sp::measure(echo, nearEnd, mic, out, farStart, nearStart);
        std::printf("%s: erle %.1f dB, near end %+.1f dB\n", c.name, figures.erle, figures.nearDb);
        EXPECT_GT(figures.erle, 25.0);
        EXPECT_GT(figures.nearDb, -1.5);
        return;
    }
    // Up to 0.25 s before the end: the flush's last samples pass through.
    const double kept = sp::sumSquares(out, nearStart, total - rate / 4) / sp::sumSquares(mic, nearStart, total - rate / 4);
    std::printf("%s: near end kept %.1f %%\n", c.name, 100 * kept);
    EXPECT_GE(kept, 0.9);
    EXPECT_LE(kept, 1.1);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Headset,
                         ::testing::Values(HeadsetCase{"FromTheStart", 5, 0.6f}, HeadsetCase{"Later", 50, 0.6f},
                                           HeadsetCase{"Louder", 50, 0.8f},
                                           HeadsetCase{"EchoPath", 50, 0.6f, velto::test::speech::twoTapPath},
                                           HeadsetCase{"LongDelay", 50, 0.6f,
                                                       [] {
                                                           std::vector<float> h(4801, 0.0f);
                                                           h[4800] = 0.5f;
                                                           return h;
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });
