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

// The pin of the model file set in the preferences ("models.whisper.sha256", lower-case hex, and
// "models.whisper.bytes"), until this build carries the real values: with a SHA-256 it replaces
// the published SHA-1, and the size is checked and shown as the download's total.
struct WhisperModelPin {
    QByteArray sha256;
    std::optional<qint64> bytes;
    static constexpr const char* sha256Key = "models.whisper.sha256";
    static constexpr const char* bytesKey = "models.whisper.bytes";
    bool operator==(const WhisperModelPin&) const = default;
};

struct WhisperModelManifest {
    QString repository;  // owner/name on the hub
    QString variant;     // the folder of this variant inside the repository folder
    std::vector<PinnedFile> files;
    QString engineFile;  // the file the engine loads
    // The download's total when known before it starts (the pinned sizes); 0 lets the hub's
    // answer for the file tell it.
    qint64 totalBytes = 0;

    // whisper.cpp's form of the large-v3 turbo model, pinned by its published SHA-1 unless `pin`
    // gives a SHA-256 and a size.
    static WhisperModelManifest largeV3Turbo(const WhisperModelPin& pin = {});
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
