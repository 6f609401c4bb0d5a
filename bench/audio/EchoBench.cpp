// The echo canceller against WebRTC's (libwebrtc-audio-processing) on the same speech, in one run.
//
// Far end and near end are two espeak-ng voices (several sentences each). The far end talks all
// through the 26 s clip; the near end talks over it from 13 s to 20 s (see --double-talk-at), so
// that stretch is double talk, and the far end is alone again for the last 6 s.
// The microphone hears the far end through an echo path, the near end and a little hiss. Scenes:
//   two-tap       40 ms delay, a second tap 5 ms later
//   700-tap       30 ms delay, reflections decaying over ~40 ms
//   room          image-method room response (6 × 4.5 × 3 m, 0.3 s of tail)
//   moved         the room response changes at 10 s (the talker moves)
//   drift         700-tap path while the microphone's clock runs 50 ppm fast
//   soft-clip     700-tap path behind a mildly saturating loudspeaker
//   music         room response; the far end talks over music that never pauses
//   noisy-room    room response; the far end talks from a room whose noise never pauses
// In the last two the far end is never silent, so the near end is always heard over echo: their
// figure is `near`, how much of the near end's level the canceller keeps.
// Figures, for each canceller:
//   erle          echo removed before double talk (microphone / output power, dB)
//   t20           seconds from the far end's first speech until a 0.5 s window first removes 20 dB
//   dt-erle       echo removed in double talk: echo power / power of (output − g·near end)
//   near          g in dB: the least-squares gain of the output on the near end, best lag ±10 ms
//   after         echo removed after double talk, from 0.25 s after it to 25.75 s (microphone /
//                 output power)
//   cpu           processor milliseconds per second of audio, least / median of three runs
// The signals are fixed, so the echo figures should be the same in every run: the run says whether
// they were.
// and the ERLE of each second outside double talk. The run checks its own signals first (the
// near end is there, the echo reaches the microphone) and exits 1 when a check fails.
// Arguments: scene names limit the run to those scenes; --once runs each canceller once;
// --double-talk-at S starts the 7 s of double talk S seconds in (13 by default; 8 gives the filter
// less far end to converge on before the near end joins, the after figure then spans 15.25 s to
// 25.75 s).

#include "audio/EchoCanceller.h"
#include "support/SpeechScene.h"

#include <webrtc/modules/audio_processing/include/audio_processing.h>
#include <webrtc/modules/interface/module_common_types.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace velto::test::speech;
constexpr std::size_t total = rate * 26;
constexpr std::size_t frame = 160;
constexpr std::size_t doubleTalk = rate * 7;
std::size_t nearStart = rate * 13;  // --double-talk-at
std::size_t nearStop = nearStart + doubleTalk;
constexpr std::size_t movedAt = rate * 10;
constexpr std::size_t farStart = rate / 2;

Signal decaying700(unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> refl(0.0f, 1.0f);
    Signal h(480 + 700, 0.0f);
    h[480] = 0.5f;
    for (std::size_t k = 1; k < 700; ++k) h[480 + k] = 0.08f * refl(rng) * std::exp(-float(k) / 150.0f);
    return h;
}

struct Scene {
    std::string name;
    Signal echo;  // what the microphone hears of the far end
    Signal far;   // the far end the canceller is given; the clip's own when empty
};

struct Clip {
    Signal far, nearEnd, hiss;
};

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The figures of one run, with its processor time per second of audio.
struct Run {
    Figures figures;
    double cpuMsPerSecond = 0;
};

Run measured(const Scene& scene, const Clip& clip, const Signal& mic, const Signal& out, double cpu) {
    return {measure(scene.echo, clip.nearEnd, mic, out, farStart, nearStart, nearStop),
            cpu * 1000.0 / (double(total) / rate)};
}

const Signal& farOf(const Scene& scene, const Clip& clip) { return scene.far.empty() ? clip.far : scene.far; }

