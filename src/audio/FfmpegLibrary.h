#pragma once
// FFmpeg, loaded when it is first used rather than at start-up. Debian's four libraries bring some
// eighty others (video codecs, network protocols, SVG and font rendering) whose mapped and relocated
// pages are about 16 MB of a process's resident set; Velto's own build of its audio formats
// (scripts/setup.d/12-ffmpeg), opened in their place where it is there, brings none and holds 1 MB.
// Velto calls FFmpeg only through ffmpeg(): the AAC files, the frame reader and the transforms of Dsp.cpp.

#include "audio/AacFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libavutil/tx.h>
#include <libswresample/swresample.h>
}

namespace velto::audio {

// The FFmpeg functions that Velto calls, with the library that defines each.
#define VELTO_FFMPEG_FUNCTIONS(X) \
    X(avutil, av_channel_layout_copy) \
    X(avutil, av_channel_layout_default) \
    X(avutil, av_frame_alloc) \
    X(avutil, av_frame_free) \
    X(avutil, av_frame_get_buffer) \
    X(avutil, av_frame_make_writable) \
    X(avutil, av_frame_unref) \
    X(avutil, av_log_get_level) \
    X(avutil, av_log_set_level) \
    X(avutil, av_rescale) \
    X(avutil, av_rescale_q) \
    X(avutil, av_sample_fmt_is_planar) \
    X(avutil, av_strerror) \
    X(avutil, av_tx_init) \
    X(avutil, av_tx_uninit) \
    X(swresample, swr_alloc_set_opts2) \
    X(swresample, swr_convert) \
    X(swresample, swr_free) \
    X(swresample, swr_get_out_samples) \
    X(swresample, swr_init) \
    X(swresample, swr_set_matrix) \
    X(avcodec, av_packet_alloc) \
    X(avcodec, av_packet_free) \
    X(avcodec, av_packet_rescale_ts) \
    X(avcodec, av_packet_unref) \
    X(avcodec, avcodec_alloc_context3) \
    X(avcodec, avcodec_find_decoder) \
    X(avcodec, avcodec_find_encoder_by_name) \
    X(avcodec, avcodec_flush_buffers) \
    X(avcodec, avcodec_free_context) \
    X(avcodec, avcodec_open2) \
    X(avcodec, avcodec_parameters_copy) \
    X(avcodec, avcodec_parameters_from_context) \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_receive_frame) \
    X(avcodec, avcodec_receive_packet) \
    X(avcodec, avcodec_send_frame) \
    X(avcodec, avcodec_send_packet) \
    X(avformat, av_find_best_stream) \
    X(avformat, av_interleaved_write_frame) \
    X(avformat, av_read_frame) \
    X(avformat, av_seek_frame) \
    X(avformat, av_write_frame) \
    X(avformat, av_write_trailer) \
    X(avformat, avformat_alloc_output_context2) \
    X(avformat, avformat_close_input) \
    X(avformat, avformat_find_stream_info) \
    X(avformat, avformat_free_context) \
    X(avformat, avformat_new_stream) \
    X(avformat, avformat_open_input) \
    X(avformat, avformat_write_header) \
    X(avformat, avio_closep) \
    X(avformat, avio_flush) \
    X(avformat, avio_open)

struct FfmpegLibrary {
#define VELTO_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    VELTO_FFMPEG_FUNCTIONS(VELTO_FFMPEG_POINTER)
#undef VELTO_FFMPEG_POINTER
};

// The functions, the libraries loaded at the first call (thread-safe). Throws TrackFileError when
// a library or a function is missing; a later call tries again.
[[nodiscard]] const FfmpegLibrary& ffmpeg();

}  // namespace velto::audio
