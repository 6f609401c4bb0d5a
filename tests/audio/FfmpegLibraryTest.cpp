// Which FFmpeg a recording opens: Velto's own build of the audio formats where the set-up made it,
// and with it none of the video codecs and network libraries that Debian's build brings.
#include "audio/AacFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

namespace velto::audio {
namespace {

QByteArray processMaps() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

TEST(FfmpegLibrary, ARecordingWrittenAndReadBackOpensOnlyTheAudioBuildWhereTheSetUpMadeIt) {
    if (!std::filesystem::exists(std::filesystem::path(VELTO_FFMPEG_BUILT) / "libavcodec-velto.so.59"))
        GTEST_SKIP() << "the set-up built no FFmpeg of its own here";
    QTemporaryDir dir;
    const QString adts = dir.filePath(QStringLiteral("take.aac"));
    const QString m4a = dir.filePath(QStringLiteral("take.m4a"));
    std::vector<float> tone(24000);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * float(std::sin(2 * std::numbers::pi * 440.0 * double(i) / 24000.0));
    {
        AacFileWriter writer(adts, trackFileSettings());
        writer.write(tone);
        writer.close();
    }
    const RemuxResult remuxed = remuxAacToM4a(adts, m4a, std::nullopt);
    EXPECT_EQ(remuxed.samples, 24 * 1024);  // whole frames of 1,024
    for (const QString& file : {adts, m4a}) {
        const DecodedAudio decoded = decodeAudioFile(file);
        ASSERT_GE(decoded.samples.size(), tone.size()) << file.toStdString();
        double energy = 0;
        for (std::size_t i = 2400; i < tone.size() - 2400; ++i) energy += double(decoded.samples[i]) * decoded.samples[i];
        EXPECT_NEAR(energy / double(tone.size() - 4800), 0.045, 0.005) << file.toStdString();  // 0.3² / 2
    }

    const QByteArray maps = processMaps();
    for (const char* own : {"libavutil-velto.so.57", "libswresample-velto.so.4", "libavcodec-velto.so.59", "libavformat-velto.so.59"})
        EXPECT_TRUE(maps.contains(own)) << own;
    for (const char* debians : {"/libavcodec.so.59", "/libavformat.so.59", "libx265", "libsrt", "libzmq", "librsvg", "libssh"})
        EXPECT_FALSE(maps.contains(debians)) << debians;
}

}  // namespace
}  // namespace velto::audio
