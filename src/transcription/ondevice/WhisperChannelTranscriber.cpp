#include "transcription/ondevice/WhisperChannelTranscriber.h"

#include "transcription/LanguageScript.h"
#include "transcription/ondevice/WhisperResultText.h"

#include <algorithm>
#include <cmath>

VELTO_LOGGING_CATEGORY(lcWhisper, "velto.whisper")

namespace velto::transcription::ondevice {

using store::model::AudioChannel;

namespace {

constexpr double sampleRate = 16000.0;

double secondsOf(std::size_t samples) { return double(samples) / sampleRate; }

}  // namespace

QString WhisperChannelTranscriber::channelName(AudioChannel channel) {
    switch (channel) {
    case AudioChannel::microphone: return QStringLiteral("microphone");
    case AudioChannel::system: return QStringLiteral("system");
    case AudioChannel::room: return QStringLiteral("room");
    }
    return QStringLiteral("microphone");
}

std::shared_ptr<WhisperChannelTranscriber> WhisperChannelTranscriber::create(
    AudioChannel channel, std::shared_ptr<WhisperEngine> whisper, std::shared_ptr<WhisperPipeline> pipeline,
    std::optional<QString> forcedLanguage, MeetingLanguage meetingLanguage, double startOffset,
    ChunkRecorder recordChunk) {
    return std::shared_ptr<WhisperChannelTranscriber>(
        new WhisperChannelTranscriber(channel, std::move(whisper), std::move(pipeline), std::move(forcedLanguage),
                                      meetingLanguage, startOffset, std::move(recordChunk)));
}

WhisperChannelTranscriber::WhisperChannelTranscriber(AudioChannel channel, std::shared_ptr<WhisperEngine> whisper,
                                                     std::shared_ptr<WhisperPipeline> pipeline,
                                                     std::optional<QString> forcedLanguage,
                                                     MeetingLanguage meetingLanguage, double startOffset,
                                                     ChunkRecorder recordChunk)
    : channel_(channel), whisper_(std::move(whisper)), pipeline_(std::move(pipeline)),
      lock_(std::move(forcedLanguage)), fallback_(meetingLanguage.rawValue()), recordChunk_(std::move(recordChunk)),
      stream_(TranscriptUpdateStream::make()) {
    const int64_t start = startOffset > 0 ? int64_t(std::llround(startOffset * sampleRate)) : 0;
    samplesSeen_ = start;
    lastPreviewAt_ = start;
    outcomeCounts_.channel = channel;
}

WhisperChannelTranscriber::~WhisperChannelTranscriber() = default;

QCoro::Task<void> WhisperChannelTranscriber::prepare() { co_return; }

// --- audio in -------------------------------------------------------------------------------

std::optional<std::vector<float>> WhisperChannelTranscriber::convert(const audio::PcmBuffer& buffer) {
    if (buffer.format() == audio::PcmFormat::speech()) {
        const auto plane = buffer.channel(0);
        return std::vector<float>(plane.begin(), plane.end());
    }
    try {
        // One converter per source format; a changed format starts a fresh one.
        if (!converter_ || (converter_->inputFormat().isValid() && converter_->inputFormat() != buffer.format())) {
            converter_.emplace(audio::PcmConverter::toSpeech());
        }
        const audio::PcmBuffer converted = converter_->convert(buffer);
        if (converted.channelCount() < 1) return std::vector<float>{};
        const auto plane = converted.channel(0);
        return std::vector<float>(plane.begin(), plane.end());
    } catch (const audio::ConversionError&) {
        converter_.reset();
        return std::nullopt;  // dropped without a message; the gate never sees it
    }
}

void WhisperChannelTranscriber::append(const audio::PcmBuffer& buffer) {
    auto samples = convert(buffer);
    if (!samples) return;
    appendSpeechSamples(std::move(*samples));
}

void WhisperChannelTranscriber::appendSpeechSamples(std::vector<float> samples) {
    queue_.async([this, samples = std::move(samples)]() mutable { gateAndChunk(std::move(samples)); });
}

void WhisperChannelTranscriber::drainChunker() { queue_.drain(); }

void WhisperChannelTranscriber::gateAndChunk(std::vector<float> samples) {
    const std::size_t n = samples.size();
    bool voiced = false;
    if (n > 0) {
        float sum = 0;
        for (float s : samples) sum += s * s;
        voiced = std::sqrt(sum / float(n)) >= voiceThreshold;
    }
    if (voiced && channel_ == AudioChannel::system) {
        pipeline_->farEnd.add(double(samplesSeen_) / sampleRate, double(samplesSeen_ + int64_t(n)) / sampleRate);
    }
    if (pending_.empty()) {
        if (!voiced) {
            samplesSeen_ += int64_t(n);
            recent_.insert(recent_.end(), samples.begin(), samples.end());
            if (recent_.size() > std::size_t(preRollSamples)) {
                recent_.erase(recent_.begin(), recent_.end() - preRollSamples);
            }
            return;
        }
        pending_ = std::move(recent_);
        recent_.clear();
        pendingStart_ = double(samplesSeen_ - int64_t(pending_.size())) / sampleRate;
    }
    pending_.insert(pending_.end(), samples.begin(), samples.end());
    samplesSeen_ += int64_t(n);
    if (voiced) {
        speechSamples_ += int64_t(n);
        silenceSamples_ = 0;
    } else {
        silenceSamples_ += int64_t(n);
    }
    if (double(silenceSamples_) / sampleRate >= pauseSeconds) {
        emitChunk(pending_.size());
        return;
    }
    if (secondsOf(pending_.size()) >= longChunkSeconds) {
        // The quietest 20 ms of the last 2 s.
        const auto end = std::ptrdiff_t(pending_.size());
        const std::ptrdiff_t from = end < 32000 ? 0 : end - 32000;
        std::ptrdiff_t cut = end;
        float best = std::numeric_limits<float>::max();
        for (std::ptrdiff_t start = from; start + 320 <= end; start += 320) {
            float energy = 0;
            for (std::ptrdiff_t i = start; i < start + 320; ++i) energy += pending_[i] * pending_[i];
            if (energy < best) {
                best = energy;
                cut = start + 160;
            }
        }
        emitChunk(std::size_t(cut));
        return;
    }
    // Not while the speaker pauses: a pause may be the end of the chunk, whose own decode would
    // then have to stop the preview first. A preview due in a pause comes with the next voiced buffer.
    if (voiced && double(samplesSeen_ - lastPreviewAt_) / sampleRate >= previewGap() &&
        double(speechSamples_) / sampleRate >= previewSpeechSeconds) {
        schedulePreview();
    }
}

void WhisperChannelTranscriber::emitChunk(std::size_t cut) {
    const std::size_t take = std::min(cut, pending_.size());
    ChunkJob job;
    job.samples.assign(pending_.begin(), pending_.begin() + std::ptrdiff_t(take));
    job.start = pendingStart_;
    const int64_t speech = speechSamples_;
    previewsOfChunk_ = 0;  // what stays open is a new chunk
    if (take < pending_.size()) {
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(take));
        pendingStart_ += double(cut) / sampleRate;
        speechSamples_ = std::max<int64_t>(0, int64_t(pending_.size()) - silenceSamples_);
    } else {
        pending_.clear();
        speechSamples_ = 0;
        silenceSamples_ = 0;
    }
    if (double(speech) / sampleRate < minimumSpeechSeconds) return;
    job.speechSeconds = double(speech) / sampleRate;
    job.enqueuedAt = std::chrono::steady_clock::now();
    auto self = weak_from_this().lock();
    if (!self) return;
    const double audioSeconds = double(job.samples.size()) / sampleRate;
    std::unique_lock held(pipeline_->lock);
    pipeline_->enqueue(
        held, [self, job = std::move(job)]() mutable { self->transcribeChunk(std::move(job)); }, audioSeconds);
}

