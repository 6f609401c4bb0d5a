#include "transcription/ondevice/WhisperCppEngine.h"

#include <whisper.h>

#include <QFile>
#include <QLoggingCategory>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <optional>
#include <mutex>
#include <sched.h>
#include <thread>

Q_LOGGING_CATEGORY(lcWhisperCpp, "velto.whisper.engine", QtInfoMsg)

namespace velto::transcription::ondevice {

namespace {

void routeLog(ggml_log_level level, const char* text, void*) {
    if (level == GGML_LOG_LEVEL_ERROR) {
        qCWarning(lcWhisperCpp).noquote() << QString::fromUtf8(text).trimmed();
    } else {
        qCDebug(lcWhisperCpp).noquote() << QString::fromUtf8(text).trimmed();
    }
}

void installLogRouting() {
    static std::once_flag once;
    std::call_once(once, [] { whisper_log_set(routeLog, nullptr); });
}

}  // namespace

struct WhisperCppEngine::Impl {
    whisper_context* context = nullptr;
    whisper_state* state = nullptr;
    Settings settings;
    std::mutex decodeMutex;  // one decode at a time per engine
    std::atomic<bool> abortRequested{false};
    std::atomic<std::int64_t> deadlineNs{0};
    std::atomic<const std::atomic<bool>*> superseded{nullptr};  // the running preview's flag
    std::atomic<bool> releaseWhenIdle{false};  // asked while a decode ran: free the state after it
    std::atomic<bool> holdsState{false};

    ~Impl() {
        if (state) whisper_free_state(state);
        if (context) whisper_free(context);
    }

    // The worker threads of the decode that starts now.
    int threads() const { return settings.threads > 0 ? settings.threads : threadsNow(); }

    // True when the decode in progress should stop.
    bool shouldStop() const {
        if (abortRequested.load()) return true;
        if (const auto* flag = superseded.load(); flag && flag->load()) return true;
        const auto deadline = deadlineNs.load();
        if (deadline == 0) return false;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() > deadline;
    }

    void armDeadline(double audioSeconds) {
        abortRequested = false;
        const auto limit = std::max<std::chrono::nanoseconds>(
            settings.minimumTimeLimit,
            std::chrono::nanoseconds(std::int64_t(audioSeconds * settings.timeLimitPerAudioSecond * 1e9)));
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        deadlineNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now + limit).count();
    }

    // The decoder's working memory (caches and compute buffers, tens of MB): made at the first
    // decode, so that a loaded model costs only its weights until a meeting is transcribed.
    // With decodeMutex held.
    whisper_state* workingState() {
        if (!state) state = whisper_init_state(context);
        if (!state) throw WhisperEngineError("could not allocate the decoder state");
        holdsState = true;
        return state;
    }

    // With decodeMutex held.
    void freeWorkingState() {
        if (state) whisper_free_state(state);
        state = nullptr;
        holdsState = false;
    }

    // Held with decodeMutex by every decode: frees the state on the way out when a release was
    // asked for meanwhile (after the decode's results were read from it).
    struct ReleaseAfterDecode {
        Impl& impl;
        ~ReleaseAfterDecode() {
            if (impl.releaseWhenIdle.exchange(false)) impl.freeWorkingState();
        }
    };

    static bool abortCallback(void* data) { return static_cast<Impl*>(data)->shouldStop(); }
    static bool encoderBeginCallback(whisper_context*, whisper_state*, void* data) {
        return !static_cast<Impl*>(data)->shouldStop();
    }
};

WhisperCppEngine::WhisperCppEngine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WhisperCppEngine::~WhisperCppEngine() = default;

std::shared_ptr<WhisperCppEngine> WhisperCppEngine::load(const QString& modelFile, Settings settings) {
    installLogRouting();
    if (!QFile::exists(modelFile)) {
        throw WhisperEngineError("model file not found: " + modelFile.toStdString());
    }
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    whisper_context_params params = whisper_context_default_params();
    params.use_gpu = false;
    params.flash_attn = settings.flashAttention;
    const QByteArray path = QFile::encodeName(modelFile);
    impl->context = whisper_init_from_file_with_params_no_state(path.constData(), params);
    if (!impl->context) throw WhisperEngineError("could not load the model " + modelFile.toStdString());
    return std::shared_ptr<WhisperCppEngine>(new WhisperCppEngine(std::move(impl)));
}

