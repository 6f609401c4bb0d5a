#include "platform/audio/ReadPace.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using velto::platform::audio::ReadPace;

namespace {

// One read of a mono 48 kHz stream: its frames, the level of every sample, and the read size
// the pace asks for after it (none: unchanged).
struct Read {
    std::size_t frames;
    float level;
    std::optional<std::uint32_t> asked;
};

struct Case {
    std::string name;
    std::vector<Read> reads;
};

}  // namespace

TEST(ReadPace, LengthensReadsAfterASecondOfDigitalSilenceAndShortensThemAtTheFirstSound) {
    const std::vector<Case> cases = {
        {"sound keeps the short reads", {{4800, 0.3f, {}}, {4800, 0.001f, {}}, {4800, 0.5f, {}}}},
        {"silence just under a second changes nothing", {{4800, 0, {}}, {43199, 0, {}}}},
        {"a second of silence lengthens the reads once",
         {{4800, 0, {}}, {43200, 0, 9600}, {9600, 0, {}}, {9600, 0, {}}}},
        {"the first sound shortens them again",
         {{48000, 0, 9600}, {9600, 0, {}}, {9600, 0.2f, 4800}, {4800, 0.2f, {}}}},
        {"sound amid the silence starts its second afresh",
         {{24000, 0, {}}, {4800, 0.2f, {}}, {43200, 0, {}}, {4800, 0, 9600}}},
        {"noise below digital silence's level is silence", {{48000, 0.5e-4f, 9600}}},
        {"a faint but real sound is sound", {{48000, 0, 9600}, {9600, 2e-4f, 4800}}},
    };
    for (const Case& c : cases) {
        ReadPace pace(48000, 1024);
        EXPECT_EQ(pace.frames(), 4800u) << c.name;
        for (std::size_t i = 0; i < c.reads.size(); ++i) {
            const Read& read = c.reads[i];
            std::vector<float> samples(read.frames, 0.0f);
            if (!samples.empty()) samples[samples.size() / 2] = -read.level;  // one sample is enough
            EXPECT_EQ(pace.heard(read.frames, samples), read.asked) << c.name << ", read " << i;
            if (read.asked) {
                EXPECT_EQ(pace.frames(), *read.asked) << c.name << ", read " << i;
            }
        }
    }
}

// Buffers longer than a fifth of a second are read one at a time, sounding or silent.
TEST(ReadPace, NeverReadsLessThanABuffer) {
    ReadPace pace(16000, 4096);
    EXPECT_EQ(pace.soundingFrames(), 4096u);
    EXPECT_EQ(pace.silentFrames(), 4096u);
    const std::vector<float> silent(32000, 0.0f);
    EXPECT_EQ(pace.heard(32000, silent), std::nullopt);
    EXPECT_EQ(pace.frames(), 4096u);
}
