#pragma once
// The live transcriber of one channel over the on-device Whisper engine.
//
// Captured buffers are converted to 16 kHz mono on the caller's thread and handed to the serial
// queue "velto.whisper-chunker", where an energy gate (RMS ≥ 0.006) opens a chunk with 0.3 s of
// pre-roll, a 0.7 s pause closes it and 12 s cut it at its quietest 20 ms. Each chunk, and now and
// then a preview of the chunk so far (asked for on a voiced buffer only, never in what may be the
// chunk's closing pause), becomes a job on the meeting's WhisperPipeline. A preview is
// decoded the engine's cheaper way (transcribePreview) and gives way as soon as any later job is
// handed in, so a chunk's lines never wait for a preview of it. After a chunk's first preview,
// its later ones together take at most three quarters of the time the channel's last final
// decode took and come further apart (previewGap), so that previews cost no more than the
// finals. A chunk job
// decodes, climbs a recovery ladder when the model gives up (retry without the first 0.2 s, the
// meeting's or English, a split at the quietest point), settles the chunk's language through the
// channel's LanguageLock and yields one final update per clean line.

#include "audio/PcmConverter.h"
#include "core/Logging.h"
#include "core/SerialQueue.h"
#include "transcription/LanguageLock.h"
#include "transcription/LiveTranscriber.h"
#include "transcription/MeetingLanguage.h"
#include "transcription/ondevice/WhisperEngine.h"
#include "transcription/ondevice/WhisperPipeline.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

VELTO_DECLARE_LOGGING_CATEGORY(lcWhisper)

