#include "audio/Capture.h"

#include "core/Logging.h"
#include "core/Strings.h"

#include <algorithm>
#include <cmath>

VELTO_LOGGING_CATEGORY(lcSystemAudio, "velto.system-audio")

namespace velto::audio {

using platform::audio::CapturedChunk;
using platform::audio::CaptureSource;
using platform::audio::ServerEvent;
using platform::audio::SoundServerError;

namespace {

PcmBuffer bufferOf(const CapturedChunk& chunk) {
    return PcmBuffer::fromInterleaved(chunk.interleaved, {chunk.format.sampleRate, chunk.format.channels},
                                      chunk.hostTime);
}

PcmFormat formatOf(const platform::audio::StreamFormat& f) { return {f.sampleRate, f.channels}; }

}  // namespace

// --- AudioFormatBridge --------------------------------------------------------------------------

std::optional<PcmBuffer> AudioFormatBridge::convert(const PcmBuffer& buffer) {
    if (buffer.format() == target_) return buffer;
    try {
        auto out = converter_.convert(buffer);
        return out;
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

// --- errors -------------------------------------------------------------------------------------

MicrophoneCaptureError::MicrophoneCaptureError(Kind kind)
    : std::runtime_error(kind == Kind::denied ? "mac.capture.microphone.denied" : "mac.capture.microphone.not_ready"),
      kind_(kind) {}

const char* MicrophoneCaptureError::messageKey() const {
    return kind_ == Kind::denied ? "mac.capture.microphone.denied" : "mac.capture.microphone.not_ready";
}

QString MicrophoneCaptureError::localizedDescription() const { return core::strings::text(messageKey()); }

SystemAudioCaptureError::SystemAudioCaptureError(std::string step, int status)
    : std::runtime_error("system audio: " + step + " (" + std::to_string(status) + ")"), step_(std::move(step)),
      status_(status) {}

QString SystemAudioCaptureError::localizedDescription() const {
    return core::strings::format("mac.capture.system_audio_failed",
                           {QString::fromStdString(step_), QString::number(status_)});
}

// --- input mute ---------------------------------------------------------------------------------

void SoundServerInputMute::setInputMuted(bool muted) {
    std::vector<platform::audio::CaptureStream*> streams;
    {
        std::lock_guard guard(lock_);
        muted_ = muted;
        for (auto& a : streams_) streams.push_back(a.stream);
    }
    std::string failure;
    for (auto* s : streams) {
        try {
            s->setMuted(muted);
        } catch (const SoundServerError& e) {
            failure = e.what();
        }
    }
    if (!failure.empty()) throw InputMuteError(failure);
}

void SoundServerInputMute::observe(std::function<void(bool)> onChange) {
    std::lock_guard guard(lock_);
    onChange_ = std::move(onChange);
}

bool SoundServerInputMute::muted() const {
    std::lock_guard guard(lock_);
    return muted_;
}

void SoundServerInputMute::attach(platform::audio::SoundServer& server, platform::audio::CaptureStream& stream) {
    bool muted = false;
    {
        std::lock_guard guard(lock_);
        muted = muted_;
    }
    if (muted) {
        try {
            stream.setMuted(true);
        } catch (const SoundServerError&) {
        }
    }
    std::weak_ptr<SoundServerInputMute> weak = weak_from_this();
    std::unique_ptr<platform::audio::Subscription> watch;
    try {
        watch = server.watchMute(stream.index(), [weak](bool m) {
            auto self = weak.lock();
            if (!self) return;
            std::function<void(bool)> notify;
            {
                std::lock_guard guard(self->lock_);
                if (self->muted_ == m) return;
                self->muted_ = m;
                notify = self->onChange_;
            }
            if (notify) notify(m);
        });
    } catch (const SoundServerError&) {
    }
    std::lock_guard guard(lock_);
    streams_.push_back({&stream, std::move(watch)});
}

void SoundServerInputMute::detach(platform::audio::CaptureStream& stream) {
    std::unique_ptr<platform::audio::Subscription> watch;
    {
        std::lock_guard guard(lock_);
        auto it = std::find_if(streams_.begin(), streams_.end(), [&](auto& a) { return a.stream == &stream; });
        if (it == streams_.end()) return;
        watch = std::move(it->watch);
        streams_.erase(it);
    }
}

// --- microphone -----------------------------------------------------------------------------------

MicrophoneCapture::MicrophoneCapture(std::shared_ptr<platform::audio::SoundServer> server,
                                     std::shared_ptr<SoundServerInputMute> mute)
    : server_(std::move(server)), mute_(std::move(mute)) {}

MicrophoneCapture::~MicrophoneCapture() { stop(); }

std::optional<PcmFormat> MicrophoneCapture::currentInputFormat(platform::audio::SoundServer& server) {
    const auto input = server.defaultInput();
    if (!input) return std::nullopt;
    const auto f = formatOf(input->format);
    if (!f.isValid()) return std::nullopt;
    return f;
}

void MicrophoneCapture::start(std::uint32_t bufferSize, std::optional<PcmFormat> targetFormat,
                              std::function<void()> onConfigurationChange, Deliver deliver,
                              std::function<void()> onEnded) {
    if (!server_) throw MicrophoneCaptureError(MicrophoneCaptureError::Kind::noInput);
    const auto input = currentInputFormat(*server_);
    if (!input) throw MicrophoneCaptureError(MicrophoneCaptureError::Kind::noInput);
    inputFormat_ = input;
    onConfigurationChange_ = std::move(onConfigurationChange);
    std::shared_ptr<AudioFormatBridge> bridge;
    if (targetFormat && *targetFormat != *input) bridge = std::make_shared<AudioFormatBridge>(*targetFormat);
    auto onChunk = [bridge, deliver = std::move(deliver)](const CapturedChunk& chunk) {
        auto buffer = bufferOf(chunk);
        if (!bridge) {
            deliver(buffer);
            return;
        }
        // A conversion failure drops this buffer only.
        if (auto converted = bridge->convert(buffer)) deliver(*converted);
    };
    try {
        stream_ = server_->startCapture(CaptureSource::defaultInput, bufferSize, std::move(onChunk), std::move(onEnded));
    } catch (const SoundServerError& e) {
        if (e.isAccessDenied()) throw MicrophoneCaptureError(MicrophoneCaptureError::Kind::denied);
        if (e.step() == "default source" || e.step() == "source format")
            throw MicrophoneCaptureError(MicrophoneCaptureError::Kind::noInput);
        throw;
    }
    if (mute_) mute_->attach(*server_, *stream_);
    if (onConfigurationChange_) {
        try {
            // The notification's contents do not matter: any change of the input's format counts.
            configurationWatch_ = server_->subscribe([report = onConfigurationChange_](const ServerEvent& e) {
                if (e.kind == ServerEvent::Kind::inputFormatChanged) report();
            });
        } catch (const SoundServerError&) {
            // Without the watch no reconfiguration is reported; the capture runs on.
        }
    }
}

void MicrophoneCapture::stop() {
    configurationWatch_.reset();
    if (!stream_) return;
    if (mute_) mute_->detach(*stream_);
    stream_->stop();
    stream_.reset();
}

// --- system audio ---------------------------------------------------------------------------------

bool isBluetoothHeadsetOutput(const platform::audio::DeviceInfo& output) {
    return output.bus == "bluetooth" && output.format.channels == 1 && output.format.sampleRate > 0 &&
           output.format.sampleRate <= 16000;
}

SystemAudioCapture::SystemAudioCapture(std::shared_ptr<platform::audio::SoundServer> server, Preflight preflight)
    : server_(std::move(server)), preflight_(std::move(preflight)) {}

SystemAudioCapture::~SystemAudioCapture() { stop(); }

void SystemAudioCapture::start(std::optional<PcmFormat> targetFormat, std::function<void(double)> onRateChange,
                               Deliver deliver, std::function<void()> onEnded) {
    if (preflight_ && !preflight_()) throw SystemAudioCaptureError("permission", illegalOperation);
    if (!server_) throw SystemAudioCaptureError("connect", 0);
    const auto output = server_->defaultOutput();
    if (!output) throw SystemAudioCaptureError("default output", 0);
    const PcmFormat tapFormat = formatOf(output->format);
    if (!tapFormat.isValid()) throw SystemAudioCaptureError("tap format", unsupportedOperation);
    const double startRate = tapFormat.sampleRate;

    std::shared_ptr<AudioFormatBridge> bridge;
    if (targetFormat && *targetFormat != tapFormat) bridge = std::make_shared<AudioFormatBridge>(*targetFormat);
    if (onRateChange) {
        try {
            rateWatch_ = server_->subscribe([startRate, onRateChange](const ServerEvent& e) {
                // Compared with the rate at start every time, not with the last one reported.
                if (e.kind == ServerEvent::Kind::outputRateChanged && e.rate > 0 && e.rate != startRate)
                    onRateChange(e.rate);
            });
        } catch (const SoundServerError&) {
            // A listener that cannot be added is silently missing.
        }
    }
    auto onChunk = [bridge, deliver = std::move(deliver)](const CapturedChunk& chunk) {
        auto copy = bufferOf(chunk);
        if (!bridge) {
            deliver(copy);
            return;
        }
        if (auto converted = bridge->convert(copy)) deliver(*converted);
    };
    try {
        // Buffers of about 10 ms, the size of a playback cycle.
        const auto frames = std::uint32_t(std::max(1.0, std::round(startRate / 100.0)));
        stream_ = server_->startCapture(CaptureSource::defaultOutputMonitor, frames, std::move(onChunk), std::move(onEnded));
    } catch (const SoundServerError& e) {
        rateWatch_.reset();
        throw SystemAudioCaptureError(e.step(), e.status());
    }
    format_ = targetFormat ? *targetFormat : tapFormat;
    qCInfo(lcSystemAudio).noquote() << QString::asprintf(
        "System audio started on %s: %f Hz, %u channels",
        isBluetoothHeadsetOutput(*output) ? "Bluetooth playback" : "global playback", tapFormat.sampleRate,
        unsigned(tapFormat.channels));
}

void SystemAudioCapture::stop() {
    rateWatch_.reset();
    if (stream_) {
        stream_->stop();
        stream_.reset();
    }
}

std::set<std::string> runningAudioInputApplications(platform::audio::SoundServer& server,
                                                    const std::set<std::uint32_t>& excludingIndices) {
    std::set<std::string> out;
    try {
        for (const auto& c : server.recordingClients()) {
            if (c.corked || excludingIndices.count(c.index)) continue;
            if (!c.binary.empty()) out.insert(c.binary);
        }
    } catch (...) {
    }
    return out;
}

}  // namespace velto::audio
