#include "audio/AudioFrames.h"

#include <QFile>
#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

#include "audio/FfmpegLibrary.h"

namespace velto::audio {

namespace {

[[noreturn]] void frameReadFailure(const std::string& what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ffmpeg().av_strerror(code, text, sizeof text);
    throw TrackFileError(what + ": " + text);
}

// One decoded frame's samples appended to `out` as interleaved float.
void appendInterleaved(const AVFrame* f, int channels, std::vector<float>& out) {
    const int n = f->nb_samples;
    const auto format = AVSampleFormat(f->format);
    const bool planar = ffmpeg().av_sample_fmt_is_planar(format);
    const std::size_t at = out.size();
    out.resize(at + std::size_t(n) * std::size_t(channels));
    float* dst = out.data() + at;
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < channels; ++c) {
            const uint8_t* plane = f->extended_data[planar ? c : 0];
            const int k = planar ? i : i * channels + c;
            float v = 0;
            switch (format) {
            case AV_SAMPLE_FMT_FLT:
            case AV_SAMPLE_FMT_FLTP: v = reinterpret_cast<const float*>(plane)[k]; break;
            case AV_SAMPLE_FMT_DBL:
            case AV_SAMPLE_FMT_DBLP: v = float(reinterpret_cast<const double*>(plane)[k]); break;
            case AV_SAMPLE_FMT_S16:
            case AV_SAMPLE_FMT_S16P: v = float(reinterpret_cast<const int16_t*>(plane)[k]) / 32768.0f; break;
            case AV_SAMPLE_FMT_S32:
            case AV_SAMPLE_FMT_S32P: v = float(double(reinterpret_cast<const int32_t*>(plane)[k]) / 2147483648.0); break;
            case AV_SAMPLE_FMT_U8:
            case AV_SAMPLE_FMT_U8P: v = (float(plane[k]) - 128.0f) / 128.0f; break;
            default: throw TrackFileError("unsupported sample format");
            }
            dst[std::size_t(i) * std::size_t(channels) + std::size_t(c)] = v;
        }
    }
}

}  // namespace

