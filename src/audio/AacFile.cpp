#include "audio/AacFile.h"

#include "core/Paths.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include "audio/FfmpegLibrary.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

namespace velto::audio {

namespace {

std::string averror(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    ffmpeg().av_strerror(code, text, sizeof text);
    return text;
}

[[noreturn]] void fail(const std::string& what, int code) { throw TrackFileError(what + ": " + averror(code)); }

// The encoder reports its statistics at the info level on every close; keep only errors.
void quietLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (ffmpeg().av_log_get_level() > AV_LOG_ERROR) ffmpeg().av_log_set_level(AV_LOG_ERROR);
    });
}

}  // namespace

const TrackFileSettings& trackFileSettings() {
    static const TrackFileSettings settings;
    return settings;
}

int aacEncoderDelay(int sampleRate) {
    try {
        (void)ffmpeg();
    } catch (const TrackFileError&) {
        return 0;
    }
    const AVCodec* codec = ffmpeg().avcodec_find_encoder_by_name("aac");
    if (!codec) return 0;
    AVCodecContext* ctx = ffmpeg().avcodec_alloc_context3(codec);
    ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
    ctx->sample_rate = sampleRate;
    ffmpeg().av_channel_layout_default(&ctx->ch_layout, 1);
    ctx->bit_rate = 32000;
    int delay = 0;
    if (ffmpeg().avcodec_open2(ctx, codec, nullptr) >= 0) delay = ctx->initial_padding;
    ffmpeg().avcodec_free_context(&ctx);
    return delay;
}

// --- writer ---------------------------------------------------------------------------------

struct AacFileWriter::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::vector<float> pending;
    std::int64_t nextPts = 0;
    std::int64_t unflushed = 0;  // samples encoded since the file's buffer last went to disk
    bool headerWritten = false;
    bool closed = false;

    ~Impl() {
        if (format && headerWritten && !closed) ffmpeg().av_write_trailer(format);
        if (format && !(format->oformat->flags & AVFMT_NOFILE) && format->pb) ffmpeg().avio_closep(&format->pb);
        ffmpeg().avformat_free_context(format);
        ffmpeg().avcodec_free_context(&codec);
        ffmpeg().av_frame_free(&frame);
        ffmpeg().av_packet_free(&packet);
    }

    void drain() {
        while (true) {
            const int r = ffmpeg().avcodec_receive_packet(codec, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
            if (r < 0) fail("encode", r);
            packet->stream_index = stream->index;
            ffmpeg().av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            const int w = ffmpeg().av_interleaved_write_frame(format, packet);
            if (w < 0) fail("write", w);
        }
    }

    void encode(const float* samples, int count) {
        frame->nb_samples = count;
        if (ffmpeg().av_frame_make_writable(frame) < 0) fail("frame", AVERROR(ENOMEM));
        std::copy_n(samples, count, reinterpret_cast<float*>(frame->data[0]));
        frame->pts = nextPts;
        nextPts += count;
        const int r = ffmpeg().avcodec_send_frame(codec, frame);
        if (r < 0) fail("encode", r);
        drain();
    }
};

AacFileWriter::AacFileWriter(const QString& path, TrackFileSettings settings)
    : impl_(std::make_unique<Impl>()), settings_(settings) {
    quietLibraries();
    auto& d = *impl_;
    const QByteArray file = QFile::encodeName(path);
    int r = ffmpeg().avformat_alloc_output_context2(&d.format, nullptr, nullptr, file.constData());
    if (r < 0 || !d.format) fail("output format", r < 0 ? r : AVERROR(EINVAL));
    const AVCodec* codec = ffmpeg().avcodec_find_encoder_by_name("aac");
    if (!codec) throw TrackFileError("no AAC encoder");
    d.codec = ffmpeg().avcodec_alloc_context3(codec);
    d.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    d.codec->sample_rate = settings.sampleRate;
    ffmpeg().av_channel_layout_default(&d.codec->ch_layout, settings.channels);
    d.codec->bit_rate = settings.bitRate;
    d.codec->time_base = AVRational{1, settings.sampleRate};
    if (d.format->oformat->flags & AVFMT_GLOBALHEADER) d.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    r = ffmpeg().avcodec_open2(d.codec, codec, nullptr);
    if (r < 0) fail("open encoder", r);
    d.stream = ffmpeg().avformat_new_stream(d.format, nullptr);
    if (!d.stream) throw TrackFileError("new stream");
    d.stream->time_base = AVRational{1, settings.sampleRate};
    r = ffmpeg().avcodec_parameters_from_context(d.stream->codecpar, d.codec);
    if (r < 0) fail("stream parameters", r);
    if (!(d.format->oformat->flags & AVFMT_NOFILE)) {
        core::paths::createPrivateFile(path);  // a recording is the owner's alone: avio keeps the file's mode
        r = ffmpeg().avio_open(&d.format->pb, file.constData(), AVIO_FLAG_WRITE);
        if (r < 0) fail("create file", r);
    }
    r = ffmpeg().avformat_write_header(d.format, nullptr);
    if (r < 0) fail("write header", r);
    d.headerWritten = true;
    d.frame = ffmpeg().av_frame_alloc();
    d.packet = ffmpeg().av_packet_alloc();
    d.frame->format = AV_SAMPLE_FMT_FLTP;
    d.frame->sample_rate = settings.sampleRate;
    ffmpeg().av_channel_layout_copy(&d.frame->ch_layout, &d.codec->ch_layout);
    d.frame->nb_samples = d.codec->frame_size;
    r = ffmpeg().av_frame_get_buffer(d.frame, 0);
    if (r < 0) fail("frame", r);
}