Run runOurs(const Scene& scene, const Clip& clip, const Signal& mic) {
    const Signal& far = farOf(scene, clip);
    const double start = cpuSeconds();
    auto ec = velto::audio::EchoCanceller::live();
    Signal out;
    out.reserve(total);
    for (std::size_t at = 0; at < total; at += 1024) {
        const std::size_t n = std::min<std::size_t>(1024, total - at);
        ec.addReference(std::span(far).subspan(at, n));
        auto part = ec.process(std::span(mic).subspan(at, n));
        out.insert(out.end(), part.begin(), part.end());
    }
    auto rest = ec.flush();
    out.insert(out.end(), rest.begin(), rest.end());
    const double cpu = cpuSeconds() - start;
    out.resize(total, 0.0f);
    return measured(scene, clip, mic, out, cpu);
}

Run runWebRtc(const Scene& scene, const Clip& clip, const Signal& mic) {
    const Signal& farEnd = farOf(scene, clip);
    const double start = cpuSeconds();
    webrtc::Config config;
    config.Set<webrtc::ExtendedFilter>(new webrtc::ExtendedFilter(true));
    config.Set<webrtc::DelayAgnostic>(new webrtc::DelayAgnostic(true));
    std::unique_ptr<webrtc::AudioProcessing> apm(webrtc::AudioProcessing::Create(config));
    apm->echo_cancellation()->enable_drift_compensation(false);
    apm->echo_cancellation()->set_suppression_level(webrtc::EchoCancellation::kModerateSuppression);
    apm->echo_cancellation()->Enable(true);
    const webrtc::StreamConfig stream(int(rate), 1, false);
    Signal out(total, 0.0f);
    Signal far(frame), near(frame);
    for (std::size_t at = 0; at + frame <= total; at += frame) {
        std::copy_n(farEnd.begin() + long(at), frame, far.begin());
        float* farPtr = far.data();
        apm->ProcessReverseStream(&farPtr, stream, stream, &farPtr);
        std::copy_n(mic.begin() + long(at), frame, near.begin());
        const float* src = near.data();
        float* dst = out.data() + at;
        apm->set_stream_delay_ms(30);
        apm->ProcessStream(&src, stream, stream, &dst);
    }
    const double cpu = cpuSeconds() - start;
    return measured(scene, clip, mic, out, cpu);
}

// Far end resampled as a microphone whose clock runs `ppm` fast would record it.
Signal drifted(const Signal& x, double ppm) {
    Signal y(total, 0.0f);
    const double ratio = 1.0 + ppm * 1e-6;
    for (std::size_t i = 0; i < total; ++i) {
        const double t = double(i) / ratio;
        const auto k = std::size_t(t);
        const double f = t - double(k);
        if (k + 1 < total) y[i] = float((1 - f) * x[k] + f * x[k + 1]);
    }
    return y;
}

// Music from the far end's start to the end of the clip: a chord every half second, each note a
// few decaying harmonics over a held bass, at about the speech's level.
Signal music() {
    Signal y(total, 0.0f);
    const double chords[4][3] = {{261.6, 329.6, 392.0}, {220.0, 261.6, 329.6}, {174.6, 220.0, 261.6}, {196.0, 246.9, 293.7}};
    const double pi = 3.14159265358979;
    for (std::size_t i = farStart; i < total; ++i) {
        const double t = double(i - farStart) / rate;
        const auto beat = std::size_t(t / 0.5);
        const double inBeat = t - double(beat) * 0.5;
        const auto& chord = chords[(beat / 4) % 4];
        double v = 0;
        for (int n = 0; n < 3; ++n) {
            const double f = chord[(std::size_t(n) + beat) % 3];
            for (int h = 1; h <= 4; ++h) v += std::sin(2 * pi * f * h * t) / (h * h) * std::exp(-inBeat * 3.0);
        }
        v += 0.6 * std::sin(2 * pi * chord[0] / 2 * t);
        y[i] = float(0.035 * v);
    }
    return y;
}

