#include "audio/RecordingMixer.h"

#include "audio/AacFile.h"
#include "audio/Dsp.h"
#include "core/Paths.h"
#include "core/Strings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <thread>

namespace velto::audio {

using store::model::AudioChannel;
using store::model::TranscriptSegment;

QString RecordingTakeFiles::mixedFileLocation() const {
    const auto upper = [](const QUuid& u) { return u.toString(QUuid::WithoutBraces).toUpper(); };
    return QDir(core::paths::appSupportDirectory()).filePath(QStringLiteral("Recordings/%1/%2-mixed.m4a").arg(upper(meetingId), upper(id)));
}

MixError::MixError(Kind kind, QString message)
    : std::runtime_error(kind == Kind::failed ? "mix failed: " + message.toStdString() : "recording unreadable"),
      kind_(kind), message_(std::move(message)) {}

QString MixError::localizedDescription() const {
    return kind_ == Kind::failed ? core::strings::format("mac.recording.mix.failed", {message_})
                                 : core::strings::text("mac.recording.mix.unreadable");
}

namespace RecordingMixer {

namespace {

constexpr int mixRate = 24000;
constexpr std::size_t readBuffer = 1024;             // samples per measured buffer of the mix
constexpr std::size_t mixBlock = readBuffer * 16;     // samples the mix is worked through at a time

// A volume that holds its value between ramps and moves linearly within each ramp. The ramps of
// a mix never overlap, so a cursor walks them as time goes on: reading the volume of every
// sample of a long take costs the same per sample however many ramps it has.
class Envelope {
public:
    explicit Envelope(float initial) : initial_(initial), current_(initial) {}
    void ramp(double start, double length, float from, float to) { ramps_.push_back({start, length, from, to}); }
    void finish() {
        std::stable_sort(ramps_.begin(), ramps_.end(), [](auto& a, auto& b) { return a.start < b.start; });
        rewind();
    }
    void rewind() {
        next_ = 0;
        current_ = initial_;
    }
    // The volume at t; t never goes back between rewinds.
    [[nodiscard]] float at(double t) {
        while (next_ < ramps_.size() && t >= ramps_[next_].start + ramps_[next_].length) current_ = ramps_[next_++].to;
        if (next_ < ramps_.size() && t >= ramps_[next_].start) {
            const Ramp& r = ramps_[next_];
            return r.from + (r.to - r.from) * float((t - r.start) / r.length);
        }
        return current_;
    }

private:
    struct Ramp {
        double start, length;
        float from, to;
    };
    float initial_;
    float current_;
    std::size_t next_ = 0;
    std::vector<Ramp> ramps_;
};

// Blocks of samples made on a thread of their own, a few ahead of the one who takes them: the
// decoding of the two tracks, the mixing and the encoding each keep a core busy, and memory stays
// a few blocks whatever the take's length. `fill` fills its block and says how many samples it
// holds, fewer only at the end; what it throws reaches next().
class ReadAhead {
public:
    using Fill = std::function<std::size_t(std::vector<float>&)>;
    explicit ReadAhead(Fill fill) : fill_(std::move(fill)), worker_([this] { run(); }) {}
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead() {
        {
            std::lock_guard guard(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        worker_.join();
    }

    // The next block; empty at the end. Throws what `fill` threw.
    std::span<const float> next() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !ready_.empty() || error_; });
        if (ready_.empty()) std::rethrow_exception(error_);
        if (!current_.empty()) spare_.push_back(std::move(current_));
        current_ = std::move(ready_.front());
        ready_.pop_front();
        lock.unlock();
        changed_.notify_all();
        return {current_.data(), current_.size()};
    }

private:
    static constexpr std::size_t depth = 4;

    void run() {
        while (true) {
            std::vector<float> block;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || ready_.size() < depth; });
                if (stopping_) return;
                if (!spare_.empty()) {
                    block = std::move(spare_.back());
                    spare_.pop_back();
                }
            }
            block.resize(mixBlock);
            try {
                block.resize(fill_(block));
            } catch (...) {
                std::lock_guard guard(mutex_);
                error_ = std::current_exception();
                changed_.notify_all();
                return;
            }
            const bool last = block.empty();
            {
                std::lock_guard guard(mutex_);
                ready_.push_back(std::move(block));
            }
            changed_.notify_all();
            if (last) return;
        }
    }

    Fill fill_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<float>> ready_;
    std::vector<std::vector<float>> spare_;
    std::vector<float> current_;
    std::exception_ptr error_;
    bool stopping_ = false;
    std::thread worker_;  // last: it starts once everything it uses is in place
};

// The composition read a block at a time: both tracks from time zero, each at its volume,
// lasting as long as the longer one. Each track is decoded ahead on a thread of its own.
class MixStream {
public:
    MixStream(const QString& microphone, const std::optional<QString>& system, Envelope* micVolume, Envelope* callVolume)
        : mic_(decoding(microphone)), micVolume_(micVolume), callVolume_(callVolume) {
        if (system) system_.emplace(decoding(*system));
        if (micVolume_) micVolume_->rewind();
        if (callVolume_) callVolume_->rewind();
    }