AacFileWriter::~AacFileWriter() {
    if (impl_ && !impl_->closed) {
        try {
            close();
        } catch (const TrackFileError&) {
        }
    }
}

void AacFileWriter::write(std::span<const float> samples) {
    auto& d = *impl_;
    if (d.closed) throw TrackFileError("write after close");
    samples_ += std::int64_t(samples.size());
    d.pending.insert(d.pending.end(), samples.begin(), samples.end());
    const auto frameSize = std::size_t(d.codec->frame_size);
    std::size_t offset = 0;
    while (d.pending.size() - offset >= frameSize) {
        d.encode(d.pending.data() + offset, int(frameSize));
        offset += frameSize;
    }
    d.pending.erase(d.pending.begin(), d.pending.begin() + long(offset));
    // Each quarter second goes to disk as it is written: a process that dies keeps a file readable
    // up to a moment before its end, where the file's buffer alone would hold seconds back.
    d.unflushed += std::int64_t(offset);
    if (d.unflushed >= d.codec->sample_rate / 4 && d.format->pb) {
        ffmpeg().avio_flush(d.format->pb);
        if (d.format->pb->error < 0) fail("write", d.format->pb->error);
        d.unflushed = 0;
    }
}

void AacFileWriter::close() {
    auto& d = *impl_;
    if (d.closed) return;
    d.closed = true;
    if (!d.pending.empty()) {
        // The encoder takes a short last frame.
        d.encode(d.pending.data(), int(d.pending.size()));
        d.pending.clear();
    }
    int r = ffmpeg().avcodec_send_frame(d.codec, nullptr);
    if (r < 0) fail("encode", r);
    d.drain();
    r = ffmpeg().av_write_trailer(d.format);
    if (r < 0) fail("finish file", r);
    if (!(d.format->oformat->flags & AVFMT_NOFILE)) {
        r = ffmpeg().avio_closep(&d.format->pb);
        if (r < 0) fail("close file", r);
    }
}

// --- reading --------------------------------------------------------------------------------

namespace {

struct Input {
    AVFormatContext* format = nullptr;
    ~Input() { ffmpeg().avformat_close_input(&format); }
    int open(const QString& path) {
        const QByteArray file = QFile::encodeName(path);
        int r = ffmpeg().avformat_open_input(&format, file.constData(), nullptr, nullptr);
        if (r < 0) return r;
        r = ffmpeg().avformat_find_stream_info(format, nullptr);
        if (r < 0) return r;
        return ffmpeg().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    }
};

}  // namespace

bool hasAudioStream(const QString& path) {
    Input in;
    return in.open(path) >= 0;
}

struct AudioFileReader::Impl {
    Input in;
    int index = -1;
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* swr = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int rate = 24000;
    std::vector<float> ready;  // decoded samples not handed out yet
    std::size_t readyAt = 0;
    bool inputEnded = false;   // the demuxer reached the end and the decoder was drained
    bool resamplerDrained = false;
    std::int64_t packetsRead = 0;
    std::int64_t limit = -1;   // samples of the stream's duration; -1 without one
    std::int64_t delivered = 0;

    ~Impl() {
        ffmpeg().av_frame_free(&frame);
        ffmpeg().av_packet_free(&packet);
        ffmpeg().swr_free(&swr);
        ffmpeg().avcodec_free_context(&codec);
    }

