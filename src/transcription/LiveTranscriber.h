#pragma once
// The contract every transcription engine fulfils (the on-device Whisper and speech engines, the
// cloud engine, the time-shifting wrapper). Call order for one engine: construct, prepare(),
// updates() (the reader starts), then append() for every buffer (first the audio its slot held),
// forceLanguage() at any time after that, finish() last. An engine is used for one run only.

#include "audio/PcmBuffer.h"
#include "transcription/TranscriptUpdateStream.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto::transcription {

class LiveTranscriber {
public:
    virtual ~LiveTranscriber() = default;

    // The channel the engine serves, fixed at construction.
    [[nodiscard]] virtual store::model::AudioChannel channel() const = 0;
    // Readies the engine before audio is appended; raises the engine's set-up failure.
    virtual QCoro::Task<void> prepare() = 0;
    // The engine's update stream; the caller asks once and reads it with one reader.
    virtual TranscriptUpdates updates() = 0;
    // Takes one captured buffer in the channel's own format; returns at once (the engine copies or
    // converts it on the calling thread and works on its own queue). Must not block, and must not
    // call back into the transcriber slot that forwards it.
    virtual void append(const audio::PcmBuffer& buffer) = 0;
    // Processes what is pending, waits for outstanding work, then ends the stream normally.
    // Never raises: failures are logged by the engine.
    virtual QCoro::Task<void> finish() = 0;
    // A code makes the engine use that language for audio not yet decoded; none returns to
    // detection. Returns at once; engines that cannot force a language ignore it.
    virtual void forceLanguage(std::optional<QString> code) = 0;
};

}  // namespace velto::transcription
