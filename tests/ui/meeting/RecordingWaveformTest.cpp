#include "ui/meeting/RecordingWaveform.h"

#include "audio/AacFile.h"
#include "audio/AudioFrames.h"
#include "support/TempDir.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace velto::ui::meeting {
namespace {

// Writes an M4A of `seconds` at 24 kHz: silence, with a 440 Hz tone over each [from, to) span.
QString writeTones(const QString& path, double seconds, std::vector<std::pair<double, double>> tones) {
    audio::AacFileWriter writer(path, audio::trackFileSettings());
    const int rate = writer.sampleRate();
    std::vector<float> samples(std::size_t(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / rate;
        for (const auto& [from, to] : tones)
            if (t >= from && t < to) samples[i] = float(0.5 * std::sin(2 * std::numbers::pi * 440 * t));
    }
    writer.write(samples);
    writer.close();
    return path;
}

// The times of the buckets whose level is above `level`.
std::vector<double> loudTimes(const std::vector<double>& levels, double total, double level) {
    std::vector<double> out;
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i] > level) out.push_back(total * (double(i) + 0.5) / double(levels.size()));
    return out;
}

class WaveformTest : public ::testing::Test {
protected:
    test::TempDir temp;
};

TEST_F(WaveformTest, TheFrameReaderReadsAnywhereInTheFile) {
    const QString file = writeTones(temp.file("tone.m4a"), 10, {{6, 7}});
    audio::AudioFrameReader reader(file);
    EXPECT_EQ(reader.sampleRate(), 24000);
    EXPECT_EQ(reader.channels(), 1);
    EXPECT_NEAR(reader.seconds(), 10, 0.1);
    auto rms = [&](std::int64_t at) {
        const auto frames = reader.read(at, 1024);
        double sum = 0;
        for (float v : frames) sum += double(v) * v;
        return frames.empty() ? 0.0 : std::sqrt(sum / double(frames.size()));
    };
    EXPECT_NEAR(rms(6 * 24000 + 12000), 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_LT(rms(3 * 24000), 0.01);
    EXPECT_NEAR(rms(6 * 24000 + 100), 0.5 / std::sqrt(2.0), 0.05);  // after reading further on
    EXPECT_EQ(reader.read(reader.length() - 100, 1024).size() <= 100 + 1024u, true);

    // Reads that go on from where the last one ended give the same samples as one long read.
    const auto whole = reader.read(5 * 24000 + 7, 3 * 4096);
    std::vector<float> pieces;
    for (int i = 0; i < 3; ++i) {
        const auto piece = reader.read(5 * 24000 + 7 + i * 4096, 4096);
        pieces.insert(pieces.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(pieces, whole);
    // And on to the end: nothing is read twice or left out.
    std::size_t total = 0;
    for (std::int64_t at = 0;;) {
        const auto piece = reader.read(at, 5000);
        total += piece.size();
        at += std::int64_t(piece.size());
        if (piece.size() < 5000) break;
    }
    EXPECT_NEAR(double(total), double(reader.length()), 1024);
}

TEST_F(WaveformTest, TonesShowAsTheLoudestBucketsWhereTheyAre) {
    // Two files end to end: a tone at 4..6 s of the first, and at 2..3 s of the second (12..13 s).
    const QString first = writeTones(temp.file("first.m4a"), 10, {{4, 6}});
    const QString second = writeTones(temp.file("second.m4a"), 8, {{2, 3}});
    const auto levels = measureWaveform({{first, 10}, {second, 8}}, 120, 18);
    ASSERT_EQ(levels.size(), 120u);
    for (double v : levels) {
        EXPECT_GE(v, 0.0);
        EXPECT_LE(v, 1.0);
    }
    for (double t : loudTimes(levels, 18, 0.5))
        EXPECT_TRUE((t > 3.9 && t < 6.1) || (t > 11.9 && t < 13.1)) << t;
    EXPECT_EQ(loudTimes(levels, 18, 0.5).size(), loudTimes(levels, 18, 0.04).size());
    const auto loudest = std::max_element(levels.begin(), levels.end()) - levels.begin();
    const double t = 18 * (double(loudest) + 0.5) / 120;
    EXPECT_TRUE((t > 4 && t < 6) || (t > 12 && t < 13)) << t;
    EXPECT_DOUBLE_EQ(*std::min_element(levels.begin(), levels.end()), 0.03);  // the quiet floor
}

TEST_F(WaveformTest, UnreadableSilentCancelledOrEmptyRecordingsGiveNoLevels) {
    const QString tone = writeTones(temp.file("tone.m4a"), 4, {{1, 2}});
    const QString silent = writeTones(temp.file("silent.m4a"), 4, {});
    QFile garbage(temp.file("garbage.m4a"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, 'x'));
    garbage.close();

    EXPECT_TRUE(measureWaveform({{silent, 4}}, 120, 4).empty());
    EXPECT_TRUE(measureWaveform({{garbage.fileName(), 4}, {temp.file("missing.m4a"), 4}}, 120, 8).empty());
    EXPECT_TRUE(measureWaveform({{tone, 4}}, 120, 0).empty());
    EXPECT_TRUE(measureWaveform({{tone, 4}}, 0, 4).empty());
    int asked = 0;
    EXPECT_TRUE(measureWaveform({{tone, 4}}, 120, 4, [&] { return ++asked > 10; }).empty());
    EXPECT_EQ(asked, 11);
    // An unreadable file takes no time: the readable one after it starts at 0.
    const auto levels = measureWaveform({{garbage.fileName(), 100}, {tone, 4}}, 40, 4);
    ASSERT_EQ(levels.size(), 40u);
    for (double t : loudTimes(levels, 4, 0.5)) EXPECT_TRUE(t > 0.95 && t < 2.05) << t;
}

TEST(WaveformBars, LevelsInterpolateSamplesOrDrawAStablePlaceholder) {
    const std::vector<double> samples{0.0, 1.0, 0.5};
    EXPECT_DOUBLE_EQ(barLevel(samples, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(barLevel(samples, 0.25, 0), 0.5);
    EXPECT_DOUBLE_EQ(barLevel(samples, 0.75, 0), 0.75);
    EXPECT_DOUBLE_EQ(barLevel(samples, 1, 0), 0.5);
    EXPECT_DOUBLE_EQ(barLevel({0.4}, 0.7, 0), 0.4);
    // The placeholder: a hand-computed point, the gap rule, and the phase of a seed.
    const double a = 0.3 * std::numbers::pi, s = 1.3;
    const double e = std::pow(std::max(std::sin(s + 9.5 * a + 0.4), 0.0), 1.6);
    const double u = 0.5 * std::sin(s + 37 * a + 1.2) + 0.5, w = 0.5 * std::cos(83 * a - 0.7) + 0.5;
    const double expected = std::sin(s + 6.2 * a + 0.9) < -0.52 ? 0 : (0.55 * w + 0.45 * u) * 0.86 * e + 0.14;
    EXPECT_DOUBLE_EQ(barLevel({}, 0.3, s), expected);
    EXPECT_DOUBLE_EQ(waveformPhase(10), 1.3);
    EXPECT_DOUBLE_EQ(waveformPhase(-107), 1.3);
    const QUuid id = QUuid::fromString(QStringLiteral("{0000abcd-0000-4000-8000-000000000000}"));
    EXPECT_EQ(waveformSeed(id), 0xabcd);
}

TEST(WaveformBars, BarsAreCentredAndTakeTheirOpacities) {
    struct Case {
        double width;
        std::size_t count;
        double firstX;
    } cases[] = {{100, 21, 2}, {50, 12, 1}, {40, 12, 1}};
    for (const auto& c : cases) {
        const auto bars = waveformBars({c.width, 20, {}, 7, 0, 10, std::nullopt, true});
        ASSERT_EQ(bars.size(), c.count) << c.width;
        EXPECT_DOUBLE_EQ(bars.front().x, c.firstX) << c.width;
        EXPECT_DOUBLE_EQ(bars[1].x - bars[0].x, 4.8);
        EXPECT_DOUBLE_EQ(bars.front().baseline, 18);
    }
    // The same seed draws the same placeholder.
    EXPECT_EQ(waveformBars({100, 20, {}, 7, 0, 10, std::nullopt, true}), waveformBars({100, 20, {}, 7, 0, 10, std::nullopt, true}));

    // Position 0 with the pointer over the middle: the first bar played, up to the pointer lighter.
    std::vector<double> loud(120, 1.0);
    auto bars = waveformBars({100, 20, loud, 0, 0, 10, 0.5, true});
    EXPECT_DOUBLE_EQ(bars[0].opacity, 0.92);
    EXPECT_DOUBLE_EQ(bars[10].opacity, 0.45);
    EXPECT_DOUBLE_EQ(bars[11].opacity, 0.24);
    EXPECT_DOUBLE_EQ(bars[0].length, 14);  // longest: height − 4, less the caps
    for (const auto& bar : waveformBars({100, 20, loud, 0, 5, 10, 0.5, false})) EXPECT_DOUBLE_EQ(bar.opacity, 0.25);
    // A level under 0.08 is a dot; a faint sounding level is at least 3.5 tall before the caps.
    EXPECT_DOUBLE_EQ(waveformBars({100, 20, std::vector<double>(3, 0.05), 0, 0, 10, std::nullopt, true})[4].length, 0.05);
    EXPECT_DOUBLE_EQ(waveformBars({100, 20, std::vector<double>(3, 0.1), 0, 0, 10, std::nullopt, true})[4].length, 1.5);
    // A press at the edges seeks to 0 and to the whole duration; no width, no seek.
    EXPECT_EQ(waveformFraction(-3, 100), 0.0);
    EXPECT_EQ(waveformFraction(130, 100), 1.0);
    EXPECT_EQ(waveformFraction(5, 0), std::nullopt);
}

}  // namespace
}  // namespace velto::ui::meeting