    void open(const QString& path, int sampleRate) {
        rate = sampleRate;
        index = in.open(path);
        if (index < 0) fail("read " + path.toStdString(), index);
        stream = in.format->streams[index];
        const AVCodec* decoder = ffmpeg().avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder) throw TrackFileError("no decoder");
        codec = ffmpeg().avcodec_alloc_context3(decoder);
        if (!codec) throw TrackFileError("no decoder");
        ffmpeg().avcodec_parameters_to_context(codec, stream->codecpar);
        const int r = ffmpeg().avcodec_open2(codec, decoder, nullptr);
        if (r < 0) fail("open decoder", r);
        packet = ffmpeg().av_packet_alloc();
        frame = ffmpeg().av_frame_alloc();
        // Decoding trims the priming but not the tail: the stream's duration ends the samples.
        double duration = -1;
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            duration = double(stream->duration) * av_q2d(stream->time_base);
        else if (in.format->duration > 0)
            duration = double(in.format->duration) / AV_TIME_BASE;
        if (duration >= 0) limit = std::llround(duration * rate);
    }

    void convert(AVFrame* f) {
        int r = 0;
        if (!swr) {
            if (!f) return;
            AVChannelLayout mono;
            ffmpeg().av_channel_layout_default(&mono, 1);
            r = ffmpeg().swr_alloc_set_opts2(&swr, &mono, AV_SAMPLE_FMT_FLT, rate, &f->ch_layout, AVSampleFormat(f->format),
                                    f->sample_rate, 0, nullptr);
            if (r < 0) fail("resampler", r);
            // A plain average of the channels.
            if (f->ch_layout.nb_channels > 1) {
                std::vector<double> matrix(std::size_t(f->ch_layout.nb_channels), 1.0 / f->ch_layout.nb_channels);
                ffmpeg().swr_set_matrix(swr, matrix.data(), f->ch_layout.nb_channels);
            }
            r = ffmpeg().swr_init(swr);
            if (r < 0) fail("resampler", r);
        }
        const int capacity = ffmpeg().swr_get_out_samples(swr, f ? f->nb_samples : 0) + 32;
        const std::size_t at = ready.size();
        ready.resize(at + std::size_t(std::max(capacity, 0)));
        uint8_t* dst = reinterpret_cast<uint8_t*>(ready.data() + at);
        const int got = ffmpeg().swr_convert(swr, &dst, capacity, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr,
                                    f ? f->nb_samples : 0);
        if (got < 0) fail("resample", got);
        ready.resize(at + std::size_t(got));
    }

    void receive() {
        int r = 0;
        while ((r = ffmpeg().avcodec_receive_frame(codec, frame)) >= 0) {
            convert(frame);
            ffmpeg().av_frame_unref(frame);
        }
        if (r != AVERROR(EAGAIN) && r != AVERROR_EOF) fail("decode", r);
    }

    // Decodes at least one more packet's worth of samples, or finishes the stream.
    void decodeMore() {
        if (readyAt > 0) {
            ready.erase(ready.begin(), ready.begin() + long(readyAt));
            readyAt = 0;
        }
        while (!inputEnded) {
            const std::size_t before = ready.size();
            const int r = ffmpeg().av_read_frame(in.format, packet);
            // A file cut short while it was written (a full disk, a crash) ends in part of a frame,
            // which the reader reports as an error: what came before it is the file.
            if (r < 0 && r != AVERROR_EOF && packetsRead == 0) fail("read", r);
            if (r < 0) {
                ffmpeg().avcodec_send_packet(codec, nullptr);
                receive();
                inputEnded = true;
                break;
            }
            ++packetsRead;
            if (packet->stream_index == index) {
                const int sent = ffmpeg().avcodec_send_packet(codec, packet);
                ffmpeg().av_packet_unref(packet);
                if (sent < 0 && sent != AVERROR_INVALIDDATA) fail("decode", sent);
                receive();
            } else {
                ffmpeg().av_packet_unref(packet);
            }
            if (ready.size() > before) return;
        }
        if (!resamplerDrained) {
            resamplerDrained = true;
            if (swr) convert(nullptr);
        }
    }

    [[nodiscard]] bool finished() const { return inputEnded && resamplerDrained; }
};

AudioFileReader::AudioFileReader(const QString& path, int sampleRate)
    : impl_(std::make_unique<Impl>()), sampleRate_(sampleRate) {
    impl_->open(path, sampleRate);
}

AudioFileReader::~AudioFileReader() = default;

std::size_t AudioFileReader::read(std::span<float> out) {
    Impl& d = *impl_;
    std::size_t filled = 0;
    while (filled < out.size()) {
        if (d.limit >= 0 && d.delivered >= d.limit) break;
        if (d.readyAt == d.ready.size()) {
            if (d.finished()) break;
            d.decodeMore();
            continue;
        }
        std::size_t n = std::min(out.size() - filled, d.ready.size() - d.readyAt);
        if (d.limit >= 0) n = std::min<std::size_t>(n, std::size_t(d.limit - d.delivered));
        std::copy_n(d.ready.begin() + long(d.readyAt), n, out.begin() + long(filled));
        d.readyAt += n;
        d.delivered += std::int64_t(n);
        filled += n;
    }
    return filled;
}

