#pragma once
// The engine that transcribes one audio channel through a cloud speech provider. It converts the
// channel's audio to 16 kHz mono, opens a provider stream when the voice gate opens (sending the
// last 0.3 s heard before it), keeps the audio the provider has not confirmed yet (at most 60 s)
// and replays it into a replacement stream after a failure (at most three), and hands the channel
// over to an on-device transcriber when the cloud cannot be used. In an in-person room it streams
// the room without the gate, asks the provider to separate speakers and numbers them across
// streams.
//
// All state lives on the transcriber's own thread ("velto.cloud-transcriber"), which also runs the
// WebSockets and the keep-alive timer (every 5 s, a keep-alive text to each open stream idle for
// 10 s). Public operations post to it and return at once, in call order. The sessions actor is
// called on its own thread, and the fall-back factory on the thread that made the transcriber.

#include "core/Clock.h"
#include "transcription/CloudStreamOptions.h"
#include "transcription/LiveTranscriber.h"
#include "transcription/cloud/CloudStreamGate.h"
#include "transcription/cloud/CloudTranscriptionSessions.h"
#include "transcription/cloud/RoomSpeakerNumbering.h"

#include <QLoggingCategory>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace velto::transcription::cloud {

Q_DECLARE_LOGGING_CATEGORY(cloudTranscriptionLog)

// Timings of a cloud transcriber; tests shorten them.
struct CloudTranscriberTuning {
    core::Clock* clock = nullptr;  // idle times of streams; the system clock when absent
    std::chrono::milliseconds keepAliveInterval{5000};
    std::chrono::milliseconds closingGrace{10000};
};

class CloudChannelTranscriber final : public LiveTranscriber,
                                      public std::enable_shared_from_this<CloudChannelTranscriber> {
public:
    struct InPerson {
        std::shared_ptr<CloudTranscriptionSessions> sessions;
        std::shared_ptr<RoomSpeakerNumbering> numbering;
    };

    // A failure of a stream that the provider reported (vendor) or that its socket met.
    class StreamError : public std::runtime_error {
    public:
        enum class Kind { vendor, socket, closed };
        StreamError(Kind kind, QString text);
        [[nodiscard]] Kind kind() const { return kind_; }
        [[nodiscard]] const QString& text() const { return text_; }
        [[nodiscard]] QString localizedDescription() const;

    private:
        Kind kind_;
        QString text_;
    };

    using LiveTerms = std::function<QStringList()>;
    // Builds the on-device transcriber that takes over, fed from the given channel time on.
    using MakeFallback = std::function<QCoro::Task<std::shared_ptr<LiveTranscriber>>(store::model::AudioChannel, double start)>;
    using OnFallback = std::function<void(store::model::AudioChannel)>;

    using Tuning = CloudTranscriberTuning;

    static constexpr int sampleRate = 16000;
    static constexpr std::size_t frameSamples = 1920;        // 120 ms per audio message
    static constexpr std::size_t preRollSamples = 4800;      // 0.3 s
    static constexpr std::size_t retainedSamples = 960000;   // 60 s
    static constexpr double maxStreamDuration = 17400;       // 4 h 50 min
    static constexpr double keepAliveIdle = 10;              // seconds

    static std::shared_ptr<CloudChannelTranscriber> make(store::model::AudioChannel channel,
                                                         std::shared_ptr<CloudTranscriptionSessions> sessions,
                                                         CloudStreamOptions options, LiveTerms liveTerms,
                                                         MakeFallback makeFallback, double silenceSpan,
                                                         OnFallback onFallback, Tuning tuning = {});
    ~CloudChannelTranscriber() override;

    [[nodiscard]] store::model::AudioChannel channel() const override { return channel_; }
    QCoro::Task<void> prepare() override;
    TranscriptUpdates updates() override { return stream_; }
    void append(const audio::PcmBuffer& buffer) override;
    QCoro::Task<void> finish() override;
    void forceLanguage(std::optional<QString> code) override;

    void setInPerson(std::optional<InPerson> inPerson);
    void setSuspended(bool suspended);
    // Hands the channel to the device model without a cause (the other channel has moved).
    void moveToDevice();
    [[nodiscard]] bool movedToDevice() const;

    // Runs the keep-alive check now (the timer does this every 5 s).
    void keepAliveTick();
    // Blocks until every operation posted so far has run (tests and shutdown).
    void sync();

    // A float sample as sent: below 1, max(x, −1) × 32767 rounded half away from zero; 1 and above,
    // and NaN, 32767.
    static std::int16_t wireSample(float sample);
    // Whether 16 kHz mono samples carry voice (root mean square at least 0.006).
    static bool isVoice(const std::vector<float>& samples);

    struct State;

private:
    CloudChannelTranscriber(store::model::AudioChannel channel, std::shared_ptr<CloudTranscriptionSessions> sessions,
                            CloudStreamOptions options, LiveTerms liveTerms, MakeFallback makeFallback,
                            double silenceSpan, OnFallback onFallback, Tuning tuning);
    void post(std::function<void(State&)> job) const;

    store::model::AudioChannel channel_;
    TranscriptUpdates stream_;
    std::unique_ptr<State> state_;

    std::mutex convertMutex_;
    struct Converter;
    std::unique_ptr<Converter> converter_;

    mutable std::mutex stateLock_;
    bool movedToDevice_ = false;
    store::model::AudioChannel deviceChannel_;

    friend struct State;
};

}  // namespace velto::transcription::cloud