namespace {

int allowedProcessors() {
    int processors = 0;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) processors = CPU_COUNT(&allowed);
    if (processors <= 0) processors = int(std::thread::hardware_concurrency());
    return processors;
}

// The load average of the last minute; none when it cannot be read.
std::optional<double> lastMinuteLoad() {
    std::FILE* file = std::fopen("/proc/loadavg", "r");
    if (!file) return std::nullopt;
    double load = 0;
    const bool read = std::fscanf(file, "%lf", &load) == 1;
    std::fclose(file);
    if (!read || !std::isfinite(load) || load < 0) return std::nullopt;
    return load;
}

}  // namespace

int WhisperCppEngine::defaultThreads() { return threadsFor(allowedProcessors()); }

int WhisperCppEngine::threadsFor(int processors) {
    if (processors < 4) return 1;
    return std::clamp(processors / 4, 2, 4);
}

int WhisperCppEngine::threadsFor(int processors, double load) {
    const int free = std::max(1, int(std::floor(double(processors) - load)));
    const int busy = std::min(2, threadsFor(processors));
    return std::clamp(threadsFor(free), busy, threadsFor(processors));
}

int WhisperCppEngine::threadsNow() {
    const int processors = allowedProcessors();
    const auto load = lastMinuteLoad();
    return load ? threadsFor(processors, *load) : threadsFor(processors);
}

namespace {

// 50 encoder frames a second.
int framesOf(double seconds) { return int(std::ceil(1500.0 * seconds / 30.0)); }

}  // namespace

int WhisperCppEngine::audioContextFor(double seconds) { return std::min(framesOf(seconds) + 64, 1500); }

int WhisperCppEngine::finalAudioContextFor(double seconds) { return std::min(framesOf(seconds) + 320, 1500); }

WhisperResults WhisperCppEngine::transcribe(std::span<const float> samples, const DecodingOptions& options) {
    return decode(samples, options, impl_->settings.fitAudioContext ? Window::final : Window::full, nullptr);
}

WhisperResults WhisperCppEngine::transcribePreview(std::span<const float> samples, const DecodingOptions& options,
                                                   const std::atomic<bool>& superseded) {
    return decode(samples, options, Window::preview, &superseded);
}

