#pragma once
// The files of the on-device Whisper model as pinned in this build: each with its expected size
// and digest, checked before the engine ever parses them (a file that merely exists proves nothing:
// a cut-off or altered download would otherwise be loaded).

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace velto::ondevice {

struct PinnedFile {
    QString path;                    // inside the variant folder
    std::optional<qint64> size;      // bytes
    QByteArray sha256;               // lower-case hex; empty when the hub publishes another digest
    QByteArray sha1;                 // lower-case hex, used only without a SHA-256
    bool operator==(const PinnedFile&) const = default;
};

struct WhisperModelManifest {
    QString repository;  // owner/name on the hub
    QString variant;     // the folder of this variant inside the repository folder
    std::vector<PinnedFile> files;
    QString engineFile;  // the file the engine loads
    qint64 totalBytes = 0;  // shown as the download's total (progress only)

    // whisper.cpp's form of the large-v3 turbo model.
    static WhisperModelManifest largeV3Turbo();
};

// Whether every pinned file exists in the folder with its pinned size (no digests: cheap enough
// for start-up).
bool hasPinnedFiles(const QString& folder, const WhisperModelManifest& manifest);

// The first pinned file that is missing, of the wrong size or of the wrong digest; none when all
// match. Reads every byte: run it off the main thread.
enum class FileProblem { missing, wrongSize, wrongDigest };
struct FileCheck {
    QString path;
    FileProblem problem;
};
std::optional<FileCheck> verifyPinnedFiles(const QString& folder, const WhisperModelManifest& manifest);

// Whether `path` lies inside `folder` once both are resolved (symbolic links, "..").
bool isInside(const QString& path, const QString& folder);

}  // namespace velto::ondevice
