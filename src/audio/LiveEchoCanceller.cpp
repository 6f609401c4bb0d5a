#include "audio/LiveEchoCanceller.h"

#include "audio/AacFile.h"
#include "core/Logging.h"
#include "core/Paths.h"
#include "core/Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>

VELTO_LOGGING_CATEGORY(lcEcho, "velto.echo")

namespace velto::audio {

// --- MeetingAudioPairBuffer -----------------------------------------------------------------

std::optional<MeetingAudioPairBuffer::Pair> MeetingAudioPairBuffer::addMicrophone(std::span<const float> samples) {
    microphone_.insert(microphone_.end(), samples.begin(), samples.end());
    return take(false);
}

std::optional<MeetingAudioPairBuffer::Pair> MeetingAudioPairBuffer::addCall(std::span<const float> samples) {
    if (!hasCall_) return std::nullopt;
    call_.insert(call_.end(), samples.begin(), samples.end());
    return take(false);
}

std::optional<MeetingAudioPairBuffer::Pair> MeetingAudioPairBuffer::dropCall() {
    hasCall_ = false;
    call_.clear();
    return take(false);
}

std::optional<MeetingAudioPairBuffer::Pair> MeetingAudioPairBuffer::flush() { return take(true); }

std::optional<MeetingAudioPairBuffer::Pair> MeetingAudioPairBuffer::take(bool flushing) {
    std::size_t n = flushing ? std::max(microphone_.size(), call_.size()) : std::min(microphone_.size(), call_.size());
    if (!hasCall_) n = microphone_.size();
    if (n == 0) return std::nullopt;
    auto side = [n](std::vector<float>& pending) {
        const std::size_t k = std::min(pending.size(), n);
        std::vector<float> part(pending.begin(), pending.begin() + long(k));
        part.resize(n, 0.0f);
        pending.erase(pending.begin(), pending.begin() + long(k));
        return part;
    };
    Pair pair;
    pair.microphone = side(microphone_);
    pair.call = side(call_);
    return pair;
}

// --- MicOutputRouter --------------------------------------------------------------------------

void MicOutputRouter::note(std::int64_t count, Destination destination) {
    if (count < 1) return;
    if (!stretches_.empty() && stretches_.back().destination == destination)
        stretches_.back().count += count;
    else
        stretches_.push_back({count, destination});
}

MicOutputRouter::Routed MicOutputRouter::route(std::span<const float> samples) {
    Routed routed;
    routed.meeting.reserve(samples.size());
    std::size_t at = 0;
    while (at < samples.size()) {
        const std::size_t left = samples.size() - at;
        Destination destination = Destination::silenced;
        std::size_t step = left;
        if (!stretches_.empty()) {
            step = std::min<std::size_t>(left, std::size_t(stretches_.front().count));
            destination = stretches_.front().destination;
            stretches_.front().count -= std::int64_t(step);
            if (stretches_.front().count == 0) stretches_.pop_front();
        }
        const auto part = samples.subspan(at, step);
        switch (destination) {
        case Destination::meeting:
            routed.meeting.insert(routed.meeting.end(), part.begin(), part.end());
            break;
        case Destination::silenced:
            routed.meeting.insert(routed.meeting.end(), step, 0.0f);
            break;
        case Destination::dictation:
            routed.meeting.insert(routed.meeting.end(), step, 0.0f);
            routed.dictation.insert(routed.dictation.end(), part.begin(), part.end());
            break;
        }
        at += step;
    }
    return routed;
}

// --- LiveEchoCanceller ------------------------------------------------------------------------

namespace {

PcmBuffer speechBuffer(std::span<const float> samples) {
    return PcmBuffer::mono(samples, EchoCanceller::sampleRate);
}

// Shortest decimal form that still shows a fractional part: 30.0, 22.5, 22.25.
QString shortestWithFraction(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::string s(text, result.ptr);
    if (s.find('.') == std::string::npos && s.find('e') == std::string::npos) s += ".0";
    return QString::fromStdString(s);
}

}  // namespace

MonoSampleWriterOpener speechFileOpener() {
    struct Writer final : MonoSampleWriter {
        explicit Writer(const QString& path) : file(path, [] {
            auto s = trackFileSettings();
            s.sampleRate = 16000;
            return s;
        }()) {}
        void write(std::span<const float> samples) override {
            try {
                file.write(samples);
            } catch (const TrackFileError&) {
                // Write errors of the debug file are ignored.
            }
        }
        AacFileWriter file;
    };
    return [](const QString& path) -> std::unique_ptr<MonoSampleWriter> {
        try {
            return std::make_unique<Writer>(path);
        } catch (const TrackFileError&) {
            return nullptr;
        }
    };
}

QString rawMicrophoneLocation(std::int64_t secondsSince1970) {
    return QDir(core::paths::appSupportDirectory())
        .filePath(QStringLiteral("Recordings/debug/%1-raw-microphone.m4a").arg(secondsSince1970));
}

LiveEchoCanceller::LiveEchoCanceller(std::optional<QString> rawLocation, PairSink transcription, BufferSink output,
                                     MonoSampleWriterOpener openRaw)
    : transcription_(std::move(transcription)), output_(std::move(output)) {
    if (!openRaw) openRaw = speechFileOpener();
    if (rawLocation && core::Preferences::shared().boolValue("debug.keepRawMicrophone").value_or(false)) {
        QDir().mkpath(QFileInfo(*rawLocation).absolutePath());
        try {
            rawFile_ = openRaw(*rawLocation);
        } catch (...) {
            rawFile_.reset();
        }
    }
}

LiveEchoCanceller::~LiveEchoCanceller() { queue_.drain(); }

void LiveEchoCanceller::acceptMicrophone(const PcmBuffer& buffer, bool silenced) {
    bool dictating = false;
    {
        std::lock_guard guard(dictationLock_);
        dictating = dictating_;
    }
    const auto destination = dictating ? MicOutputRouter::Destination::dictation
                             : silenced ? MicOutputRouter::Destination::silenced
                                        : MicOutputRouter::Destination::meeting;
    queue_.async([this, copy = buffer, destination] { processMicrophone(copy, destination); });
}

void LiveEchoCanceller::acceptCall(const PcmBuffer& buffer) {
    queue_.async([this, copy = buffer] { processCall(copy); });
}

void LiveEchoCanceller::processMicrophone(const PcmBuffer& buffer, MicOutputRouter::Destination destination) {
    if (buffer.empty()) return;
    PcmBuffer converted;
    try {
        converted = micConverter_.convert(buffer);
    } catch (const ConversionError&) {
        return;  // an unconvertible buffer leaves no trace
    }
    lastDestination_ = destination;
    auto samples = converted.channel(0);
    feedMicrophone(std::vector<float>(samples.begin(), samples.end()), destination);
}

void LiveEchoCanceller::feedMicrophone(std::vector<float> samples, MicOutputRouter::Destination destination) {
    if (samples.empty()) return;
    router_.note(std::int64_t(samples.size()), destination);
    if (!cancelling()) {
        emitCleaned(samples);
        return;
    }
    if (rawFile_) {
        if (destination == MicOutputRouter::Destination::meeting) {
            rawFile_->write(samples);
        } else {
            const std::vector<float> zeros(samples.size(), 0.0f);
            rawFile_->write(zeros);
        }
    }
    micSeen_ += std::int64_t(samples.size());
    const auto cleaned = core_.process(samples);
    emitCleaned(cleaned);
    logEchoEstimate();
}

void LiveEchoCanceller::processCall(const PcmBuffer& buffer) {
    if (bypassed_ || buffer.empty()) return;
    PcmBuffer converted;
    try {
        converted = callConverter_.convert(buffer);
    } catch (const ConversionError&) {
        return;
    }
    feedCall(converted.channel(0));
}

void LiveEchoCanceller::feedCall(std::span<const float> samples) {
    if (samples.empty()) return;
    deliver(audioPair_.addCall(samples));
    if (!inPerson_ || includesCall_) {
        core_.addReference(samples);
        const auto cleaned = core_.process({});
        emitCleaned(cleaned);
    }
}

void LiveEchoCanceller::emitCleaned(std::span<const float> samples) {
    if (samples.empty()) return;
    auto routed = router_.route(samples);
    if (dictationSink_ && !routed.dictation.empty()) dictationSink_(speechBuffer(routed.dictation));
    if (!routed.meeting.empty()) {
        if (output_) output_(speechBuffer(routed.meeting));
        deliver(audioPair_.addMicrophone(routed.meeting));
    }
}

void LiveEchoCanceller::deliver(std::optional<MeetingAudioPairBuffer::Pair> pair) {
    if (!pair) return;
    if (inPerson_ && includesCall_) pair->microphone = roomMix(pair->microphone, pair->call);
    if (inPerson_) std::fill(pair->call.begin(), pair->call.end(), 0.0f);
    if (pair->microphone.empty() || pair->call.empty()) return;
    if (transcription_) transcription_(speechBuffer(pair->microphone), speechBuffer(pair->call));
}

void LiveEchoCanceller::logEchoEstimate() {
    const std::int64_t delay = core_.delay();
    if (!lastDelay_ || *lastDelay_ != delay) {
        qCInfo(lcEcho).noquote() << QString::asprintf("echo delay %.1f ms at %.1f s", double(delay) / 16.0,
                                                      double(micSeen_) / 16000.0);
        lastDelay_ = delay;
    }
    if (micSeen_ - lastReport_ >= 80000) {
        lastReport_ = micSeen_;
        const double db = 10.0 * std::log10(std::max(core_.echoReduction(), 1e-6));
        removals_.push_back(db);
        QString estimate = QStringLiteral("none");
        if (const auto last = core_.lastEstimate())
            estimate = shortestWithFraction(double(last->lag) / 16.0) + QStringLiteral(" ms ×") +
                       QString::asprintf("%.1f", double(last->prominence));
        qCInfo(lcEcho).noquote() << QString::asprintf("echo at %.0f s: removes %.1f dB, last estimate ",
                                                      double(micSeen_) / 16000.0, db) +
                                        estimate +
                                        QString::asprintf(", passed through %lld samples",
                                                          static_cast<long long>(core_.passedThrough()));
    }
}

void LiveEchoCanceller::flushEchoCanceller() {
    queue_.sync([this] {
        emitCleaned(core_.flush());
        bypassed_ = true;
        deliver(audioPair_.dropCall());
    });
}

void LiveEchoCanceller::switchRoom(bool inPerson, bool includesCall, const std::function<void()>& then) {
    queue_.sync([&] {
        if (inPerson_ && !includesCall_) {
            if (!inPerson || includesCall) core_ = EchoCanceller::live();
        } else {
            emitCleaned(core_.flush());
        }
        if (then) then();
        inPerson_ = inPerson;
        includesCall_ = includesCall;
    });
}

void LiveEchoCanceller::setDictationSink(BufferSink sink) {
    queue_.sync([&] { dictationSink_ = std::move(sink); });
}

void LiveEchoCanceller::setDictating(bool dictating) {
    std::lock_guard guard(dictationLock_);
    dictating_ = dictating;
}

void LiveEchoCanceller::endDictation() {
    queue_.sync([this] {
        emitCleaned(core_.flush());
        dictationSink_ = nullptr;
    });
}

void LiveEchoCanceller::flush() {
    queue_.sync([this] {
        // The converters hold back a few milliseconds; hand those on before the canceller's flush.
        if (!bypassed_) {
            try {
                const auto tail = callConverter_.flush();
                if (!tail.empty()) feedCall(tail.channel(0));
            } catch (const ConversionError&) {
            }
        }
        try {
            const auto tail = micConverter_.flush();
            if (!tail.empty()) {
                auto samples = tail.channel(0);
                feedMicrophone(std::vector<float>(samples.begin(), samples.end()), lastDestination_);
            }
        } catch (const ConversionError&) {
        }
        emitCleaned(core_.flush());
        deliver(audioPair_.flush());
        rawFile_.reset();
    });
}

EchoDiagnostics LiveEchoCanceller::echoReport() {
    return queue_.sync([this] { return EchoDiagnostics(removals_, core_.passedThrough()); });
}

std::int64_t LiveEchoCanceller::delay() {
    return queue_.sync([this] { return core_.delay(); });
}

std::int64_t LiveEchoCanceller::micSeen() {
    return queue_.sync([this] { return micSeen_; });
}

}  // namespace velto::audio
