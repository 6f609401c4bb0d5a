#include "audio/RecordingMixer.h"

#include "audio/AacFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace velto;
using namespace velto::store::model;
using namespace velto::audio;
using RecordingMixer::Span;

namespace {

std::vector<float> tone(double seconds, float amplitude, double freq = 440) {
    std::vector<float> v(std::size_t(seconds * 24000));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = amplitude * float(std::sin(2 * std::numbers::pi * freq * double(i) / 24000));
    return v;
}

void writeM4a(const QString& path, const std::vector<float>& samples) {
    AacFileWriter w(path, trackFileSettings());
    w.write(samples);
    w.close();
}

double rms(const std::vector<float>& s, double from, double to) {
    const auto a = std::size_t(from * 24000), b = std::min(s.size(), std::size_t(to * 24000));
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

TranscriptSegment line(AudioChannel channel, double start, double end) {
    TranscriptSegment s;
    s.channel = channel;
    s.start = start;
    s.end = end;
    return s;
}

class MixerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    RecordingTakeFiles take;
    void SetUp() override {
        take.id = QUuid::createUuid();
        take.meetingId = QUuid::createUuid();
        take.start = 10;
        take.end = 13;
        take.microphoneAudioFile = dir.filePath("mic.m4a");
    }
    QString mixed() const { return dir.filePath("take-mixed.m4a"); }
};

}  // namespace