struct AudioFrameReader::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    AVStream* stream = nullptr;
    int index = -1;
    int rate = 0;
    int channels = 0;
    std::int64_t frames = 0;
    std::int64_t startPts = 0;
    std::int64_t cursor = -1;    // the frame after the last read, when the decoder stands there
    std::vector<float> leftover;  // samples decoded from `cursor` on and not yet read

    ~Impl() {
        ffmpeg().av_frame_free(&frame);
        ffmpeg().av_packet_free(&packet);
        ffmpeg().avcodec_free_context(&codec);
        ffmpeg().avformat_close_input(&format);
    }

    void open(const QString& path) {
        const QByteArray file = QFile::encodeName(path);
        int r = ffmpeg().avformat_open_input(&format, file.constData(), nullptr, nullptr);
        if (r < 0) frameReadFailure("open " + path.toStdString(), r);
        r = ffmpeg().avformat_find_stream_info(format, nullptr);
        if (r < 0) frameReadFailure("read " + path.toStdString(), r);
        index = ffmpeg().av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (index < 0) frameReadFailure("no audio in " + path.toStdString(), index);
        stream = format->streams[index];
        const AVCodec* decoder = ffmpeg().avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder) throw TrackFileError("no decoder");
        codec = ffmpeg().avcodec_alloc_context3(decoder);
        if (!codec) throw TrackFileError("no decoder");
        ffmpeg().avcodec_parameters_to_context(codec, stream->codecpar);
        r = ffmpeg().avcodec_open2(codec, decoder, nullptr);
        if (r < 0) frameReadFailure("open decoder", r);
        packet = ffmpeg().av_packet_alloc();
        frame = ffmpeg().av_frame_alloc();
        rate = codec->sample_rate;
        channels = codec->ch_layout.nb_channels;
        if (rate <= 0 || channels <= 0) throw TrackFileError("no audio format");
        startPts = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            frames = ffmpeg().av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
        else if (format->duration > 0)
            frames = ffmpeg().av_rescale(format->duration, rate, AV_TIME_BASE);
    }

    // The frame index of a decoded frame's first sample on the stream's timeline.
    std::optional<std::int64_t> firstFrameOf(const AVFrame* f) const {
        const std::int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        if (pts == AV_NOPTS_VALUE) return std::nullopt;
        return ffmpeg().av_rescale_q(pts - startPts, stream->time_base, AVRational{1, rate});
    }

    std::vector<float> read(std::int64_t from, int count) {
        std::vector<float> out;
        if (count <= 0) return out;
        from = std::max<std::int64_t>(from, 0);
        const std::size_t wanted = std::size_t(count) * std::size_t(channels);
        std::int64_t next = -1;  // frame index of the next decoded sample when frames carry no time
        if (from == cursor) {
            // Reading on from where the last read ended: the decoder goes on, and what it decoded
            // past that read comes first.
            const std::size_t take = std::min(leftover.size(), wanted);
            out.assign(leftover.begin(), leftover.begin() + std::ptrdiff_t(take));
            leftover.erase(leftover.begin(), leftover.begin() + std::ptrdiff_t(take));
            from += std::int64_t(take / std::size_t(channels));
            next = from + std::int64_t(leftover.size() / std::size_t(channels));
        } else {
            leftover.clear();
            const std::int64_t target = startPts + ffmpeg().av_rescale_q(from, AVRational{1, rate}, stream->time_base);
            const int sought = ffmpeg().av_seek_frame(format, index, target, AVSEEK_FLAG_BACKWARD);
            if (sought < 0) {
                cursor = -1;
                frameReadFailure("seek", sought);
            }
            ffmpeg().avcodec_flush_buffers(codec);
        }
        cursor = -1;  // unknown until this read ends well

        int r = 0;
        std::vector<float> decoded;
        bool ended = false;
        while (out.size() < wanted) {
            r = ffmpeg().avcodec_receive_frame(codec, frame);
            if (r == AVERROR(EAGAIN)) {
                if (ended) break;
                r = ffmpeg().av_read_frame(format, packet);
                if (r == AVERROR_EOF) {
                    ended = true;
                    ffmpeg().avcodec_send_packet(codec, nullptr);
                    continue;
                }
                if (r < 0) frameReadFailure("read", r);
                if (packet->stream_index == index) {
                    const int sent = ffmpeg().avcodec_send_packet(codec, packet);
                    if (sent < 0 && sent != AVERROR_INVALIDDATA) {
                        ffmpeg().av_packet_unref(packet);
                        frameReadFailure("decode", sent);
                    }
                }
                ffmpeg().av_packet_unref(packet);
                continue;
            }
            if (r == AVERROR_EOF) break;
            if (r < 0) frameReadFailure("decode", r);
            std::int64_t first = firstFrameOf(frame).value_or(next < 0 ? from : next);
            next = first + frame->nb_samples;
            decoded.clear();
            appendInterleaved(frame, channels, decoded);
            ffmpeg().av_frame_unref(frame);
            if (next <= from) continue;
            const std::int64_t skip = std::max<std::int64_t>(from - first, 0);
            const std::size_t begin = std::size_t(skip) * std::size_t(channels);
            const std::size_t take = std::min(decoded.size() - begin, wanted - out.size());
            out.insert(out.end(), decoded.begin() + std::ptrdiff_t(begin), decoded.begin() + std::ptrdiff_t(begin + take));
            from = std::max(from, first + skip + std::int64_t(take / std::size_t(channels)));
            leftover.assign(decoded.begin() + std::ptrdiff_t(begin + take), decoded.end());
        }
        cursor = from;
        return out;
    }
};

AudioFrameReader::AudioFrameReader(const QString& path) : impl_(std::make_unique<Impl>()) { impl_->open(path); }
AudioFrameReader::~AudioFrameReader() = default;
int AudioFrameReader::sampleRate() const { return impl_->rate; }
int AudioFrameReader::channels() const { return impl_->channels; }
std::int64_t AudioFrameReader::length() const { return impl_->frames; }
std::vector<float> AudioFrameReader::read(std::int64_t frame, int count) { return impl_->read(frame, count); }

double audioFileSeconds(const QString& path) {
    AudioFrameReader reader(path);
    return reader.seconds();
}

}  // namespace velto::audio
