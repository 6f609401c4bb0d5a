// Resident memory of the application graph (the models as the application builds them, without
// its windows) with the on-device Whisper engine on a generated model of the tiny model's shapes
// and precision (16-bit weights, random in the encoder; a decoder that writes one short line per
// decode, GgmlDecoder::fixedLine), whisper.cpp with the application's own settings and options:
//  - idle, signed in, the model loaded (goal 120 MB);
//  - during a 60 s meeting recorded on the sound server while espeak-ng speaks into the virtual
//    microphone, sampled every 250 ms (goal 250 MB at the peak), and once the meeting has ended
//    (Whisper's working memory freed, FFmpeg still loaded).
// Run it under scripts/with-services pulse. Each reports VmRSS from /proc/self/status in MB
// (10^6 bytes; it counts the pages of the program and its shared libraries: about 42 MB idle, 62 MB
// recording, FFmpeg's 20 MB among them; and the model's weights, which whisper.cpp reads where the
// file keeps them: none idle, about 75 MB once the first decode has read them) and the process's own dirty
// memory (SystemInfo's footprint, MiB: anonymous pages, what the graph itself holds), and checks
// what it measured: the model is loaded; the meeting recorded, was transcribed on the device and
// its lines were stored.
#include "../ResidentMemory.h"
#include "fakes/FolderRoutes.h"
#include "fakes/GlossaryRoutes.h"
#include "fakes/modelhub/GgmlModelWriter.h"
#include "platform/system/FakePermissionProbes.h"
#include "platform/system/SystemInfo.h"
#include "recorder/MeetingRecorder.h"
#include "support/RecordingGraph.h"
#include "support/TempDir.h"
#include "transcription/ondevice/ModelLibrary.h"
#include "transcription/ondevice/WhisperCppEngine.h"
#include "transcription/ondevice/WhisperModelFiles.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace velto;
using namespace velto::core;
using velto::bench::residentMB;
using namespace velto::test::recording;
using Kind = recorder::RecorderState::Kind;

namespace {

struct Fixture {
    test::TempDir temp;
    Preferences preferences;
    fakes::FakeVeltoService service;
    // The folder lists and the glossary that the graph reads once signed in: the user has none,
    // and the service answers so (an empty list), as it does for any signed-in user.
    fakes::FolderRoutes folders{service};
    platform::system::FakePermissionProbes probes;
    std::unique_ptr<app::wiring::VeltoApp> graph;
    QString speechFile;
    QString problem;

    Fixture() {
        probes.microphoneStatus = platform::system::ProbeStatus::granted;
        probes.systemAudioStatus = platform::system::ProbeStatus::granted;
        if (!service.listen()) {
            problem = QStringLiteral("the fake service does not listen");
            return;
        }
        installCloudService(service);
        fakes::installGlossaryRoutes(service);
        const QString user = service.addUser(QStringLiteral("ada@example.com"), QStringLiteral("pw")).id;
        const auto issued = service.issueTokens(user);

        // The generated model installed where the library looks, pinned by its own digest.
        const QString models = temp.file(QStringLiteral("Models"));
        const auto manifest = transcription::ondevice::WhisperModelManifest::largeV3Turbo();
        const QString folder = models + QStringLiteral("/huggingface/models/") + manifest.repository + QLatin1Char('/') + manifest.variant;
        QDir().mkpath(folder);
        const QString file = folder + QLatin1Char('/') + manifest.engineFile;
        if (!test::writeGgmlModel(file, test::GgmlModelShape::tiny(), true, 1, test::GgmlDecoder::fixedLine)) {
            problem = QStringLiteral("the model could not be written");
            return;
        }
        QFile model(file);
        model.open(QIODevice::ReadOnly);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&model);
        preferences.setValue(transcription::ondevice::WhisperModelPin::sha256Key, hash.result().toHex().toStdString());
        preferences.setValue(transcription::ondevice::WhisperModelPin::bytesKey, int64_t(model.size()));
        preferences.setValue(transcription::ondevice::ModelLibrary::savedFolderKey, folder.toStdString());
        preferences.setValue(transcription::ondevice::ModelLibrary::selectedKey, transcription::TranscriptionModel(transcription::TranscriptionModel::whisperLargeTurbo).rawValue().toStdString());
        keepAudioOfEveryMeeting(preferences);

        auto options = graphOptions({service.rootUrl(), issued.accessToken, issued.refreshToken, temp.file("velto.sqlite"), models},
                                    preferences);
        options.permissionProbes = &probes;
        graph = makeGraph(std::move(options));
        if (!startSignedIn(*graph, 20000)) {
            problem = QStringLiteral("the graph did not sign in");
            return;
        }
        if (!spinUntil([&] { return bool(graph->models().whisper()); }, 60000)) {
            problem = QStringLiteral("the Whisper model was not loaded");
            return;
        }
        graph->assist().setPreferredMode(accounts::MeetingMode::local);
        speechFile = temp.file(QStringLiteral("speech.wav"));
        if (QProcess::execute("espeak-ng", {"-v", "en-us", "-s", "140", "-w", speechFile,
                                            "the meeting starts now. we talk about the budget and the plan for next week."}) != 0)
            problem = QStringLiteral("espeak-ng could not speak");
    }

