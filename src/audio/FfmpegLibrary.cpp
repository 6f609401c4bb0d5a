#include "audio/FfmpegLibrary.h"

#include <dlfcn.h>
#include <atomic>
#include <mutex>
#include <string>

namespace velto::audio {

namespace {

#define VELTO_FFMPEG_TEXT(x) #x
#define VELTO_FFMPEG_SONAME(name, major) "lib" #name ".so." VELTO_FFMPEG_TEXT(major)

// The libraries by the major versions of the headers built against (their ABI).
struct FfmpegHandles {
    void* avutil = nullptr;
    void* swresample = nullptr;
    void* avcodec = nullptr;
    void* avformat = nullptr;
};

void* openFfmpegLibrary(const char* soname) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw TrackFileError(std::string("FFmpeg could not be loaded: ") + (why ? why : soname));
    }
    return handle;
}

FfmpegLibrary loadFfmpeg() {
    // Loaded once for the process and never closed: the codecs keep static state.
    static FfmpegHandles handles;
    if (!handles.avutil) handles.avutil = openFfmpegLibrary(VELTO_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR));
    if (!handles.swresample) handles.swresample = openFfmpegLibrary(VELTO_FFMPEG_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR));
    if (!handles.avcodec) handles.avcodec = openFfmpegLibrary(VELTO_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR));
    if (!handles.avformat) handles.avformat = openFfmpegLibrary(VELTO_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR));
    FfmpegLibrary library;
#define VELTO_FFMPEG_RESOLVE(lib, name)                                                              \
    library.name = reinterpret_cast<decltype(&::name)>(dlsym(handles.lib, #name));                   \
    if (!library.name) throw TrackFileError("FFmpeg has no function " #name);
    VELTO_FFMPEG_FUNCTIONS(VELTO_FFMPEG_RESOLVE)
#undef VELTO_FFMPEG_RESOLVE
    return library;
}

}  // namespace

const FfmpegLibrary& ffmpeg() {
    static std::mutex mutex;
    static FfmpegLibrary library;
    static std::atomic<bool> loaded{false};
    if (loaded.load(std::memory_order_acquire)) return library;
    std::lock_guard guard(mutex);
    if (!loaded.load(std::memory_order_relaxed)) {
        library = loadFfmpeg();
        loaded.store(true, std::memory_order_release);
    }
    return library;
}

}  // namespace velto::audio
