#include "audio/PcmBuffer.h"
#include "audio/PcmConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

using namespace velto::audio;

namespace {

std::vector<float> sine(double freq, double rate, std::size_t n, double phase0 = 0, float amp = 0.5f) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = amp * float(std::sin(phase0 + 2 * std::numbers::pi * freq * double(i) / rate));
    return v;
}

}  // namespace

TEST(PcmBuffer, InterleavedRoundTripAndPlanes) {
    const std::vector<float> in = {1, -1, 2, -2, 3, -3};
    auto b = PcmBuffer::fromInterleaved(in, {48000, 2}, 77);
    EXPECT_EQ(b.frames(), 3u);
    EXPECT_EQ(b.channelCount(), 2);
    EXPECT_EQ(b.hostTime, 77u);
    EXPECT_EQ(std::vector<float>(b.channel(0).begin(), b.channel(0).end()), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(std::vector<float>(b.channel(1).begin(), b.channel(1).end()), (std::vector<float>{-1, -2, -3}));
    EXPECT_EQ(b.interleaved(), in);
    EXPECT_EQ(b.downmixed(), (std::vector<float>{0, 0, 0}));
    EXPECT_THROW((void)b.channel(2), std::out_of_range);

    b.append(PcmBuffer::fromInterleaved(std::vector<float>{4, 5}, {48000, 2}));
    EXPECT_EQ(b.frames(), 4u);
    EXPECT_EQ(b.channel(0)[3], 4);
    EXPECT_EQ(b.channel(1)[3], 5);
    EXPECT_EQ(b.channel(1)[2], -3);
    EXPECT_THROW(b.append(PcmBuffer::mono(std::vector<float>{1}, 48000)), std::invalid_argument);
}

TEST(PcmBuffer, S16ScalesAndHostTimeArithmetic) {
    const std::vector<std::int16_t> in = {-32768, 16384};
    auto b = PcmBuffer::fromInterleavedS16(in, {16000, 1});
    EXPECT_FLOAT_EQ(b.channel(0)[0], -1.0f);
    EXPECT_FLOAT_EQ(b.channel(0)[1], 0.5f);
    EXPECT_DOUBLE_EQ(hostSecondsBetween(1'000'000'000, 3'500'000'000), 2.5);
    EXPECT_DOUBLE_EQ(hostSecondsBetween(3'500'000'000, 1'000'000'000), -2.5);
    EXPECT_EQ(hostTimeAdding(1'000'000'000, -2.0), 0u);
    EXPECT_EQ(hostTimeAdding(1'000'000'000, 0.5), 1'500'000'000u);
}

// Converting a stream buffer by buffer must equal converting it in one piece: the resampler
// keeps its state across buffers, and the flush returns what it held back.
TEST(PcmConverter, StreamedEqualsWholeAndFlushCompletesLength) {
    const double rate = 48000;
    const auto left = sine(440, rate, 48000);
    const auto right = sine(440, rate, 48000, 0.3);
    std::vector<float> inter;
    for (std::size_t i = 0; i < left.size(); ++i) { inter.push_back(left[i]); inter.push_back(right[i]); }
    const auto whole = PcmBuffer::fromInterleaved(inter, {rate, 2});

    PcmConverter one = PcmConverter::toSpeech();
    auto expected = one.convert(whole);
    expected.append(one.flush());

    PcmConverter streamed = PcmConverter::toSpeech();
    PcmBuffer got(PcmFormat::speech(), 0);
    const std::size_t sizes[] = {1024, 1, 480, 4096, 333};
    std::size_t at = 0, k = 0;
    bool sawHoldBack = false;
    while (at < whole.frames()) {
        const std::size_t n = std::min(sizes[k++ % 5], whole.frames() - at);
        std::vector<float> part(inter.begin() + long(at * 2), inter.begin() + long((at + n) * 2));
        auto out = streamed.convert(PcmBuffer::fromInterleaved(part, {rate, 2}, 1000 + at));
        EXPECT_EQ(out.format(), PcmFormat::speech());
        EXPECT_EQ(out.hostTime, 1000 + at);
        if (at == 0 && out.frames() < n / 3) sawHoldBack = true;
        got.append(out);
        at += n;
    }
    got.append(streamed.flush());
    EXPECT_TRUE(sawHoldBack);
    ASSERT_EQ(got.frames(), expected.frames());
    EXPECT_EQ(got.frames(), 16000u);
    for (std::size_t i = 0; i < got.frames(); ++i) ASSERT_NEAR(got.channel(0)[i], expected.channel(0)[i], 1e-5) << i;

    // Downmixed before resampling: the 16 kHz signal is the mean of the two channels.
    const auto mean = sine(440, 16000, 16000);
    const auto mean2 = sine(440, 16000, 16000, 0.3);
    double err = 0;
    for (std::size_t i = 100; i < 15900; ++i) err = std::max(err, double(std::abs(got.channel(0)[i] - 0.5f * (mean[i] + mean2[i]))));
    EXPECT_LT(err, 1e-2);
}

TEST(PcmConverter, SameRateMapsChannelsOnlyAndFormatChangeRestarts) {
    PcmConverter c(PcmFormat::speech());
    auto out = c.convert(PcmBuffer::fromInterleaved(std::vector<float>{1, 0, 0.5f, 0.5f}, {16000, 2}));
    EXPECT_EQ(out.frames(), 2u);
    EXPECT_FLOAT_EQ(out.channel(0)[0], 0.5f);
    EXPECT_FLOAT_EQ(out.channel(0)[1], 0.5f);
    EXPECT_TRUE(c.flush().empty());

    // 44.1 kHz then 48 kHz: the second format gets its own resampler. An empty buffer between
    // two others changes nothing.
    {
        PcmConverter gapped(PcmFormat::speech());
        std::size_t n = gapped.convert(PcmBuffer::mono(sine(300, 44100, 4410), 44100)).frames();
        EXPECT_TRUE(gapped.convert(PcmBuffer::mono(std::vector<float>{}, 44100)).empty());
        n += gapped.convert(PcmBuffer::mono(sine(300, 44100, 4410, 0.1), 44100)).frames();
        n += gapped.flush().frames();
        EXPECT_EQ(n, 3200u);
    }
    (void)c.convert(PcmBuffer::mono(sine(300, 44100, 4410), 44100));
    EXPECT_EQ(c.inputFormat(), (PcmFormat{44100, 1}));
    std::size_t total = 0;
    total += c.convert(PcmBuffer::mono(sine(300, 48000, 4800), 48000)).frames();
    total += c.flush().frames();
    EXPECT_EQ(total, 1600u);

    PcmConverter up(PcmFormat{48000, 2});
    auto stereo = up.convert(PcmBuffer::mono(std::vector<float>{0.25f}, 48000));
    EXPECT_EQ(stereo.channel(1)[0], 0.25f);
    EXPECT_THROW(PcmConverter(PcmFormat{0, 1}), ConversionError);
    EXPECT_THROW((void)up.convert(PcmBuffer()), ConversionError);
}