double WhisperChannelTranscriber::previewGap() const {
    if (previewsOfChunk_ == 0) return previewEverySeconds;
    const double took = lastPreviewSeconds_.load();
    const double final = finalCost_.load();
    const double perSecond = final > 0 ? previewShareOfFinal * final : previewCost_.load();
    if (took <= 0 || perSecond <= 0) return previewEverySeconds;
    return std::max(previewEverySeconds, took / perSecond);
}

void WhisperChannelTranscriber::schedulePreview() {
    lastPreviewAt_ = samplesSeen_;
    // A preview that would still be decoding when the chunk reaches its longest and is cut would
    // only give way to the chunk's own decode: it is not begun.
    const double heard = secondsOf(pending_.size());
    if (heard + previewCost_.load() * heard >= longChunkSeconds) return;
    PreviewJob job{pending_, pendingStart_, double(samplesSeen_) / sampleRate};
    auto self = weak_from_this().lock();
    if (!self) return;
    std::unique_lock held(pipeline_->lock);
    if (pipeline_->inFlight(held) != 0) return;  // never queue a preview behind other work
    // A later preview of the chunk only while what is left of its allowance covers one as long
    // as the last (counted once a final was decoded).
    if (previewsOfChunk_ > 0 && finalCost_.load() > 0 && previewAllowance_.load() < lastPreviewSeconds_.load()) return;
    ++previewsOfChunk_;
    pipeline_->enqueuePreview(held, [self, job = std::move(job)](const std::atomic<bool>& superseded) {
        self->runPreview(job, superseded);
    });
}

