// The recording mixer on a generated take of the given length (600 s and two hours), against
// `ffmpeg -filter_complex amix` on the same two files in the same run: wall time and peak
// resident memory of each, measured on a child process of its own so that nothing else of this
// program counts. The mixer should stay flat in memory (well under 64 MB whatever the length)
// and take at most 1.5 times ffmpeg's time.
//
// The take: a microphone that speaks four seconds of every ten (a buzzing tone over faint noise)
// and a call of pink noise throughout, both AAC at 24 kHz as the recorder writes them, with one
// microphone line per burst. VELTO_MIX_BENCH_SECONDS replaces the lengths with one of its own.

#include "audio/RecordingMixer.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace velto;
using namespace velto::store::model;
using namespace velto::audio;

namespace {

struct ChildRun {
    double seconds = 0;
    double peakMegabytes = 0;
    bool ok = false;
};

// Runs `work` in a forked child (exit status 0 for success) and measures it.
template <class F>
ChildRun inChild(F&& work) {
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) _exit(work());
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    ChildRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

ChildRun command(const QString& program, const QStringList& arguments) {
    std::vector<std::string> args{program.toStdString()};
    for (const auto& a : arguments) args.push_back(a.toStdString());
    return inChild([&] {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        return 127;
    });
}

// This process's resident memory now, for the share a forked child starts with.
double residentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

struct Take {
    RecordingTakeFiles files;
    std::vector<TranscriptSegment> segments;
};

Take generate(const QDir& dir, int seconds) {
    Take take;
    take.files.id = QUuid::createUuid();
    take.files.meetingId = QUuid::createUuid();
    take.files.start = 0;
    take.files.end = seconds;
    take.files.microphoneAudioFile = dir.filePath(QStringLiteral("mic-%1.m4a").arg(seconds));
    take.files.systemAudioFile = dir.filePath(QStringLiteral("system-%1.m4a").arg(seconds));
    const QString length = QString::number(seconds);
    const QStringList encode{QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("24000"),
                             QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("32k")};
    QProcess mic, call;
    mic.start(QStringLiteral("ffmpeg"),
              QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                          QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("aevalsrc=0.3*sin(2*PI*180*t)*sin(2*PI*3*t)*lt(mod(t\\,10)\\,4)+0.002*random(0):s=24000:d=") +
                              length} +
                  encode + QStringList{take.files.microphoneAudioFile});
    call.start(QStringLiteral("ffmpeg"),
               QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                           QStringLiteral("lavfi"), QStringLiteral("-i"),
                           QStringLiteral("anoisesrc=c=pink:a=0.05:r=24000:d=") + length} +
                   encode + QStringList{*take.files.systemAudioFile});
    mic.waitForFinished(-1);
    call.waitForFinished(-1);
    for (int at = 0; at + 4 <= seconds; at += 10) {
        TranscriptSegment line;
        line.id = QUuid::createUuid();
        line.start = at;
        line.end = at + 4;
        line.channel = AudioChannel::microphone;
        line.text = QStringLiteral("line");
        take.segments.push_back(line);
    }
    return take;
}

std::vector<int> lengths() {
    if (const char* chosen = std::getenv("VELTO_MIX_BENCH_SECONDS")) return {std::atoi(chosen)};
    return {600, 7200};
}

void BM_MixTakeAgainstFfmpegAmix(benchmark::State& state) {
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        state.SkipWithError("ffmpeg missing");
        return;
    }
    QTemporaryDir dir;
    const int seconds = int(state.range(0));
    const Take take = generate(QDir(dir.path()), seconds);
    const QString ours = dir.filePath(QStringLiteral("ours-mixed.m4a"));
    const QString theirs = dir.filePath(QStringLiteral("ffmpeg-mixed.m4a"));
    ChildRun mixer, ffmpeg;
    const double base = residentMegabytes();
    for (auto _ : state) {
        mixer = inChild([&] {
            try {
                RecordingMixer::mix(take.files, take.segments, ours);
                return 0;
            } catch (...) {
                return 1;
            }
        });
        ffmpeg = command(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"),
                          take.files.microphoneAudioFile, QStringLiteral("-i"), *take.files.systemAudioFile,
                          QStringLiteral("-filter_complex"), QStringLiteral("amix=inputs=2:duration=longest"),
                          QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"), QStringLiteral("24000"),
                          QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("32k"),
                          theirs});
        state.SetIterationTime(mixer.seconds);
    }
    if (!mixer.ok || !ffmpeg.ok) state.SkipWithError("a mix failed");
    state.counters["take_s"] = seconds;
    state.counters["mixer_s"] = mixer.seconds;
    state.counters["ffmpeg_s"] = ffmpeg.seconds;
    state.counters["time_ratio"] = ffmpeg.seconds > 0 ? mixer.seconds / ffmpeg.seconds : 0;
    state.counters["mixer_peak_MB"] = mixer.peakMegabytes;
    state.counters["bench_rss_MB"] = base;  // what the forked child shares with this program at its start
    state.counters["ffmpeg_peak_MB"] = ffmpeg.peakMegabytes;
}

void lengthsOf(benchmark::internal::Benchmark* b) {
    for (int seconds : lengths()) b->Arg(seconds);
}

BENCHMARK(BM_MixTakeAgainstFfmpegAmix)->Apply(lengthsOf)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