DecodedAudio decodeAudioFile(const QString& path, int sampleRate) {
    AudioFileReader reader(path, sampleRate);
    std::vector<float> out;
    std::vector<float> block(static_cast<std::size_t>(sampleRate));
    while (const std::size_t n = reader.read(block)) out.insert(out.end(), block.begin(), block.begin() + long(n));
    return {std::move(out), sampleRate};
}

// --- remux ----------------------------------------------------------------------------------

RemuxResult remuxAacToM4a(const QString& source, const QString& destination, std::optional<double> limitSeconds) {
    Input in;
    const int index = in.open(source);
    if (index < 0) fail("read " + source.toStdString(), index);
    AVStream* inStream = in.format->streams[index];
    const int rate = inStream->codecpar->sample_rate > 0 ? inStream->codecpar->sample_rate : 24000;
    const int priming = aacEncoderDelay(rate);
    const int frameSize = inStream->codecpar->frame_size > 0 ? inStream->codecpar->frame_size : 1024;

    // Every packet carries one frame; count them first to know where the file ends, then read the
    // file again to copy them: memory stays the same whatever the file's length.
    AVPacket* p = ffmpeg().av_packet_alloc();
    if (!p) throw TrackFileError("packet");
    struct Free {
        AVPacket*& packet;
        ~Free() { ffmpeg().av_packet_free(&packet); }
    } freeing{p};
    std::int64_t packets = 0;
    while (true) {
        const int r = ffmpeg().av_read_frame(in.format, p);
        if (r < 0) {
            // A cut-short last frame ends the file as well (see decodeMore).
            if (r != AVERROR_EOF && packets == 0) fail("read", r);
            break;
        }
        if (p->stream_index == index) ++packets;
        ffmpeg().av_packet_unref(p);
    }
    const std::int64_t total = packets * frameSize;
    std::int64_t end = total;
    if (limitSeconds) end = std::min(end, std::int64_t(std::llround(*limitSeconds * rate)) + priming);
    if (end <= priming) throw TrackFileError("too short: " + source.toStdString());

    QFile::remove(destination);
    AVFormatContext* out = nullptr;
    const QByteArray file = QFile::encodeName(destination);
    int r = ffmpeg().avformat_alloc_output_context2(&out, nullptr, nullptr, file.constData());
    if (r < 0 || !out) fail("output format", r < 0 ? r : AVERROR(EINVAL));
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> outGuard(out, [](AVFormatContext* f) {
        if (f->pb) ffmpeg().avio_closep(&f->pb);
        ffmpeg().avformat_free_context(f);
    });
    AVStream* outStream = ffmpeg().avformat_new_stream(out, nullptr);
    if (!outStream) throw TrackFileError("new stream");
    r = ffmpeg().avcodec_parameters_copy(outStream->codecpar, inStream->codecpar);
    if (r < 0) fail("stream parameters", r);
    outStream->codecpar->codec_tag = 0;
    outStream->codecpar->initial_padding = priming;
    outStream->time_base = AVRational{1, rate};
    core::paths::createPrivateFile(destination);
    r = ffmpeg().avio_open(&out->pb, file.constData(), AVIO_FLAG_WRITE);
    if (r < 0) fail("create file", r);
    r = ffmpeg().avformat_write_header(out, nullptr);
    if (r < 0) fail("write header", r);
    const AVRational samples{1, rate};
    Input again;
    if (again.open(source) != index) throw TrackFileError("read " + source.toStdString() + ": changed while read");
    std::int64_t pts = 0;
    while (pts < end) {
        r = ffmpeg().av_read_frame(again.format, p);
        if (r == AVERROR_EOF) break;
        if (r < 0) fail("read", r);
        if (p->stream_index != index) {
            ffmpeg().av_packet_unref(p);
            continue;
        }
        p->stream_index = 0;
        // Times count from the first real sample: the priming lies before zero, which the muxer
        // records as the start of the edit so that players skip it.
        p->pts = p->dts = ffmpeg().av_rescale_q(pts - priming, samples, outStream->time_base);
        p->duration = ffmpeg().av_rescale_q(std::min<std::int64_t>(frameSize, end - pts), samples, outStream->time_base);
        p->pos = -1;
        pts += frameSize;
        r = ffmpeg().av_write_frame(out, p);
        ffmpeg().av_packet_unref(p);
        if (r < 0) fail("write", r);
    }
    r = ffmpeg().av_write_trailer(out);
    if (r < 0) fail("finish file", r);
    return {end - priming};
}

}  // namespace velto::audio