// --- finishing and languages ------------------------------------------------------------------

QCoro::Task<void> WhisperChannelTranscriber::finish() {
    auto self = shared_from_this();
    auto flush = queue_.run([this] { emitChunk(pending_.size()); });
    co_await flush;
    std::shared_future<void> tail;
    {
        std::unique_lock held(pipeline_->lock);
        tail = pipeline_->tail(held);
    }
    if (tail.valid()) {
        auto wait = queue_.run([tail] { tail.wait(); });
        co_await wait;
    }
    stream_->finish();
}

void WhisperChannelTranscriber::forceLanguage(std::optional<QString> code) {
    auto self = shared_from_this();
    std::unique_lock held(pipeline_->lock);
    pipeline_->enqueue(held, [self, code = std::move(code)] { self->applyForcedLanguage(code); });
}

void WhisperChannelTranscriber::applyForcedLanguage(const std::optional<QString>& code) {
    lock_.force(code);
    const QString what = code ? QStringLiteral("forced to ") + *code : QStringLiteral("back to detection");
    qCInfo(lcWhisper, "%s: language %s", qUtf8Printable(channelName(channel_)), qUtf8Printable(what));
}

WhisperOutcomeCounts WhisperChannelTranscriber::outcomeCounts() const {
    std::lock_guard guard(outcomeLock_);
    return outcomeCounts_;
}

void WhisperChannelTranscriber::count(const std::function<void(WhisperOutcomeCounts&)>& change) {
    std::lock_guard guard(outcomeLock_);
    change(outcomeCounts_);
}

// --- decoding ---------------------------------------------------------------------------------

std::optional<WhisperResults> WhisperChannelTranscriber::decodeChunk(std::span<const float> samples,
                                                                      const std::optional<QString>& language,
                                                                      const QString& label) {
    try {
        return whisper_->transcribe(samples, DecodingOptions::forLanguage(language));
    } catch (const std::exception& error) {
        logDecodeFailure(label, samples.size(), error);
        return std::nullopt;
    }
}

void WhisperChannelTranscriber::logDecodeFailure(const QString& label, std::size_t samples, const std::exception& error) const {
    qCCritical(lcWhisper, "%s: %s of %.*f s failed: %s", qUtf8Printable(channelName(channel_)), qUtf8Printable(label), 1,
               secondsOf(samples), error.what());
}

void WhisperChannelTranscriber::runPreview(const PreviewJob& job, const std::atomic<bool>& superseded) {
    const std::optional<QString> language = lock_.locked;
    std::optional<WhisperResults> results;
    const auto began = std::chrono::steady_clock::now();
    // Whatever its end, the time it took comes out of the chunk's allowance.
    auto took = [&began, this] {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        previewAllowance_.fetch_sub(seconds);
        return seconds;
    };
    try {
        results = whisper_->transcribePreview(job.samples, DecodingOptions::forLanguage(language), superseded);
        const double seconds = took();
        if (!job.samples.empty()) {
            previewCost_.store(seconds / secondsOf(job.samples.size()));
            lastPreviewSeconds_.store(seconds);
        }
    } catch (const WhisperDecodeSuperseded&) {
        took();
        // Later work came (most often this chunk's own lines): the preview gives way.
        qCDebug(lcWhisper, "%s: preview of %.*f s given up for later work", qUtf8Printable(channelName(channel_)), 1,
                secondsOf(job.samples.size()));
        return;
    } catch (const std::exception& error) {
        took();
        logDecodeFailure(QStringLiteral("preview"), job.samples.size(), error);
        return;
    }
    QStringList texts;
    for (const auto& line : cleanSegments(*results, 0, secondsOf(job.samples.size()))) texts << line.text;
    const QString joined = texts.join(QLatin1Char(' '));
    if (joined.isEmpty()) return;
    std::optional<QString> label = language;
    if (!label && !results->empty()) label = results->front().language;
    stream_->yield(TranscriptUpdate(channel_, joined, job.start, job.end, false, label));
}

