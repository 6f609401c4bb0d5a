#pragma once
// The stage between a meeting's two captures and everything that consumes the microphone.
// It converts both sides to 16 kHz mono, removes the far end's echo from the microphone, and
// hands on the cleaned microphone (`output`), equal-length microphone/call pairs for the two
// transcribers (`transcription`), and the dictated microphone while dictation runs.
//
// Capture threads call acceptMicrophone/acceptCall, which only copy and dispatch to the stage's
// queue "velto.echo-canceller". Every other operation runs on that queue; the public methods
// dispatch there synchronously themselves. The closures are called on the queue.

#include "audio/EchoCanceller.h"
#include "audio/EchoReport.h"
#include "audio/PcmBuffer.h"
#include "audio/PcmConverter.h"
#include "core/SerialQueue.h"

#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace velto::audio {

// Pairs microphone and call samples, sample for sample.
class MeetingAudioPairBuffer {
public:
    struct Pair {
        std::vector<float> microphone;
        std::vector<float> call;
    };
    std::optional<Pair> addMicrophone(std::span<const float> samples);
    std::optional<Pair> addCall(std::span<const float> samples);
    // The call side is gone: pairs follow the microphone with a zero call.
    std::optional<Pair> dropCall();
    // Takes what is left, padding the shorter side with zeros.
    std::optional<Pair> flush();

    [[nodiscard]] bool hasCall() const { return hasCall_; }
    [[nodiscard]] std::size_t pendingMicrophone() const { return microphone_.size(); }
    [[nodiscard]] std::size_t pendingCall() const { return call_.size(); }

private:
    std::optional<Pair> take(bool flushing);
    std::vector<float> microphone_;
    std::vector<float> call_;
    bool hasCall_ = true;
};

// Where each microphone sample goes on its way through the canceller.
class MicOutputRouter {
public:
    enum class Destination { meeting, silenced, dictation };
    struct Routed {
        std::vector<float> meeting;
        std::vector<float> dictation;
        friend bool operator==(const Routed&, const Routed&) = default;
    };
    void note(std::int64_t count, Destination destination);
    // Samples with no stretch left count as silenced; the meeting part is as long as the input.
    Routed route(std::span<const float> samples);

private:
    struct Stretch {
        std::int64_t count;
        Destination destination;
    };
    std::deque<Stretch> stretches_;
};

// Writes mono 16 kHz samples to a file (the raw microphone kept for debugging).
class MonoSampleWriter {
public:
    virtual ~MonoSampleWriter() = default;
    virtual void write(std::span<const float> samples) = 0;
};
// Opens a writer at a path, or gives none when the file cannot be opened.
using MonoSampleWriterOpener = std::function<std::unique_ptr<MonoSampleWriter>(const QString& path)>;
// Opens an M4A with the recording-track settings at 16 kHz (the raw microphone's form).
[[nodiscard]] MonoSampleWriterOpener speechFileOpener();
// "<app support>/Recordings/debug/<seconds since 1970>-raw-microphone.m4a"
[[nodiscard]] QString rawMicrophoneLocation(std::int64_t secondsSince1970);

class LiveEchoCanceller {
public:
    using BufferSink = std::function<void(const PcmBuffer&)>;
    using PairSink = std::function<void(const PcmBuffer& microphone, const PcmBuffer& call)>;

    // The raw microphone file is kept only when `rawLocation` is given, the preference
    // "debug.keepRawMicrophone" is true and the file opens (through `openRaw`, by default an
    // M4A writer).
    LiveEchoCanceller(std::optional<QString> rawLocation, PairSink transcription, BufferSink output,
                      MonoSampleWriterOpener openRaw = {});
    ~LiveEchoCanceller();
    LiveEchoCanceller(const LiveEchoCanceller&) = delete;
    LiveEchoCanceller& operator=(const LiveEchoCanceller&) = delete;

    // From capture threads.
    void acceptMicrophone(const PcmBuffer& buffer, bool silenced);
    void acceptCall(const PcmBuffer& buffer);

    // Pass-through for good (system audio failed to start).
    void flushEchoCanceller();
    // Applies a change of room mode; `then` runs on the queue before the mode is stored.
    void switchRoom(bool inPerson, bool includesCall, const std::function<void()>& then = {});
    void setDictationSink(BufferSink sink);
    // Set by the dictation side: after the sink is set, before endDictation is called.
    void setDictating(bool dictating);
    // Flushes the canceller so every dictated sample reaches the sink, then drops the sink.
    void endDictation();
    // End of the meeting: drains everything and closes the raw file.
    void flush();
    [[nodiscard]] EchoDiagnostics echoReport();

    // Waits until the queued buffers have been processed.
    void drain() { queue_.drain(); }
    [[nodiscard]] core::SerialQueue& queue() { return queue_; }
    // For tests and reports; run on the queue.
    [[nodiscard]] std::int64_t delay();
    [[nodiscard]] std::int64_t micSeen();

private:
    [[nodiscard]] bool cancelling() const { return !bypassed_ && (!inPerson_ || includesCall_); }
    void processMicrophone(const PcmBuffer& buffer, MicOutputRouter::Destination destination);
    void processCall(const PcmBuffer& buffer);
    void feedMicrophone(std::vector<float> samples, MicOutputRouter::Destination destination);
    void feedCall(std::span<const float> samples);
    void emitCleaned(std::span<const float> samples);
    void deliver(std::optional<MeetingAudioPairBuffer::Pair> pair);
    void logEchoEstimate();

    core::SerialQueue queue_{QStringLiteral("velto.echo-canceller")};
    EchoCanceller core_ = EchoCanceller::live();
    PcmConverter micConverter_ = PcmConverter::toSpeech();
    PcmConverter callConverter_ = PcmConverter::toSpeech();
    std::int64_t micSeen_ = 0;
    bool bypassed_ = false;
    bool inPerson_ = false;
    bool includesCall_ = false;
    MeetingAudioPairBuffer audioPair_;
    MicOutputRouter router_;
    std::mutex dictationLock_;
    bool dictating_ = false;
    BufferSink dictationSink_;
    PairSink transcription_;
    BufferSink output_;
    std::unique_ptr<MonoSampleWriter> rawFile_;
    std::int64_t lastReport_ = 0;
    std::optional<std::int64_t> lastDelay_;
    std::vector<double> removals_;
    MicOutputRouter::Destination lastDestination_ = MicOutputRouter::Destination::meeting;
};

}  // namespace velto::audio
