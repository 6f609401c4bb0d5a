#include "platform/playback/StretchedPlayback.h"

#include <QAudioFormat>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>

namespace velto::platform::playback {

Q_LOGGING_CATEGORY(lcStretch, "velto.playback")

// The stretched samples the sink pulls, read from the file a block at a time as it asks.
class StretchedPlayback::Source final : public QIODevice {
public:
    explicit Source(audio::AudioFrameReader& reader)
        : reader_(reader), stretch_(reader.sampleRate(), reader.channels()) {
        open(QIODevice::ReadOnly);
    }

    // Starts again at `seconds` into the file at `tempo`.
    void restart(double seconds, double tempo) {
        stretch_.clear();
        stretch_.setTempo(tempo);
        tempo_ = stretch_.tempo();
        start_ = seconds;
        next_ = std::clamp<std::int64_t>(std::llround(seconds * reader_.sampleRate()), 0,
                                         std::max<std::int64_t>(reader_.length(), 0));
        handed_ = 0;
        ended_ = false;
    }
    // The file time of the frames handed out so far, less `held` frames not yet heard.
    [[nodiscard]] double heardSeconds(std::int64_t held) const {
        const double frames = double(std::max<std::int64_t>(handed_ - held, 0));
        return start_ + frames * tempo_ / reader_.sampleRate();
    }
    [[nodiscard]] bool drained() const { return ended_ && stretch_.available() == 0; }
    [[nodiscard]] const std::optional<QString>& error() const { return error_; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return drained() ? 0 : qint64(1) << 20; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const std::size_t channels = std::size_t(stretch_.channels());
        const std::size_t frames = std::size_t(maxSize) / (sizeof(float) * channels);
        float* out = reinterpret_cast<float*>(data);
        std::size_t done = 0;
        while (done < frames) {
            done += stretch_.pull({out + done * channels, (frames - done) * channels});
            if (done == frames || ended_) break;
            feed();
        }
        handed_ += std::int64_t(done);
        return qint64(done * channels * sizeof(float));
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void feed() {
        constexpr int kBlock = 4096;
        try {
            const std::vector<float> block = reader_.read(next_, kBlock);
            const std::size_t frames = block.size() / std::size_t(stretch_.channels());
            next_ += std::int64_t(frames);
            stretch_.push(block);
            if (frames < std::size_t(kBlock)) {
                ended_ = true;
                stretch_.finish();
            }
        } catch (const audio::TrackFileError& e) {
            qCWarning(lcStretch) << "reading the file failed:" << e.what();
            error_ = QString::fromUtf8(e.what());
            ended_ = true;
            stretch_.finish();
        }
    }

    audio::AudioFrameReader& reader_;
    audio::TempoStretch stretch_;
    double tempo_ = 1.0;
    double start_ = 0;
    std::int64_t next_ = 0;    // the next file frame to read
    std::int64_t handed_ = 0;  // output frames handed to the sink since the start
    bool ended_ = false;
    std::optional<QString> error_;
};

StretchedPlayback::StretchedPlayback(const QString& path, QObject* parent)
    : QObject(parent), reader_(std::make_unique<audio::AudioFrameReader>(path)) {
    duration_ = reader_->seconds();
    source_ = std::make_unique<Source>(*reader_);
    source_->restart(0, rate_);
    QAudioFormat format;
    format.setSampleRate(reader_->sampleRate());
    format.setChannelCount(reader_->channels());
    format.setSampleFormat(QAudioFormat::Float);
    sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
    // A tenth of a second in the sink: the time shown trails the sound by little.
    sink_->setBufferSize(qsizetype(reader_->sampleRate()) * reader_->channels() * qsizetype(sizeof(float)) / 10);
    connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
        if (state != QAudio::StoppedState && state != QAudio::IdleState) return;
        const QAudio::Error error = sink_->error();
        if (error == QAudio::OpenError || error == QAudio::IOError || error == QAudio::FatalError) {
            if (!error_) {
                error_ = QStringLiteral("the sound server refused the audio");
                qCWarning(lcStretch) << "the audio sink failed:" << error;
                emit failedNow();
            }
        }
    });
}

StretchedPlayback::~StretchedPlayback() {
    if (sink_) sink_->stop();
}

double StretchedPlayback::currentTime() const {
    if (!playing_) return heldAt_;
    if (source_->drained() && sink_->state() != QAudio::ActiveState) return duration_;
    const qsizetype frameBytes = qsizetype(sizeof(float)) * reader_->channels();
    const std::int64_t held = std::max<qsizetype>(sink_->bufferSize() - sink_->bytesFree(), 0) / frameBytes;
    return std::clamp(source_->heardSeconds(held), 0.0, std::max(duration_, 0.0));
}

std::optional<QString> StretchedPlayback::error() const { return error_ ? error_ : source_->error(); }

void StretchedPlayback::startSink() {
    source_->restart(heldAt_, rate_);
    sink_->start(source_.get());
}

void StretchedPlayback::stopSink() { sink_->stop(); }

void StretchedPlayback::play(double rate) {
    if (playing_) {
        setRate(rate);
        return;
    }
    rate_ = rate;
    playing_ = true;
    startSink();
}

void StretchedPlayback::pause() {
    if (!playing_) return;
    heldAt_ = currentTime();
    playing_ = false;
    stopSink();
}

void StretchedPlayback::setRate(double rate) {
    if (rate == rate_) return;
    if (!playing_) {
        rate_ = rate;
        return;
    }
    heldAt_ = currentTime();
    stopSink();
    rate_ = rate;
    startSink();
}

void StretchedPlayback::seek(double seconds) {
    heldAt_ = std::clamp(seconds, 0.0, std::max(duration_, 0.0));
    if (!playing_) return;
    stopSink();
    startSink();
}

}  // namespace velto::platform::playback