void WhisperChannelTranscriber::transcribeChunk(ChunkJob job) {
    const auto jobStart = std::chrono::steady_clock::now();
    const QString name = channelName(channel_);
    const double speech = job.speechSeconds;
    const std::size_t enqueuedCount = job.samples.size();
    std::vector<float> samples = std::move(job.samples);
    std::optional<QString> language = lock_.forced;
    double offset = job.start;
    struct Half {
        WhisperResults results;
        double offset;
        double duration;
    };
    std::vector<Half> halves;

    // 1–2. First decode; whether the far end spoke over a microphone chunk. Its time sets the
    // next chunk's preview allowance and spacing.
    const auto decodeStart = std::chrono::steady_clock::now();
    WhisperResults results = decodeChunk(samples, language, QStringLiteral("chunk")).value_or(WhisperResults{});
    if (!samples.empty()) {
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - decodeStart).count();
        // Previews before the first final had no allowance to overrun.
        const double overrun = finalCost_.load() > 0 ? std::min(0.0, previewAllowance_.load()) : 0.0;
        finalCost_.store(took / secondsOf(samples.size()));
        previewAllowance_.store(previewShareOfFinal * took + overrun);
    }
    if (speech >= 1 && heardNoWords(results)) count([](auto& c) { ++c.gaveUp; });
    bool farEndSpoke = false;
    if (channel_ == AudioChannel::microphone) {
        farEndSpoke = pipeline_->farEnd.speechSeconds(offset, offset + secondsOf(samples.size())) >= speech / 2;
    }
    const bool ladder = speech >= 1 && !farEndSpoke;

    // 3. Retry without the first 0.2 s.
    if (ladder && heardNoWords(results) && samples.size() > 6400) {
        language = lock_.forced ? lock_.forced : lock_.locked;
        qCInfo(lcWhisper, "%s: whisper gave up on a %.*f s chunk at %.*f s (%s); trying again%s", qUtf8Printable(name), 1,
               secondsOf(samples.size()), 1, job.start, qUtf8Printable(noWordsSummary(results)),
               qUtf8Printable(language ? QStringLiteral(" in ") + *language : QString()));
        const std::size_t drop = std::min<std::size_t>(samples.size(), 3200);
        samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(drop));
        offset += 0.2;
        results = decodeChunk(samples, language, QStringLiteral("retry")).value_or(WhisperResults{});
        if (!heardNoWords(results)) count([](auto& c) { ++c.recoveredOnRetry; });
    }

    // 4. Another language: the meeting's, or English.
    if (ladder && heardNoWords(results) && !lock_.forced) {
        const std::optional<QString> current = language ? language : lock_.locked;
        std::optional<QString> other;
        if (!current || fallback_ != *current) {
            other = fallback_;
        } else if (*current != QLatin1String("en")) {
            other = QStringLiteral("en");
        }
        if (other) {
            qCInfo(lcWhisper, "%s: still nothing at %.*f s; trying %s", qUtf8Printable(name), 1, job.start, qUtf8Printable(*other));
            auto answer = decodeChunk(samples, other, QStringLiteral("retry in ") + *other);
            if (answer && !heardNoWords(*answer)) {
                results = std::move(*answer);
                count([](auto& c) { ++c.recoveredInOtherLanguage; });
                const auto script = LanguageScript::detect(joinedText(results));
                if (lock_.locked && script && *script == LanguageScript::forLanguage(*lock_.locked)) {
                    language = lock_.locked;
                } else {
                    language = other;
                }
                qCInfo(lcWhisper, "%s: recovered in %s, written as %s", qUtf8Printable(name), qUtf8Printable(*other), qUtf8Printable(*language));
            }
        }
    }

    // 5. Split at the quietest point between a third and two thirds.
    if (ladder && heardNoWords(results) && samples.size() >= 96000) {
        const QString splitLanguage = language ? *language : (lock_.locked ? *lock_.locked : fallback_);
        const auto n = std::ptrdiff_t(samples.size());
        const std::ptrdiff_t cut = quietestCut(samples, n / 3, 2 * n / 3);
        const std::span<const float> all(samples);
        auto first = decodeChunk(all.subspan(0, std::size_t(cut)), splitLanguage, QStringLiteral("half"));
        auto second = decodeChunk(all.subspan(std::size_t(cut)), splitLanguage, QStringLiteral("half"));
        std::vector<Half> pair{{first.value_or(WhisperResults{}), offset, double(cut) / sampleRate},
                               {second.value_or(WhisperResults{}), offset + double(cut) / sampleRate,
                                double(n - cut) / sampleRate}};
        long back = 0;
        for (const auto& half : pair) back += heardNoWords(half.results) ? 0 : 1;
        if (back > 0) {
            results = pair[0].results;
            results.insert(results.end(), pair[1].results.begin(), pair[1].results.end());
            language = splitLanguage;
            halves = std::move(pair);
            count([](auto& c) { ++c.recoveredBySplit; });
        }
        qCInfo(lcWhisper, "%s: split the %.*f s chunk at %.*f s; %ld of 2 halves came back", qUtf8Printable(name), 1,
               double(n) / sampleRate, 1, job.start, back);
    }

    // 6. Lost.
    if (speech >= 1 && heardNoWords(results)) {
        QString suffix;
        if (farEndSpoke) {
            count([speech](auto& c) {
                ++c.lostWhileFarEndSpokeChunks;
                c.lostWhileFarEndSpokeSeconds += speech;
            });
            suffix = QStringLiteral(" while the far end spoke");
        } else {
            count([speech](auto& c) {
                ++c.lostChunks;
                c.lostSpeechSeconds += speech;
            });
        }
        qCInfo(lcWhisper, "%s: lost %.*f s of speech at %.*f s%s (%s)", qUtf8Printable(name), 1, speech, 1, job.start,
               qUtf8Printable(suffix), qUtf8Printable(noWordsSummary(results)));
    }

    // The chunk's language.
    std::optional<QString> chosen;
    if (language) {
        chosen = language;
    } else if (!results.empty() && results.front().language) {
        const QString detected = *results.front().language;
        bool hasSegments = false;
        for (const auto& r : results) hasSegments = hasSegments || !r.segments.empty();
        const auto script = LanguageScript::detect(joinedText(results));
        if (hasSegments && script && *script != LanguageScript::forLanguage(detected)) {
            qCInfo(lcWhisper, "%s: heard as %s but written in another script; not counted", qUtf8Printable(name), qUtf8Printable(detected));
            if (lock_.locked && *script == LanguageScript::forLanguage(*lock_.locked)) chosen = lock_.locked;
        } else if (hasSegments) {
            const std::optional<QString> before = lock_.locked;
            const auto verdict = lock_.observe(detected, speech);
            if (const auto* redecode = std::get_if<LanguageLock::Redecode>(&verdict)) {
                qCInfo(lcWhisper, "%s: %.*f s heard as %s, decoding again in %s", qUtf8Printable(name), 1, speech,
                       qUtf8Printable(detected), qUtf8Printable(redecode->language));
                if (auto again = decodeChunk(samples, redecode->language, QStringLiteral("redecode"))) {
                    results = std::move(*again);
                }
                count([](auto& c) { ++c.redecoded; });
                chosen = redecode->language;
            } else {
                chosen = std::get<LanguageLock::Keep>(verdict).language;
            }
            if (lock_.locked && lock_.locked != before) {
                const QString how = before ? QStringLiteral("moved from ") + *before + QStringLiteral(" to")
                                           : QStringLiteral("settled on");
                qCInfo(lcWhisper, "%s: language %s %s at %.*f s", qUtf8Printable(name), qUtf8Printable(how), qUtf8Printable(*lock_.locked), 1,
                       job.start);
            }
        }
    }

    // The lines.
    std::vector<WhisperSegments::Segment> lines;
    if (!halves.empty()) {
        for (const auto& half : halves) {
            auto part = cleanSegments(half.results, half.offset, half.duration);
            lines.insert(lines.end(), part.begin(), part.end());
        }
    } else {
        lines = cleanSegments(results, offset, secondsOf(samples.size()));
    }
    if (lines.empty()) {
        stream_->yield(TranscriptUpdate(channel_, QString(), job.start, job.start, true));
    } else {
        std::vector<QString> candidates;
        for (const auto& c : {chosen, lock_.locked, std::optional<QString>(fallback_),
                              std::optional<QString>(QStringLiteral("en"))}) {
            if (c) candidates.push_back(*c);
        }
        for (const auto& line : lines) {
            std::optional<QString> lineLanguage = chosen;
            if (const auto script = LanguageScript::detect(line.text)) {
                for (const auto& candidate : candidates) {
                    if (LanguageScript::forLanguage(candidate) == *script) {
                        lineLanguage = candidate;
                        break;
                    }
                }
            }
            stream_->yield(TranscriptUpdate(channel_, line.text, line.start, line.end, true, lineLanguage));
        }
    }

    if (recordChunk_) {
        const auto now = std::chrono::steady_clock::now();
        recordChunk_(secondsOf(enqueuedCount), std::chrono::duration<double>(now - jobStart).count(),
                     std::chrono::duration<double>(jobStart - job.enqueuedAt).count());
    }
}

}  // namespace velto::transcription::ondevice
