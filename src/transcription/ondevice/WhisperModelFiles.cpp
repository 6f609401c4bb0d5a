#include "transcription/ondevice/WhisperModelFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace velto::ondevice {

WhisperModelManifest WhisperModelManifest::largeV3Turbo(const WhisperModelPin& pin) {
    WhisperModelManifest manifest;
    manifest.repository = QStringLiteral("ggerganov/whisper.cpp");
    manifest.variant = QStringLiteral("large-v3-turbo");
    // The digest whisper.cpp publishes for this file (its models README) is SHA-1; a SHA-256 pin
    // takes its place.
    PinnedFile file{QStringLiteral("ggml-large-v3-turbo.bin"), pin.bytes, pin.sha256.toLower(),
                    pin.sha256.isEmpty() ? QByteArrayLiteral("4af2b29d7ec73d781377bfd1758ca957a807e941") : QByteArray()};
    manifest.files = {file};
    manifest.engineFile = QStringLiteral("ggml-large-v3-turbo.bin");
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

}  // namespace velto::ondevice