    ~Fixture() {
        if (graph && graph->recorder().isBusy()) runToEnd(graph->recorder().tearDown(0, 0));
        graph.reset();
        Preferences::setShared(nullptr);
    }
};

Fixture& fixture() {
    static auto* made = new Fixture();  // lives to the end of the process, like the application's graph
    return *made;
}

void BM_GraphResidentIdle(benchmark::State& state) {
    auto& f = fixture();
    if (!f.problem.isEmpty()) {
        state.SkipWithError(f.problem.toUtf8().constData());
        return;
    }
    double resident = 0, footprint = 0;
    for (auto _ : state) {
        spinFor(3000);  // what start-up left to do settles
        resident = residentMB();
        velto::bench::dumpMappings("idle");
        footprint = platform::system::SystemInfo::real().footprintMB();
        state.SetIterationTime(3.0);
    }
    if (!f.graph->models().whisper()) state.SkipWithError("the model is not loaded");
    state.counters["resident_mb"] = resident;
    state.counters["footprint_mib"] = footprint;
    std::printf("resident idle with the model loaded: %.1f MB, own dirty memory %.1f MiB (goal 120 MB)\n", resident, footprint);
}

void BM_GraphResidentRecording(benchmark::State& state) {
    auto& f = fixture();
    if (!f.problem.isEmpty()) {
        state.SkipWithError(f.problem.toUtf8().constData());
        return;
    }
    double peak = 0, sum = 0, footprintPeak = 0, after = 0;
    int samples = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        QProcess speaker;
        speaker.start("sh", {"-c", QStringLiteral("while :; do paplay --device=micfeed '%1'; sleep 0.7; done").arg(f.speechFile)});
        if (!speaker.waitForStarted(2000)) {
            state.SkipWithError("paplay could not start");
            return;
        }
        auto& recorder = f.graph->recorder();
        if (!runToEnd(recorder.start(QStringLiteral("Memory")))) {
            state.SkipWithError("the recording did not start in time");
            return;
        }
        if (recorder.state().kind != Kind::recording) {
            state.SkipWithError(recorder.state().message.toUtf8().constData());
            return;
        }
        const QUuid id = *recorder.meetingId();
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < 60000) {
            spinFor(250);
            const double now = residentMB();
            if (now > peak) velto::bench::dumpMappings("recording-peak");
            peak = std::max(peak, now);
            footprintPeak = std::max(footprintPeak, platform::system::SystemInfo::real().footprintMB());
            sum += now;
            ++samples;
        }
        const bool onDevice = recorder.transcriberId() != recorder::MeetingRecorder::builtInTranscriberId;
        // The lines are stored as they come; the teardown then gives the transcribers 5 s.
        lines = f.graph->library().transcript(id).segments.size();
        runToEnd(recorder.tearDown(5, 0), 60000);
        speaker.kill();
        speaker.waitForFinished(2000);
        // Decodes still queued when the teardown's budget ran out finish first; then the meeting's
        // work chain frees Whisper's working memory.
        const auto whisper = std::dynamic_pointer_cast<transcription::ondevice::WhisperCppEngine>(f.graph->models().whisper());
        if (!whisper || !spinUntil([&] { return !whisper->holdsWorkingState(); }, 120000)) {
            state.SkipWithError("Whisper's working memory was not freed after the meeting");
            return;
        }
        spinFor(500);
        after = residentMB();
        state.SetIterationTime(60.0);
        if (!onDevice) {
            state.SkipWithError("the meeting was not transcribed by Whisper");
            return;
        }
    }
    if (lines == 0) state.SkipWithError("no line of the meeting was stored");
    state.counters["peak_mb"] = peak;
    state.counters["mean_mb"] = samples ? sum / samples : 0;
    state.counters["lines"] = double(lines);
    state.counters["footprint_peak_mib"] = footprintPeak;
    state.counters["after_mb"] = after;
    std::printf("resident while recording 60 s: peak %.1f MB, mean %.1f MB, own dirty memory peak %.1f MiB (goal 250 MB); "
                "%.1f MB once the meeting ended\n",
                peak, samples ? sum / samples : 0, footprintPeak, after);
}

}  // namespace

BENCHMARK(BM_GraphResidentIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_GraphResidentRecording)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    std::_Exit(0);  // the graph is left to the process's end, as the application leaves it
}