TEST_F(MixerTest, SpeechSpansWidenMergeAndKeepTheUsersLines) {
    struct Case {
        std::vector<TranscriptSegment> lines;
        std::vector<Span> spans;
    };
    const std::vector<Case> cases = {
        // Widened spans 0.4 s apart merge; 0.6 s apart stay two.
        {{line(AudioChannel::microphone, 11.0, 11.5), line(AudioChannel::room, 12.4, 12.6)}, {{0.75, 2.85}}},
        {{line(AudioChannel::microphone, 11.0, 11.5), line(AudioChannel::microphone, 12.6, 12.8)},
         {{0.75, 1.75}, {2.35, 3.05}}},
        // Within the first 0.25 s the span starts at zero; other channels and lines outside drop out.
        {{line(AudioChannel::microphone, 10.1, 10.5), line(AudioChannel::system, 11, 12),
          line(AudioChannel::microphone, 5, 9.9), line(AudioChannel::microphone, 13.2, 14)},
         {{0.0, 0.75}}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto spans = RecordingMixer::speechSpans(take, cases[i].lines);
        ASSERT_EQ(spans.size(), cases[i].spans.size()) << i;
        for (std::size_t k = 0; k < spans.size(); ++k) {
            EXPECT_NEAR(spans[k].first, cases[i].spans[k].first, 1e-9) << i;
            EXPECT_NEAR(spans[k].second, cases[i].spans[k].second, 1e-9) << i;
        }
    }
}

TEST(RecordingMixerGain, RaisesTowardTheTargetWithoutClipping) {
    EXPECT_FLOAT_EQ(RecordingMixer::mixGain(0, 0, 0), 1.0f);
    EXPECT_FLOAT_EQ(RecordingMixer::mixGain(1e-6 * 1000, 1000, 0.002f), 8.0f);   // rms 0.001: at most 8×
    EXPECT_FLOAT_EQ(RecordingMixer::mixGain(0.0025 * 100, 100, 0.95f), 1.0f);    // peak already 0.95
    EXPECT_FLOAT_EQ(RecordingMixer::mixGain(0.09 * 100, 100, 0.6f), 1.0f);       // loud: never lowered
    EXPECT_NEAR(RecordingMixer::mixGain(0.0004 * 100, 100, 0.1f), 5.0f, 1e-5);   // rms 0.02 → 0.1
}

TEST_F(MixerTest, MicrophoneAloneIsRaisedAndTheMixReplacesThePartial) {
    writeM4a(take.microphoneAudioFile, tone(2.0, 0.01f * std::sqrt(2.0f)));
    RecordingMixer::mix(take, {}, mixed());
    EXPECT_FALSE(QFile::exists(dir.filePath("take-mixed.partial.m4a")));
    const auto out = decodeAudioFile(mixed());
    EXPECT_NEAR(double(out.samples.size()) / 24000, 2.0, 1024.0 / 24000);
    EXPECT_NEAR(rms(out.samples, 0.2, 1.8), 0.08, 0.01);
    // A recording is its owner's alone, whatever the umask: the track and the mix are 0600.
    EXPECT_EQ(QFile::permissions(take.microphoneAudioFile), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QFile::permissions(mixed()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

TEST_F(MixerTest, MicrophoneOnlyInsideSpansAndTheLongerTrackSetsTheLength) {
    take.systemAudioFile = dir.filePath("system.m4a");
    writeM4a(take.microphoneAudioFile, tone(2.0, 0.3f));
    writeM4a(*take.systemAudioFile, std::vector<float>(24000 * 3, 0.0f));
    const std::vector<TranscriptSegment> lines = {line(AudioChannel::microphone, 10.75, 11.25)};  // span 0.5–1.5
    RecordingMixer::mix(take, lines, mixed());
    const auto out = decodeAudioFile(mixed());
    EXPECT_NEAR(double(out.samples.size()) / 24000, 3.0, 1024.0 / 24000);
    EXPECT_LT(rms(out.samples, 0.0, 0.2), 0.005);
    EXPECT_GT(rms(out.samples, 0.6, 1.4), 0.15);
    EXPECT_LT(rms(out.samples, 1.8, 2.9), 0.005);

    // No line of the user's in the take: the microphone stays silent throughout.
    RecordingMixer::mix(take, {}, mixed());
    EXPECT_LT(rms(decodeAudioFile(mixed()).samples, 0.0, 3.0), 0.005);
}

TEST_F(MixerTest, AFailedRemixKeepsTheGoodFileAndUnreadableInput) {
    writeM4a(take.microphoneAudioFile, tone(1.0, 0.2f));
    RecordingMixer::mix(take, {}, mixed());
    const auto good = QFileInfo(mixed()).size();
    ASSERT_GT(good, 0);
    // The partial file cannot be created: the mix fails and the previous mix stays.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("take-mixed.partial.m4a/blocked")));
    EXPECT_THROW(RecordingMixer::mix(take, {}, mixed()), std::exception);
    EXPECT_EQ(QFileInfo(mixed()).size(), good);

    take.microphoneAudioFile = dir.filePath("missing.m4a");
    try {
        RecordingMixer::mix(take, {}, mixed());
        FAIL();
    } catch (const MixError& e) {
        EXPECT_EQ(e.kind(), MixError::Kind::unreadable);
        EXPECT_EQ(e.localizedDescription(), "The recording couldn't be read.");
    }
    EXPECT_EQ(QFileInfo(mixed()).size(), good);
    EXPECT_TRUE(take.mixedFileLocation().endsWith(
        "/Recordings/" + take.meetingId.toString(QUuid::WithoutBraces).toUpper() + "/" +
        take.id.toString(QUuid::WithoutBraces).toUpper() + "-mixed.m4a"));
}

namespace {

TEST(AudioFileReader, HandsOutTheWholeDecodeInBlocksOfAnySize) {
    QTemporaryDir dir;
    const QString path = dir.filePath("take.m4a");
    writeM4a(path, tone(1.37, 0.4));
    const auto whole = decodeAudioFile(path, 24000);
    ASSERT_GT(whole.samples.size(), 30000u);
    for (std::size_t block : {std::size_t(1), std::size_t(777), std::size_t(2400), std::size_t(100000)}) {
        AudioFileReader reader(path, 24000);
        std::vector<float> read;
        std::vector<float> buffer(block);
        while (const std::size_t n = reader.read(buffer)) {
            read.insert(read.end(), buffer.begin(), buffer.begin() + long(n));
            if (n < block) EXPECT_EQ(reader.read(buffer), 0u) << "a short block is the last";
        }
        EXPECT_EQ(read, whole.samples) << block;
    }
    EXPECT_THROW(AudioFileReader(dir.filePath("missing.m4a")), TrackFileError);
}

}  // namespace
