#pragma once
// The files of the on-device Whisper model as pinned in this build: each with its expected size
// and digest, checked before the engine ever parses them (a file that merely exists proves nothing:
// a cut-off or altered download would otherwise be loaded).

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

namespace velto::transcription::ondevice {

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

// The Whisper models the application can download, smallest first: whisper.cpp's multilingual
// files of them, in its hub repository.
enum class WhisperVariant { tiny, base, small, medium, largeV3Turbo };

struct WhisperVariantInfo {
    WhisperVariant variant;
    const char* name;      // the folder of the variant inside the repository folder
    const char* file;      // its one file, the one the engine loads
    const char* sha1;      // the digest whisper.cpp publishes for the file (lower-case hex)
    qint64 approximateBytes;  // the size whisper.cpp gives for it (to the MiB), for what is shown
    // Measured on a two-sided call (bench/transcription_ondevice, BM_WhisperTwoSidedCall, both
    // channels talking) with the engine's threads on 2 and on 4 processors (one and two:
    // WhisperCppEngine::threadsFor): the decode CPU seconds (finals and previews) per second of a
    // channel's speech, the median of 3, and the worst time from a sentence's end to its line, the
    // least of 3 (the run least disturbed by the rest of a busy machine).
    double work[2];
    double worstLine[2];
};
const std::vector<WhisperVariantInfo>& whisperVariants();
const WhisperVariantInfo& whisperVariantInfo(WhisperVariant variant);
std::optional<WhisperVariant> whisperVariantNamed(const QString& name);

// What live decoding of a two-sided call costs with a variant on a machine of this many
// processors: the share of the machine's processor time while both channels talk (0 to 1, and
// more when it cannot keep up) and the worst time from speech end to its line.
struct WhisperCost {
    double machineShare = 0;
    double worstLineSeconds = 0;
    [[nodiscard]] bool keepsUp() const { return machineShare <= 0.5 && worstLineSeconds <= 2.0; }
};
WhisperCost whisperCostOn(WhisperVariant variant, int processors);

// The largest variant whose two-sided live decoding keeps up on this many processors with a
// margin (WhisperCost::keepsUp); none when not even the smallest does.
std::optional<WhisperVariant> recommendedWhisperVariant(int processors);

// The processors this process may run on.
int allowedProcessors();

struct WhisperModelManifest {
    QString repository;  // owner/name on the hub
    QString variant;     // the folder of this variant inside the repository folder
    std::vector<PinnedFile> files;
    QString engineFile;  // the file the engine loads
    // The download's total when known before it starts (the pinned sizes); 0 lets the hub's
    // answer for the file tell it.
    qint64 totalBytes = 0;

    // whisper.cpp's form of a variant, pinned by its published SHA-1 unless `pin` gives a SHA-256
    // and a size.
    static WhisperModelManifest of(WhisperVariant variant, const WhisperModelPin& pin = {});
    static WhisperModelManifest largeV3Turbo(const WhisperModelPin& pin = {}) { return of(WhisperVariant::largeV3Turbo, pin); }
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

}  // namespace velto::transcription::ondevice
