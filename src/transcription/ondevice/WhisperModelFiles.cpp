#include "transcription/ondevice/WhisperModelFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sched.h>
#include <thread>

namespace velto::transcription::ondevice {

const std::vector<WhisperVariantInfo>& whisperVariants() {
    // Digests and sizes: whisper.cpp's models README. The costs: measured on a machine of 15
    // processors shared with other work (load 20 to 43), on processors pinned to the benchmark;
    // medium and large-v3-turbo once each (their lines come minutes late on either count).
    static const std::vector<WhisperVariantInfo> all = {
        {WhisperVariant::tiny, "tiny", "ggml-tiny.bin", "bd577a113a864445d4c299885e0cb97d4ba92b5f", 75ll << 20,
         {0.32, 0.49}, {2.16, 1.69}},
        {WhisperVariant::base, "base", "ggml-base.bin", "465707469ff3a37a2b9b8d8f89f2f99de7299dac", 142ll << 20,
         {0.60, 0.76}, {3.89, 2.54}},
        {WhisperVariant::small, "small", "ggml-small.bin", "55356645c2b361a969dfd0ef2c5a50d530afd8d5", 466ll << 20,
         {1.72, 2.04}, {44.8, 21.6}},
        {WhisperVariant::medium, "medium", "ggml-medium.bin", "fd9727b6e1217c2f614f9b698455c4ffd82463b4", 1536ll << 20,
         {6.08, 6.72}, {225.8, 120.9}},
        {WhisperVariant::largeV3Turbo, "large-v3-turbo", "ggml-large-v3-turbo.bin", "4af2b29d7ec73d781377bfd1758ca957a807e941",
         1549ll << 20, {10.13, 10.74}, {413.8, 215.0}},
    };
    return all;
}

const WhisperVariantInfo& whisperVariantInfo(WhisperVariant variant) { return whisperVariants().at(std::size_t(variant)); }

std::optional<WhisperVariant> whisperVariantNamed(const QString& name) {
    for (const auto& info : whisperVariants())
        if (name == QLatin1String(info.name)) return info.variant;
    return std::nullopt;
}

WhisperCost whisperCostOn(WhisperVariant variant, int processors) {
    const auto& info = whisperVariantInfo(variant);
    processors = std::max(1, processors);
    // The engine's threads for this many processors (WhisperCppEngine::threadsFor): one below 4
    // processors, two from 4 on and more from 12 (taken as two: more threads spin longer at their
    // barriers on a busy machine and bring lines no sooner).
    const int column = processors < 4 ? 0 : 1;
    // Both channels' speech, decoded one job at a time.
    return {2.0 * info.work[column] / double(processors), info.worstLine[column]};
}

std::optional<WhisperVariant> recommendedWhisperVariant(int processors) {
    std::optional<WhisperVariant> best;
    for (const auto& info : whisperVariants())
        if (whisperCostOn(info.variant, processors).keepsUp()) best = info.variant;
    return best;
}

int allowedProcessors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    int processors = 0;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = CPU_COUNT(&allowed);
    return processors > 0 ? processors : std::max(1, int(std::thread::hardware_concurrency()));
}

WhisperModelManifest WhisperModelManifest::of(WhisperVariant variant, const WhisperModelPin& pin) {
    const auto& info = whisperVariantInfo(variant);
    WhisperModelManifest manifest;
    manifest.repository = QStringLiteral("ggerganov/whisper.cpp");
    manifest.variant = QLatin1String(info.name);
    // The digest whisper.cpp publishes for these files (its models README) is SHA-1; a SHA-256 pin
    // takes its place.
    PinnedFile file{QLatin1String(info.file), pin.bytes, pin.sha256.toLower(),
                    pin.sha256.isEmpty() ? QByteArray(info.sha1) : QByteArray()};
    manifest.files = {file};
    manifest.engineFile = QLatin1String(info.file);
    manifest.totalBytes = pin.bytes.value_or(0);
    return manifest;
}

bool hasPinnedFiles(const QString& folder, const WhisperModelManifest& manifest) {
    const QDir dir(folder);
    for (const auto& file : manifest.files) {
        const QFileInfo info(dir.filePath(file.path));
        if (!info.isFile()) return false;
        if (file.size && info.size() != *file.size) return false;
    }
    return !manifest.files.empty();
}

std::optional<FileCheck> verifyPinnedFiles(const QString& folder, const WhisperModelManifest& manifest) {
    const QDir dir(folder);
    for (const auto& pinned : manifest.files) {
        QFile file(dir.filePath(pinned.path));
        if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly)) return FileCheck{pinned.path, FileProblem::missing};
        if (pinned.size && file.size() != *pinned.size) return FileCheck{pinned.path, FileProblem::wrongSize};
        const bool useSha256 = !pinned.sha256.isEmpty();
        if (!useSha256 && pinned.sha1.isEmpty()) return FileCheck{pinned.path, FileProblem::wrongDigest};
        QCryptographicHash hash(useSha256 ? QCryptographicHash::Sha256 : QCryptographicHash::Sha1);
        if (!hash.addData(&file)) return FileCheck{pinned.path, FileProblem::missing};
        if (hash.result().toHex() != (useSha256 ? pinned.sha256 : pinned.sha1).toLower()) {
            return FileCheck{pinned.path, FileProblem::wrongDigest};
        }
    }
    return std::nullopt;
}

bool isInside(const QString& path, const QString& folder) {
    const QString resolvedFolder = QFileInfo(folder).canonicalFilePath();
    const QString resolvedPath = QFileInfo(path).canonicalFilePath();
    if (resolvedFolder.isEmpty() || resolvedPath.isEmpty()) return false;
    return resolvedPath.startsWith(resolvedFolder + QLatin1Char('/'));
}

}  // namespace velto::transcription::ondevice