    // Fills `out` (mixBlock samples) with the next block of the mix; 0 at the end.
    std::size_t next(std::vector<float>& out) {
        const auto mic = nextOf(*mic_, micEnded_);
        const auto system = system_ ? nextOf(**system_, systemEnded_) : std::span<const float>{};
        const std::size_t got = mic.size();
        const std::size_t gotSystem = system.size();
        const std::size_t n = std::max(got, gotSystem);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = double(position_ + std::int64_t(i)) / mixRate;
            float s = 0;
            if (i < got) s += mic[i] * (system_ ? micVolume_->at(t) : 1.0f);
            if (system_) {
                const float call = callVolume_->at(t);
                if (i < gotSystem) s += system[i] * call;
            }
            out[i] = s;
        }
        position_ += std::int64_t(n);
        return n;
    }

    // The next block of the mix; empty at the end.
    std::span<const float> next() {
        out_.resize(mixBlock);
        return {out_.data(), next(out_)};
    }

private:
    // A track's next block; once it has ended, empty every time.
    static std::span<const float> nextOf(ReadAhead& track, bool& ended) {
        if (ended) return {};
        const auto block = track.next();
        ended = block.empty();
        return block;
    }

    static std::unique_ptr<ReadAhead> decoding(const QString& path) {
        std::shared_ptr<AudioFileReader> reader;
        try {
            reader = std::make_shared<AudioFileReader>(path, mixRate);
        } catch (const TrackFileError& e) {
            throw MixError::failed(QString::fromUtf8(e.what()));
        }
        return std::make_unique<ReadAhead>([reader](std::vector<float>& block) -> std::size_t {
            try {
                return reader->read(block);
            } catch (const TrackFileError& e) {
                throw MixError::failed(QStringLiteral("read failed: ") + QString::fromUtf8(e.what()));
            }
        });
    }

    std::unique_ptr<ReadAhead> mic_;
    std::optional<std::unique_ptr<ReadAhead>> system_;
    bool micEnded_ = false;     // the microphone has ended
    bool systemEnded_ = false;  // the call has ended
    Envelope* micVolume_;
    Envelope* callVolume_;
    std::vector<float> out_;
    std::int64_t position_ = 0;
};

// FFmpeg keeps an index of every packet of each file it reads or writes: a few large blocks that
// grow with the take. By default the allocator raises the size it maps on its own to that of the
// largest block freed, so that after the first file is closed those blocks come from the heap
// instead, where each step of their growth copies them and leaves the old copy behind: the peak
// then grows with the take's length by half again. A fixed threshold keeps large blocks mapped
// on their own, given back whole when freed and grown in place.
void keepLargeBlocksMapped() {
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 256 * 1024); });
}

QString partialLocation(const QString& destination) {
    const QFileInfo info(destination);
    const QString base = info.suffix().isEmpty() ? destination : destination.left(destination.size() - info.suffix().size() - 1);
    return base + QStringLiteral(".partial.m4a");
}

}  // namespace

std::vector<Span> speechSpans(const RecordingTakeFiles& take, std::span<const TranscriptSegment> segments) {
    std::vector<Span> spans;
    for (const auto& s : segments) {
        if (s.channel != AudioChannel::microphone && s.channel != AudioChannel::room) continue;
        if (!(s.end > take.start && s.start < take.end)) continue;
        spans.emplace_back(std::max(s.start - take.start - 0.25, 0.0), std::max(s.end - take.start + 0.25, 0.0));
    }
    std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
    std::vector<Span> merged;
    for (const auto& span : spans) {
        if (!merged.empty() && merged.back().second + 0.5 >= span.first)
            merged.back().second = std::max(merged.back().second, span.second);
        else
            merged.push_back(span);
    }
    return merged;
}

float trackLevel(const QString& location, const std::optional<std::vector<Span>>& spans) {
    std::optional<AudioFileReader> reader;
    try {
        reader.emplace(location, mixRate);
    } catch (const TrackFileError&) {
        return 0;
    }
    const std::size_t step = std::size_t(reader->sampleRate() / 10);
    std::vector<float> buffer(step);
    double total = 0;
    std::int64_t n = 0;
    std::int64_t position = 0;
    std::size_t span = 0;  // spans are sorted and apart: the first that may still hold t
    while (true) {
        std::size_t k = 0;
        try {
            k = reader->read(buffer);
        } catch (const TrackFileError&) {
            break;  // what was read so far stands
        }
        if (k == 0) break;
        const float ms = dsp::meanSquare(buffer.data(), k);
        const double t = double(position) / reader->sampleRate();
        position += std::int64_t(k);
        bool counts = false;
        if (spans) {
            while (span < spans->size() && (*spans)[span].second < t) ++span;
            for (std::size_t i = span; i < spans->size() && (*spans)[i].first <= t && !counts; ++i)
                counts = t <= (*spans)[i].second;
        } else {
            counts = ms > 1e-6f;
        }
        if (!counts) continue;
        n += std::int64_t(k);
        total += double(k) * double(ms);
    }
    return n > 0 ? float(std::sqrt(total / double(n))) : 0.0f;
}