namespace velto::transcription::ondevice {

// Counters of the recovery ladder for the meeting's diagnostics report (the same fields as the
// report's per-channel Whisper section).
struct WhisperOutcomeCounts {
    store::model::AudioChannel channel = store::model::AudioChannel::microphone;
    int64_t gaveUp = 0;
    int64_t recoveredOnRetry = 0;
    int64_t recoveredInOtherLanguage = 0;
    int64_t recoveredBySplit = 0;
    int64_t lostChunks = 0;
    double lostSpeechSeconds = 0;
    int64_t lostWhileFarEndSpokeChunks = 0;
    double lostWhileFarEndSpokeSeconds = 0;
    int64_t redecoded = 0;
    bool operator==(const WhisperOutcomeCounts&) const = default;
};

class WhisperChannelTranscriber final : public LiveTranscriber,
                                        public std::enable_shared_from_this<WhisperChannelTranscriber> {
public:
    // Receives each chunk's audio seconds, decode seconds and queue wait (the meeting's
    // performance measurement: MeetingPerformance::recordWhisperChunk).
    using ChunkRecorder = std::function<void(double audioSeconds, double decodeSeconds, double queueWaitSeconds)>;

    // A start offset (seconds, negative counts as 0) times the lines of a transcriber that takes
    // over in the middle of a meeting.
    static std::shared_ptr<WhisperChannelTranscriber> create(store::model::AudioChannel channel, std::shared_ptr<WhisperEngine> whisper,
                                                             std::shared_ptr<WhisperPipeline> pipeline,
                                                             std::optional<QString> forcedLanguage,
                                                             MeetingLanguage meetingLanguage, double startOffset = 0,
                                                             ChunkRecorder recordChunk = {});
    ~WhisperChannelTranscriber() override;

    [[nodiscard]] store::model::AudioChannel channel() const override { return channel_; }
    QCoro::Task<void> prepare() override;
    TranscriptUpdates updates() override { return stream_; }
    void append(const audio::PcmBuffer& buffer) override;
    QCoro::Task<void> finish() override;
    void forceLanguage(std::optional<QString> code) override;

    // The ladder's counters so far (the recorder reads them when the meeting ends).
    [[nodiscard]] WhisperOutcomeCounts outcomeCounts() const;

    // Feeds converted 16 kHz samples as if appended (tests and benchmarks).
    void appendSpeechSamples(std::vector<float> samples);
    // Waits until every buffer appended so far has passed the gate (tests).
    void drainChunker();

    // The name of a channel in log lines: "microphone", "system", "room".
    static QString channelName(store::model::AudioChannel channel);

    static constexpr float voiceThreshold = 0.006f;
    static constexpr int preRollSamples = 4800;
    static constexpr double pauseSeconds = 0.7;
    static constexpr double longChunkSeconds = 12;
    static constexpr double previewEverySeconds = 1.5;
    static constexpr double previewSpeechSeconds = 1;
    // The previews of a chunk after its first take at most this share of the time the channel's
    // last final decode took (the first always runs: it decodes less audio, with a narrower
    // window, than the chunk's own final). The rest leaves room for a preview that takes longer
    // than the one before it.
    static constexpr double previewShareOfFinal = 0.75;
    static constexpr double minimumSpeechSeconds = 0.4;

private:
    WhisperChannelTranscriber(store::model::AudioChannel channel, std::shared_ptr<WhisperEngine> whisper,
                              std::shared_ptr<WhisperPipeline> pipeline, std::optional<QString> forcedLanguage,
                              MeetingLanguage meetingLanguage, double startOffset, ChunkRecorder recordChunk);

    struct ChunkJob {
        std::vector<float> samples;
        std::chrono::steady_clock::time_point enqueuedAt;
        double start = 0;
        double speechSeconds = 0;
    };
    struct PreviewJob {
        std::vector<float> samples;
        double start = 0;
        double end = 0;
    };

    std::optional<std::vector<float>> convert(const audio::PcmBuffer& buffer);
    void gateAndChunk(std::vector<float> samples);
    void emitChunk(std::size_t cut);
    void schedulePreview();
    // The audio to hear since the last request before the next preview is due (chunker queue):
    // previewEverySeconds before a chunk's first preview; after it, as much audio as the finals
    // decode, at their share, in the time the last preview took (until a final was decoded, as
    // much as that preview heard), and never less than previewEverySeconds.
    [[nodiscard]] double previewGap() const;

    // Pipeline jobs.
    std::optional<WhisperResults> decodeChunk(std::span<const float> samples, const std::optional<QString>& language,
                                              const QString& label);
    void logDecodeFailure(const QString& label, std::size_t samples, const std::exception& error) const;
    void runPreview(const PreviewJob& job, const std::atomic<bool>& superseded);
    void transcribeChunk(ChunkJob job);
    void applyForcedLanguage(const std::optional<QString>& code);
    void count(const std::function<void(WhisperOutcomeCounts&)>& change);

    const store::model::AudioChannel channel_;
    const std::shared_ptr<WhisperEngine> whisper_;
    const std::shared_ptr<WhisperPipeline> pipeline_;
    LanguageLock lock_;  // read and changed only inside pipeline jobs
    std::optional<audio::PcmConverter> converter_;  // used on the appending thread only
    const QString fallback_;
    const ChunkRecorder recordChunk_;

    // Touched only on the chunker queue.
    std::vector<float> pending_;
    double pendingStart_ = 0;
    int64_t samplesSeen_ = 0;
    int64_t speechSamples_ = 0;
    int64_t silenceSamples_ = 0;
    int64_t lastPreviewAt_ = 0;
    int previewsOfChunk_ = 0;  // previews handed in for the open chunk
    std::vector<float> recent_;

    // Written by pipeline jobs, read on the chunker queue under the pipeline's lock with no job in
    // flight (so every job's writes are seen).
    // Decode seconds per second of audio of the last preview that finished, and its decode seconds.
    std::atomic<double> previewCost_{0};
    std::atomic<double> lastPreviewSeconds_{0};
    // Decode seconds per second of audio of the last chunk's first decode; 0 before the first.
    std::atomic<double> finalCost_{0};
    // Decode seconds the open chunk's later previews may still take: set by each chunk's first
    // decode to previewShareOfFinal of its time, less what previews took beyond the last allowance.
    std::atomic<double> previewAllowance_{0};

    const TranscriptUpdates stream_;
    mutable std::mutex outcomeLock_;
    WhisperOutcomeCounts outcomeCounts_;

    // Last: destroyed first, running what is still queued while the fields above exist.
    core::SerialQueue queue_{QStringLiteral("velto.whisper-chunker")};
};

}  // namespace velto::transcription::ondevice