WhisperResults WhisperCppEngine::decode(std::span<const float> samples, const DecodingOptions& options, Window window,
                                        const std::atomic<bool>* superseded) {
    std::lock_guard guard(impl_->decodeMutex);
    whisper_state* const state = impl_->workingState();
    const Impl::ReleaseAfterDecode release{*impl_};
    const double seconds = double(samples.size()) / 16000.0;

    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    const int threads = impl_->threads();
    params.n_threads = threads;
    params.translate = options.task == DecodingOptions::Task::translate;
    params.no_context = true;
    params.no_timestamps = options.withoutTimestamps;
    params.single_segment = false;
    params.print_special = !options.skipSpecialTokens;
    params.print_progress = false;
    params.print_realtime = false;
    params.print_timestamps = false;
    params.token_timestamps = options.wordTimestamps;
    params.max_tokens = 0;
    switch (window) {
    case Window::full: params.audio_ctx = 0; break;
    case Window::final: params.audio_ctx = finalAudioContextFor(seconds); break;
    case Window::preview: params.audio_ctx = audioContextFor(seconds); break;
    }
    const QByteArray language = options.language ? options.language->toUtf8() : QByteArray("auto");
    params.language = language.constData();
    params.detect_language = false;  // detect and then decode, not detect only
    params.suppress_blank = options.suppressBlank;
    params.suppress_nst = false;
    params.temperature = options.temperature;
    params.temperature_inc = options.temperatureFallbackCount > 0 ? options.temperatureIncrementOnFallback : 0.0f;
    // No cap on the first timestamp unless the options give one (0 turns whisper.cpp's off).
    params.max_initial_ts = options.maxInitialTimestamp.value_or(0.0f);
    params.entropy_thold = options.compressionRatioThreshold;
    params.logprob_thold = options.logProbThreshold;
    params.no_speech_thold = options.noSpeechThreshold;
    params.greedy.best_of = options.topK;
    params.abort_callback = &Impl::abortCallback;
    params.abort_callback_user_data = impl_.get();
    params.encoder_begin_callback = &Impl::encoderBeginCallback;
    params.encoder_begin_callback_user_data = impl_.get();

    impl_->armDeadline(seconds);
    impl_->superseded = superseded;
    const int status = whisper_full_with_state(impl_->context, state, params, samples.data(),
                                               int(samples.size()));
    const bool stopped = impl_->shouldStop();
    impl_->deadlineNs = 0;
    impl_->superseded = nullptr;
    if (stopped && superseded && superseded->load()) throw WhisperDecodeSuperseded();
    if (stopped) throw WhisperEngineError("the decode was stopped");
    if (status != 0) throw WhisperEngineError("whisper.cpp failed with status " + std::to_string(status));

    WhisperResult result;
    const int languageId = whisper_full_lang_id_from_state(state);
    if (options.language) {
        result.language = options.language;
    } else if (languageId >= 0) {
        result.language = QString::fromUtf8(whisper_lang_str(languageId));
    }
    const whisper_token endOfText = whisper_token_eot(impl_->context);
    const int count = whisper_full_n_segments_from_state(state);
    for (int i = 0; i < count; ++i) {
        WhisperRawSegment segment;
        // Times outside the chunk (whisper.cpp reports odd ones without timestamp tokens) are clamped to it.
        const float length = float(seconds);
        segment.start = std::clamp(float(whisper_full_get_segment_t0_from_state(state, i)) / 100.0f, 0.0f, length);
        segment.end = std::clamp(float(whisper_full_get_segment_t1_from_state(state, i)) / 100.0f, segment.start, length);
        segment.text = QString::fromUtf8(whisper_full_get_segment_text_from_state(state, i));
        segment.noSpeechProbability = whisper_full_get_segment_no_speech_prob_from_state(state, i);
        double sum = 0;
        int tokens = 0;
        const int n = whisper_full_n_tokens_from_state(state, i);
        for (int t = 0; t < n; ++t) {
            const whisper_token_data data = whisper_full_get_token_data_from_state(state, i, t);
            if (data.id >= endOfText) continue;  // special and timestamp tokens
            sum += data.plog;
            ++tokens;
        }
        segment.averageLogProbability = tokens > 0 ? float(sum / tokens) : 0.0f;
        result.text += segment.text;
        result.segments.push_back(std::move(segment));
    }
    return {std::move(result)};
}

QString WhisperCppEngine::detectLanguage(std::span<const float> samples) {
    std::lock_guard guard(impl_->decodeMutex);
    whisper_state* const state = impl_->workingState();
    const Impl::ReleaseAfterDecode release{*impl_};
    impl_->armDeadline(double(samples.size()) / 16000.0);
    const int threads = impl_->threads();
    if (whisper_pcm_to_mel_with_state(impl_->context, state, samples.data(), int(samples.size()), threads) != 0) {
        impl_->deadlineNs = 0;
        throw WhisperEngineError("could not compute the spectrogram");
    }
    const int id = whisper_lang_auto_detect_with_state(impl_->context, state, 0, threads, nullptr);
    impl_->deadlineNs = 0;
    if (id < 0) throw WhisperEngineError("language detection failed");
    return QString::fromUtf8(whisper_lang_str(id));
}

void WhisperCppEngine::abort() { impl_->abortRequested = true; }

void WhisperCppEngine::releaseWorkingState() {
    std::unique_lock guard(impl_->decodeMutex, std::try_to_lock);
    if (!guard.owns_lock()) {
        // A decode runs (or is about to start): it frees the state when it ends.
        impl_->releaseWhenIdle = true;
        return;
    }
    impl_->freeWorkingState();
}

bool WhisperCppEngine::holdsWorkingState() const { return impl_->holdsState; }

}  // namespace velto::transcription::ondevice
