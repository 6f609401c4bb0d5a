#include "audio/FfmpegLibrary.h"

#include <dlfcn.h>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace velto::audio {

namespace {

#define VELTO_FFMPEG_TEXT(x) #x
#define VELTO_FFMPEG_SONAME(name, major) "lib" #name ".so." VELTO_FFMPEG_TEXT(major)
#define VELTO_FFMPEG_OWN_NAME(name, major) "lib" #name "-velto.so." VELTO_FFMPEG_TEXT(major)

// Velto's own build of the same FFmpeg, with only the audio formats (scripts/setup.d/12-ffmpeg):
// installed beside the program, or where the set-up made it. Empty where neither is there, and
// Debian's build is opened by its sonames. The four come from one place, never mixed.
std::string ownBuildFolder() {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> candidates;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) candidates.push_back(program.parent_path() / VELTO_FFMPEG_INSTALLED);
#ifdef VELTO_FFMPEG_BUILT
    candidates.emplace_back(VELTO_FFMPEG_BUILT);
#endif
    for (const fs::path& folder : candidates) {
        bool complete = true;
        for (const char* name : {VELTO_FFMPEG_OWN_NAME(avutil, LIBAVUTIL_VERSION_MAJOR),
                                 VELTO_FFMPEG_OWN_NAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR),
                                 VELTO_FFMPEG_OWN_NAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
                                 VELTO_FFMPEG_OWN_NAME(avformat, LIBAVFORMAT_VERSION_MAJOR)})
            complete = complete && fs::is_regular_file(folder / name, error);
        if (complete) return fs::weakly_canonical(folder, error).string() + "/";
    }
    return {};
}

// The libraries by the major versions of the headers built against (their ABI).
struct FfmpegHandles {
    void* avutil = nullptr;
    void* swresample = nullptr;
    void* avcodec = nullptr;
    void* avformat = nullptr;
};

void* openFfmpegLibrary(const std::string& library) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        throw TrackFileError("FFmpeg could not be loaded: " + (why ? std::string(why) : library));
    }
    return handle;
}

FfmpegLibrary loadFfmpeg() {
    // Loaded once for the process and never closed: the codecs keep static state.
    static FfmpegHandles handles;
    // Each opened after the ones it needs, by its path: the dynamic linker finds those by their
    // sonames among the libraries already loaded.
    static const std::string own = ownBuildFolder();
    const auto open = [](const char* ownName, const char* soname) {
        return openFfmpegLibrary(own.empty() ? std::string(soname) : own + ownName);
    };
#define VELTO_FFMPEG_OPEN(lib, major)                                                                \
    if (!handles.lib) handles.lib = open(VELTO_FFMPEG_OWN_NAME(lib, major), VELTO_FFMPEG_SONAME(lib, major));
    VELTO_FFMPEG_OPEN(avutil, LIBAVUTIL_VERSION_MAJOR)
    VELTO_FFMPEG_OPEN(swresample, LIBSWRESAMPLE_VERSION_MAJOR)
    VELTO_FFMPEG_OPEN(avcodec, LIBAVCODEC_VERSION_MAJOR)
    VELTO_FFMPEG_OPEN(avformat, LIBAVFORMAT_VERSION_MAJOR)
#undef VELTO_FFMPEG_OPEN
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
