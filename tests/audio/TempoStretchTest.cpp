// Speed changes that keep the pitch: a tone stretched to another tempo keeps its frequency and
// takes the length the tempo gives it, in one piece or fed a block at a time; tempo 1 passes the
// samples through untouched.
#include "audio/TempoStretch.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numbers>

using velto::audio::TempoStretch;

namespace {

constexpr int kRate = 24000;

std::vector<float> tone(double hz, double seconds, int channels = 1) {
    std::vector<float> s(std::size_t(seconds * kRate) * std::size_t(channels));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = float(0.5 * std::sin(2 * std::numbers::pi * hz * double(i / std::size_t(channels)) / kRate));
    return s;
}

// The frequency from the rising zero crossings of one channel.
double frequency(const std::vector<float>& s, int channels = 1, int channel = 0) {
    std::vector<double> crossings;
    for (std::size_t i = 1; i < s.size() / std::size_t(channels); ++i) {
        const float a = s[(i - 1) * std::size_t(channels) + std::size_t(channel)], b = s[i * std::size_t(channels) + std::size_t(channel)];
        if (a < 0 && b >= 0) crossings.push_back(double(i - 1) + a / (a - b));
    }
    if (crossings.size() < 3) return 0;
    return double(crossings.size() - 1) * kRate / (crossings.back() - crossings.front());
}

std::vector<float> stretch(const std::vector<float>& input, double tempo, int channels, std::size_t block) {
    TempoStretch stretcher(kRate, channels);
    stretcher.setTempo(tempo);
    std::vector<float> out;
    std::vector<float> chunk(1000 * std::size_t(channels));
    for (std::size_t at = 0; at < input.size(); at += block * std::size_t(channels)) {
        const std::size_t end = std::min(input.size(), at + block * std::size_t(channels));
        stretcher.push({input.data() + at, end - at});
        while (std::size_t n = stretcher.pull(chunk)) out.insert(out.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(n * std::size_t(channels)));
    }
    stretcher.finish();
    while (std::size_t n = stretcher.pull(chunk)) out.insert(out.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(n * std::size_t(channels)));
    return out;
}

}  // namespace

TEST(TempoStretch, KeepsThePitchAndTakesTheTempoLength) {
    struct Case {
        double tempo;
        double hz;
        int channels;
        std::size_t block;
    };
    for (const Case c : {Case{2.0, 440, 1, 4096}, Case{1.5, 440, 1, 333}, Case{3.0, 220, 1, 4096}, Case{1.25, 1000, 1, 4096},
                         Case{0.75, 440, 1, 4096}, Case{2.0, 440, 2, 1024}}) {
        SCOPED_TRACE(testing::Message() << "tempo " << c.tempo << ", " << c.hz << " Hz, " << c.channels << " channels");
        const auto input = tone(c.hz, 4.0, c.channels);
        const auto out = stretch(input, c.tempo, c.channels, c.block);
        const double seconds = double(out.size() / std::size_t(c.channels)) / kRate;
        EXPECT_NEAR(seconds, 4.0 / c.tempo, 0.05);
        // Away from the ends, the tone is where it was.
        const std::size_t skip = std::size_t(0.1 * kRate) * std::size_t(c.channels);
        const std::vector<float> middle(out.begin() + std::ptrdiff_t(skip), out.end() - std::ptrdiff_t(skip));
        for (int ch = 0; ch < c.channels; ++ch) EXPECT_NEAR(frequency(middle, c.channels, ch), c.hz, c.hz * 0.01);
        // No clicks: a sine of amplitude 0.5 never steps by more than its steepest slope allows.
        const double steepest = 0.5 * 2 * std::numbers::pi * c.hz / kRate;
        double worst = 0;
        for (std::size_t i = std::size_t(c.channels); i < middle.size(); ++i)
            worst = std::max(worst, double(std::abs(middle[i] - middle[i - std::size_t(c.channels)])));
        EXPECT_LT(worst, steepest * 1.6);
    }
}

TEST(TempoStretch, AtTempoOneTheSamplesPassUntouchedAndClearForgetsEverything) {
    const auto input = tone(440, 0.5);
    EXPECT_EQ(stretch(input, 1.0, 1, 700), input);

    TempoStretch stretcher(kRate, 1);
    stretcher.setTempo(2.0);
    stretcher.push(input);
    EXPECT_GT(stretcher.available(), 0u);
    stretcher.clear();
    EXPECT_EQ(stretcher.available(), 0u);
    stretcher.finish();
    EXPECT_EQ(stretcher.available(), 0u);
    // Out-of-range tempos are clamped.
    stretcher.setTempo(100);
    EXPECT_EQ(stretcher.tempo(), 4.0);
    stretcher.setTempo(std::nan(""));
    EXPECT_EQ(stretcher.tempo(), 1.0);
}
