#pragma once
// Speech for the benchmarks: a sentence spoken by espeak-ng and brought to 16 kHz mono by sox.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <cstddef>
#include <vector>

namespace velto::bench {

// The samples of a 16-bit mono WAV file; empty when it cannot be read.
inline std::vector<float> readWav16(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const qsizetype data = bytes.indexOf("data");
    if (data < 0) return {};
    std::vector<float> samples(std::size_t(bytes.size() - data - 8) / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(qFromLittleEndian<qint16>(bytes.constData() + data + 8 + 2 * i)) / 32768.0f;
    return samples;
}

// `text` spoken by espeak-ng in `voice` at `wordsPerMinute`, as 16 kHz samples, by way of the files
// "<name>.raw.wav" and "<name>.wav" in `folder`; empty when espeak-ng or sox is missing.
inline std::vector<float> spokenAt16k(const QString& folder, const QString& name, const QString& voice,
                                      int wordsPerMinute, const QString& text) {
    const QString raw = folder + QLatin1Char('/') + name + QStringLiteral(".raw.wav");
    const QString wav = folder + QLatin1Char('/') + name + QStringLiteral(".wav");
    if (QStandardPaths::findExecutable(QStringLiteral("espeak-ng")).isEmpty() ||
        QProcess::execute(QStringLiteral("espeak-ng"),
                          {"-v", voice, "-s", QString::number(wordsPerMinute), "-w", raw, text}) != 0 ||
        QProcess::execute(QStringLiteral("sox"), {"-R", raw, "-r", "16000", "-c", "1", "-b", "16", wav}) != 0)
        return {};
    return readWav16(wav);
}

}  // namespace velto::bench