// A room's noise from the far end's start on: pink noise with a slow swell, about as loud as the
// speech is on average (its pauses included).
Signal roomNoise() {
    Signal y(total, 0.0f);
    std::mt19937 rng(23);
    std::normal_distribution<float> white(0.0f, 1.0f);
    double b0 = 0, b1 = 0, b2 = 0;
    for (std::size_t i = farStart; i < total; ++i) {
        const double w = white(rng);
        b0 = 0.99765 * b0 + w * 0.0990460;
        b1 = 0.96300 * b1 + w * 0.2965164;
        b2 = 0.57000 * b2 + w * 1.0526913;
        const double swell = 1.0 + 0.3 * std::sin(2 * 3.14159265358979 * 0.2 * double(i) / rate);
        y[i] = float(0.004 * swell * (b0 + b1 + b2 + w * 0.1848));
    }
    return y;
}

bool check(bool ok, const std::string& what) {
    if (!ok) std::printf("SIGNAL CHECK FAILED: %s\n", what.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> only;
    bool once = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--once")
            once = true;
        else if (arg == "--double-talk-at" && i + 1 < argc) {
            const long at = std::strtol(argv[++i], nullptr, 10);
            if (at < 2 || std::size_t(at) * rate + doubleTalk > total) {
                std::printf("--double-talk-at takes whole seconds from 2 to %zu\n", (total - doubleTalk) / rate);
                return 1;
            }
            nearStart = std::size_t(at) * rate;
            nearStop = nearStart + doubleTalk;
        }
        else if (arg.rfind("--benchmark_", 0) == 0)
            continue;  // the options every benchmark of `make bench` is given; this one runs its scenes whole
        else
            only.emplace_back(argv[i]);
    }
    const std::vector<std::string> farText = {
        "Good morning everyone, thanks for joining the weekly planning call.",
        "First, the release moved to the second week of March because of the audit.",
        "Second, we still need two reviewers for the storage changes.",
        "Could somebody from the platform team take the migration plan?",
        "Finally, the budget numbers will be shared before Friday."};
    const std::vector<std::string> nearText = {"Yes, I can take the migration plan this week.",
                                               "But I need the test cluster back by Wednesday."};
    Clip clip;
    clip.far = talker("en-us", farText, farStart, total, total, 0.6f);
    clip.nearEnd = talker("en-gb+f3", nearText, nearStart, nearStop, total, 0.4f);
    clip.hiss.resize(total);
    std::mt19937 rng(11);
    std::normal_distribution<float> hiss(0.0f, 0.0003f);
    for (auto& v : clip.hiss) v = hiss(rng);

    std::vector<Scene> scenes;
    scenes.push_back({"two-tap", convolve(clip.far, twoTapPath())});
    const auto path700 = decaying700();
    scenes.push_back({"700-tap", convolve(clip.far, path700)});
    const auto roomA = room(2.6, 2.3, 1.1);
    scenes.push_back({"room", convolve(clip.far, roomA)});
    {
        const auto roomB = room(3.4, 1.2, 1.3);
        auto first = convolve(clip.far, roomA, 0, movedAt);
        const auto second = convolve(clip.far, roomB, movedAt, total);
        for (std::size_t i = movedAt; i < total; ++i) first[i] = second[i];
        scenes.push_back({"moved", std::move(first)});
    }
    scenes.push_back({"drift", convolve(drifted(clip.far, 50), path700)});
    {
        Signal driven(total);
        for (std::size_t i = 0; i < total; ++i) driven[i] = std::tanh(1.5f * clip.far[i]) / 1.5f;
        scenes.push_back({"soft-clip", convolve(driven, path700)});
    }
    for (const auto& [name, bed] : {std::pair{"music", music()}, std::pair{"noisy-room", roomNoise()}}) {
        Signal far(total);
        for (std::size_t i = 0; i < total; ++i) far[i] = clip.far[i] + bed[i];
        auto echo = convolve(far, roomA);
        scenes.push_back({name, std::move(echo), std::move(far)});
    }

    // The signals themselves.
    bool ok = true;
    const double nearIn = sumSquares(clip.nearEnd, nearStart, nearStop),
                 nearOut = sumSquares(clip.nearEnd, 0, nearStart) + sumSquares(clip.nearEnd, nearStop, total);
    ok &= check(nearIn / double(nearStop - nearStart) > 1e-4, "the near end talks in double talk");
    ok &= check(nearOut == 0, "the near end is silent outside double talk");
    ok &= check(sumSquares(clip.far, 0, farStart) == 0 && sumSquares(clip.far, farStart, farStart + rate) > 0,
                "the far end starts at 0.5 s");
    for (const auto& s : scenes) {
        const double echo = sumSquares(s.echo, farStart, nearStart) / double(nearStart - farStart);
        const double hissPower = sumSquares(clip.hiss, 0, total) / double(total);
        ok &= check(db(echo / hissPower) > 35, s.name + ": the echo reaches the microphone well above the hiss");
        const double echoDt = sumSquares(s.echo, nearStart, nearStop);
        ok &= check(std::fabs(db(echoDt / nearIn)) < 15, s.name + ": echo and near end are comparable in double talk");
        std::printf("%-10s echo %.1f dBFS, echo/near in double talk %+.1f dB\n", s.name.c_str(), db(echo),
                    db(echoDt / nearIn));
    }
    if (!ok) return 1;
    if (!only.empty())
        std::erase_if(scenes, [&](const Scene& s) { return std::find(only.begin(), only.end(), s.name) == only.end(); });

    std::printf("\n%-10s | %-45s | %-45s\n", "scene", "ours: erle  t20   dt-erle near    after cpu min/med",
                "webrtc: erle  t20   dt-erle near    after cpu min/med");
    std::vector<std::pair<Figures, Figures>> results;
    bool same = true;
    for (const auto& s : scenes) {
        Signal mic(total);
        for (std::size_t i = 0; i < total; ++i) mic[i] = s.echo[i] + clip.nearEnd[i] + clip.hiss[i];
        // The machine is shared: each canceller runs three times, alternating with the other.
        std::vector<Run> ours, ref;
        for (int run = 0; run < (once ? 1 : 3); ++run) {
            ours.push_back(runOurs(s, clip, mic));
            ref.push_back(runWebRtc(s, clip, mic));
        }
        const auto row = [&](const std::vector<Run>& runs) {
            std::vector<double> cpu;
            for (const auto& r : runs) cpu.push_back(r.cpuMsPerSecond);
            std::sort(cpu.begin(), cpu.end());
            const auto& f = runs.front().figures;
            for (const auto& r : runs) {
                const auto& g = r.figures;
                same &= g.erle == f.erle && g.t20 == f.t20 && g.dtErle == f.dtErle && g.nearDb == f.nearDb &&
                        g.after == f.after;
            }
            std::printf("%5.1f %5.1f %6.1f %+6.2f %6.1f %5.2f/%5.2f", f.erle, f.t20, f.dtErle, f.nearDb, f.after,
                        cpu.front(), cpu[cpu.size() / 2]);
        };
        std::printf("%-10s | ", s.name.c_str());
        row(ours);
        std::printf(" | ");
        row(ref);
        std::printf("\n");
        results.emplace_back(ours.front().figures, ref.front().figures);
    }
    if (!once)
        std::printf(same ? "(the echo figures were the same in all three runs)\n"
                         : "THE ECHO FIGURES DIFFERED BETWEEN RUNS\n");
    std::printf("\nERLE per second (dB), before double talk:\n");
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        for (int side = 0; side < 2; ++side) {
            const auto& r = side == 0 ? results[i].first : results[i].second;
            std::printf("%-10s %-6s", scenes[i].name.c_str(), side == 0 ? "ours" : "webrtc");
            for (double v : r.perSecond) std::printf(" %5.1f", v);
            std::printf("\n");
        }
    }
    return 0;
}
