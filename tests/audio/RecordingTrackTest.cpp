#include "audio/RecordingTrack.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace velto::audio;

namespace {

PcmBuffer sineTone(double seconds, double rate, float amplitude, double freq = 440) {
    PcmBuffer b({rate, 1}, std::size_t(std::llround(seconds * rate)));
    auto s = b.channel(0);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * float(std::sin(2 * std::numbers::pi * freq * double(i) / rate));
    return b;
}

double rms(const std::vector<float>& s, double from, double to, int rate) {
    const auto a = std::size_t(from * rate), b = std::min(s.size(), std::size_t(to * rate));
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += double(s[i]) * s[i];
    return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

// ffprobe's view of a file: codec, rate, channels, duration.
QStringList probe(const QString& path) {
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                        "stream=codec_name,sample_rate,channels:format=duration", "-of", "default=nw=1", path});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

double probedDuration(const QStringList& lines) {
    for (const auto& l : lines)
        if (l.startsWith("duration=")) return l.mid(9).toDouble();
    return -1;
}

class RecordingTrackTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString at(const QString& name) { return dir.filePath(name); }
};

}  // namespace

TEST_F(RecordingTrackTest, StraddlingBufferWritesOnlyItsTailAndExportKeepsTheLength) {
    RecordingTrack track;
    track.write(sineTone(0.5, 24000, 0.5f));  // before any file: counted only
    EXPECT_DOUBLE_EQ(track.position(), 0.5);
    const QString m4a = at("TAKE-microphone.m4a");
    track.open(m4a, 1.0);
    EXPECT_TRUE(QFile::exists(at("TAKE-microphone.aac")));
    track.write(sineTone(0.4, 24000, 0.5f));  // ends before the start: nothing written
    // 0.9–1.9 s: loud until 1.0 s, then quiet (both at 16 kHz, resampled to the file's rate).
    PcmBuffer straddle = sineTone(1.0, 16000, 0.5f);
    for (std::size_t i = 1600; i < straddle.frames(); ++i) straddle.channel(0)[i] = 0.0f;
    track.write(straddle);
    track.write(sineTone(1.0, 16000, 0.5f));
    EXPECT_NEAR(track.position(), 2.9, 1e-9);
    const double written = track.close();
    EXPECT_NEAR(written, 1.9, 1e-3);
    EXPECT_FALSE(track.isRecording());

    exportTrackFile(m4a);
    EXPECT_FALSE(QFile::exists(at("TAKE-microphone.aac")));
    const auto lines = probe(m4a);
    EXPECT_TRUE(lines.contains("codec_name=aac")) << lines.join(' ').toStdString();
    EXPECT_TRUE(lines.contains("sample_rate=24000"));
    EXPECT_TRUE(lines.contains("channels=1"));
    EXPECT_NEAR(probedDuration(lines), written, 1024.0 / 24000.0);

    const auto decoded = decodeAudioFile(m4a);
    EXPECT_NEAR(double(decoded.samples.size()) / 24000.0, written, 1024.0 / 24000.0);
    EXPECT_LT(rms(decoded.samples, 0.0, 0.85, 24000), 0.01);  // the straddling buffer's quiet tail
    EXPECT_GT(rms(decoded.samples, 0.95, 1.8, 24000), 0.25);  // then the tone, not shifted by priming
}

TEST_F(RecordingTrackTest, TimelineAheadOfTheStartBecomesLeadingSilence) {
    struct Case { double ahead; double expected; };
    for (auto [ahead, expected] : {Case{0.3, 0.3 + 0.5}, Case{0.04, 0.5}, Case{2.5, 2.5 + 0.5}}) {
        RecordingTrack track;
        track.write(sineTone(1.0 + ahead, 24000, 0.1f));
        track.open(at("gap.m4a"), 1.0);
        track.write(sineTone(0.5, 24000, 0.1f));
        EXPECT_NEAR(track.close(), expected, 1e-6) << ahead;
    }
}

TEST_F(RecordingTrackTest, ExportLimitsMissingAndTooShortFiles) {
    EXPECT_NO_THROW(exportTrackFile(at("none.m4a")));
    EXPECT_FALSE(QFile::exists(at("none.m4a")));

    RecordingTrack shortTrack;
    shortTrack.open(at("short.m4a"), 0);
    shortTrack.close();  // nothing written: only the encoder's priming
    EXPECT_THROW(exportTrackFile(at("short.m4a")), TrackFileError);
    EXPECT_TRUE(QFile::exists(at("short.aac")));  // the source stays after a failure

    RecordingTrack track;
    track.open(at("long.m4a"), 0);
    track.write(sineTone(3.0, 24000, 0.3f));
    track.close();
    exportTrackFile(at("long.m4a"), 1.25);
    // The last packet is cut to the limit, so the length is exact.
    EXPECT_NEAR(probedDuration(probe(at("long.m4a"))), 1.25, 0.001);
    const auto decoded = decodeAudioFile(at("long.m4a"));
    EXPECT_NEAR(double(decoded.samples.size()) / 24000.0, 1.25, 0.001);

    RecordingTrack bad;
    EXPECT_THROW(bad.open("/nonexistent-folder/x.m4a", 0), TrackFileError);
    EXPECT_FALSE(bad.isRecording());
}

// A disk that fills while a track is written cuts its file anywhere, often inside a frame's
// header: the export keeps every whole frame before the cut. The track is long enough that the
// cut lies beyond what the reader takes in when it opens the file.
TEST_F(RecordingTrackTest, AFileCutShortWhileWrittenExportsWhatCameBeforeTheCut) {
    RecordingTrack track;
    track.open(at("whole.m4a"), 0);
    track.write(sineTone(16.0, 24000, 0.3f));
    track.close();
    QFile whole(at("whole.aac"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    // The start of the last ADTS frame, from each frame's length in its header.
    qsizetype last = 0;
    while (last + 7 <= bytes.size()) {
        const auto at = [&](qsizetype i) { return quint32(quint8(bytes[last + i])); };
        const qsizetype length = qsizetype(((at(3) & 0x3) << 11) | (at(4) << 3) | (at(5) >> 5));
        ASSERT_GE(length, 7);
        if (last + length >= bytes.size()) break;
        last += length;
    }
    ASSERT_GT(last, 0);
    for (const qsizetype cut : {last + 1, last + 4, last + 6, last + 9, qsizetype(bytes.size() - 1)}) {
        const QString name = QStringLiteral("cut-%1").arg(cut);
        QFile file(at(name + ".aac"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.left(cut));
        file.close();
        ASSERT_NO_THROW(exportTrackFile(at(name + ".m4a"))) << cut;
        const auto decoded = decodeAudioFile(at(name + ".m4a"));
        EXPECT_NEAR(double(decoded.samples.size()) / 24000.0, 16.0, 3 * 1024.0 / 24000) << cut;
        EXPECT_GT(rms(decoded.samples, 14.0, 15.5, 24000), 0.15) << cut;
    }
    QFile cut(at("cut-source.aac"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(last + 3));
    cut.close();
    const auto decoded = decodeAudioFile(at("cut-source.aac"));  // the working file itself reads the same way
    EXPECT_NEAR(double(decoded.samples.size()) / 24000.0, 16.0, 3 * 1024.0 / 24000);
}