float mixGain(double sumSquares, std::int64_t count, float peak) {
    if (count < 1) return 1;
    const double rms = std::sqrt(sumSquares / double(count));
    if (rms <= 0) return 1;
    double g = std::min(0.1 / rms, 8.0);
    if (peak > 1e-6f) g = std::min(g, 0.95 / double(peak));
    return float(std::max(g, 1.0));
}

void mix(const RecordingTakeFiles& take, std::span<const TranscriptSegment> segments, const QString& destinationIn) {
    const QString destination = destinationIn.isEmpty() ? take.mixedFileLocation() : destinationIn;
    keepLargeBlocksMapped();
    if (!hasAudioStream(take.microphoneAudioFile)) throw MixError::unreadable();
    std::optional<QString> systemFile;
    if (take.systemAudioFile && hasAudioStream(*take.systemAudioFile)) systemFile = take.systemAudioFile;

    // The volumes: the microphone only around the user's lines, the call toward the voice's level.
    Envelope micVolume(1.0f), callVolume(1.0f);
    if (systemFile) {
        const auto spans = speechSpans(take, segments);
        // The two levels read different files: side by side.
        auto callLevelOf = std::async(std::launch::async, [file = *systemFile] { return trackLevel(file, std::nullopt); });
        const float micLevel = trackLevel(take.microphoneAudioFile, spans);
        const float callLevel = callLevelOf.get();
        float v = 1;
        if (micLevel > 0 && callLevel > 0) v = std::clamp(micLevel / callLevel, 0.1f, 1.0f);
        micVolume = Envelope(0.0f);
        callVolume = Envelope(v);
        for (const auto& [s, e] : spans) {
            const double from = std::max(s - 0.25, 0.0);
            micVolume.ramp(from, 0.25, 0, 1);
            micVolume.ramp(e, 0.25, 1, 0);
            callVolume.ramp(from, 0.25, v, v * 0.5f);
            callVolume.ramp(e, 0.25, v * 0.5f, v);
        }
        micVolume.finish();
        callVolume.finish();
    }

    // Measure, reading the mix once: RMS over the non-quiet buffers, peak over all.
    double sumSq = 0;
    std::int64_t count = 0;
    float peak = 0;
    {
        MixStream mixed(take.microphoneAudioFile, systemFile, &micVolume, &callVolume);
        for (auto block = mixed.next(); !block.empty(); block = mixed.next()) {
            for (std::size_t at = 0; at < block.size(); at += readBuffer) {
                const std::size_t n = std::min(readBuffer, block.size() - at);
                const float ms = dsp::meanSquare(block.data() + at, n);
                if (ms > 1e-6f) {
                    sumSq += double(n) * double(ms);
                    count += std::int64_t(n);
                }
                peak = std::max(peak, dsp::maxMagnitude(block.data() + at, n));
            }
        }
    }
    const float gain = mixGain(sumSq, count, peak);

    // Read it again, raised by the gain, into a file beside the destination that is moved over
    // it only when complete. The samples are encoded into a plain AAC stream first, which keeps
    // no index, and copied into their MPEG-4 file once the tracks are closed: the index of the
    // file written and those of the files read are never held at once.
    const QString partial = partialLocation(destination);
    const QString encoded = partial.left(partial.size() - 4) + QStringLiteral(".aac");
    core::paths::makePrivateFolder(QFileInfo(destination).absolutePath());
    QFile::remove(partial);
    struct RemoveEncoded {
        const QString& path;
        ~RemoveEncoded() { QFile::remove(path); }
    } removing{encoded};
    std::int64_t samples = 0;
    {
        // Mixed and raised on one thread while this one encodes.
        auto mixed = std::make_shared<MixStream>(take.microphoneAudioFile, systemFile, &micVolume, &callVolume);
        ReadAhead raised([mixed, gain](std::vector<float>& block) {
            const std::size_t n = mixed->next(block);
            dsp::scale(block.data(), gain, n);
            return n;
        });
        AacFileWriter writer(encoded, trackFileSettings());
        for (auto block = raised.next(); !block.empty(); block = raised.next()) writer.write(block);
        writer.close();
        samples = writer.samplesWritten();
    }
    remuxAacToM4a(encoded, partial, double(samples) / mixRate);
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(destination).constData()) != 0)
        throw MixError::failed(QStringLiteral("couldn't move the mixed file into place"));
}

}  // namespace RecordingMixer
}  // namespace velto::audio
