#pragma once
// Speech scenes for the echo canceller: far end and near end as two espeak-ng voices, the far end
// heard through an echo path, and the figures that tell how well a canceller's output removes the
// echo and keeps the near end. Shared by the canceller's test and its benchmark.
//
// Figures:
//   erle       echo removed before double talk (microphone / output power, dB)
//   t20        seconds from the far end's first speech until a 0.5 s window first removes 20 dB
//              (−1 when none does)
//   dtErle     echo removed in double talk: echo power / power of (output − g·near end), dB
//   nearDb     g in dB: the least-squares gain of the output on the near end, best lag ±10 ms
//   perSecond  the ERLE of each whole second before double talk
//   after      echo removed once double talk has ended, from 0.25 s after its end to 0.25 s before the
//              clip's (microphone / output power, dB; 0 when double talk lasts to the end). The last
//              samples of a flush pass through, as their reference never came.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace velto::test::speech {

using Signal = std::vector<float>;
constexpr std::size_t rate = 16000;

// One espeak-ng sentence at 16 kHz (through sox, dithered with a fixed seed); empty when either
// tool is missing.
inline Signal speak(const std::string& voice, const std::string& text) {
    const std::string command = "espeak-ng -v " + voice + " -s 150 --stdout \"" + text +
                                "\" 2>/dev/null | sox -q -R -t wav - -t raw -r 16000 -e floating-point -b 32 -c 1 - "
                                "2>/dev/null";
    Signal out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    float buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, sizeof(float), 4096, pipe)) > 0) out.insert(out.end(), buffer, buffer + n);
    pclose(pipe);
    return out;
}

// `total` samples: sentences one after another from `start`, 0.3 s apart, until `end`, scaled to a
// peak of `peak`. Silent when no sentence could be spoken.
inline Signal talker(const std::string& voice, const std::vector<std::string>& sentences, std::size_t start,
                     std::size_t end, std::size_t total, float peak) {
    Signal out(total, 0.0f);
    std::size_t at = start;
    for (std::size_t i = 0; at < end; ++i) {
        const auto s = speak(voice, sentences[i % sentences.size()]);
        if (s.empty()) break;
        for (std::size_t k = 0; k < s.size() && at + k < end; ++k) out[at + k] = s[k];
        at += s.size() + rate * 3 / 10;
    }
    float m = 0;
    for (float v : out) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (auto& v : out) v *= peak / m;
    return out;
}

// x through the impulse response h, computed for the samples from `from` to `to` (zero elsewhere).
inline Signal convolve(const Signal& x, const Signal& h, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    Signal y(x.size(), 0.0f);
    to = std::min(to, x.size());
    std::vector<std::size_t> nonzero;
    for (std::size_t k = 0; k < h.size(); ++k)
        if (h[k] != 0.0f) nonzero.push_back(k);
    for (std::size_t i = from; i < to; ++i) {
        double acc = 0;
        for (std::size_t k : nonzero)
            if (k <= i) acc += double(h[k]) * x[i - k];
        y[i] = float(acc);
    }
    return y;
}

// 40 ms delay, a second tap 5 ms later.
inline Signal twoTapPath() {
    Signal h(800, 0.0f);
    h[640] = 0.6f;
    h[720] = -0.3f;
    return h;
}

// Image method (Allen & Berkley) for a shoebox room with walls of one reflection coefficient,
// delayed by 20 ms of playback latency, truncated to 0.3 s of tail, direct sound at 0.5.
inline Signal room(double micX, double micY, double micZ) {
    const double L[3] = {6.0, 4.5, 3.0};
    const double src[3] = {2.0, 2.0, 1.2};
    const double mic[3] = {micX, micY, micZ};
    const double beta = 0.85, c = 343.0;
    const std::size_t latency = 320, length = 320 + 4800;
    std::vector<double> h(length, 0.0);
    const int order = int(std::ceil(0.3 * c / (2 * 3.0))) + 1;
    double direct = 0;
    for (int nx = -order; nx <= order; ++nx)
        for (int ny = -order; ny <= order; ++ny)
            for (int nz = -order; nz <= order; ++nz)
                for (int q = 0; q < 8; ++q) {
                    const int p[3] = {q & 1, (q >> 1) & 1, (q >> 2) & 1};
                    const int n[3] = {nx, ny, nz};
                    double d2 = 0;
                    int reflections = 0;
                    for (int a = 0; a < 3; ++a) {
                        const double image = (1 - 2 * p[a]) * src[a] + 2 * n[a] * L[a];
                        d2 += (image - mic[a]) * (image - mic[a]);
                        reflections += std::abs(n[a] - p[a]) + std::abs(n[a]);
                    }
                    const double d = std::sqrt(d2);
                    const auto at = std::size_t(std::lround(d / c * double(rate)));
                    if (at >= length - latency) continue;
                    const double gain = std::pow(beta, reflections) / (4 * M_PI * d);
                    if (reflections == 0) direct = gain;
                    h[latency + at] += gain;
                }
    Signal out(length);
    for (std::size_t k = 0; k < length; ++k) out[k] = float(0.5 * h[k] / direct);
    return out;
}

inline double sumSquares(const Signal& s, std::size_t from, std::size_t to) {
    double acc = 0;
    for (std::size_t i = from; i < to; ++i) acc += double(s[i]) * s[i];
    return acc;
}

inline double db(double ratio) { return 10 * std::log10(std::max(ratio, 1e-20)); }

struct Figures {
    double erle = 0, t20 = -1, dtErle = 0, nearDb = 0, after = 0;
    std::vector<double> perSecond;
};

// The far end starts at `farStart`, the near end (silent before) at `nearStart`; double talk
// lasts to `nearStop` (the end of the clip by default), the far end alone after it. `echo` is what
// the microphone hears of the far end, `mic` the canceller's input and `out` its output, all of one
// length.
inline Figures measure(const Signal& echo, const Signal& nearEnd, const Signal& mic, const Signal& out,
                       std::size_t farStart, std::size_t nearStart, std::size_t nearStop = SIZE_MAX) {
    Figures r;
    const std::size_t dtEnd = std::min(nearStop, mic.size());
    if (dtEnd + rate < mic.size())
        r.after = db(sumSquares(mic, dtEnd + rate / 4, mic.size() - rate / 4) /
                     sumSquares(out, dtEnd + rate / 4, mic.size() - rate / 4));
    r.erle = db(sumSquares(mic, 0, nearStart) / sumSquares(out, 0, nearStart));
    // Convergence: 0.5 s windows, 0.1 s apart, skipping windows where the far end is nearly silent.
    const double loud = sumSquares(echo, farStart, nearStart) / double(nearStart - farStart);
    for (std::size_t end = farStart + rate / 2; end <= nearStart; end += rate / 10) {
        const std::size_t from = end - rate / 2;
        if (sumSquares(echo, from, end) / double(rate / 2) < 0.1 * loud) continue;
        if (db(sumSquares(mic, from, end) / sumSquares(out, from, end)) >= 20) {
            r.t20 = double(end - farStart) / rate;
            break;
        }
    }
    for (std::size_t s = 0; s + rate <= nearStart; s += rate)
        r.perSecond.push_back(db(sumSquares(mic, s, s + rate) / std::max(sumSquares(out, s, s + rate), 1e-20)));
    // Double talk: the output's least-squares gain on the near end, at the best lag within ±10 ms.
    const long maxLag = long(rate / 100);
    const std::size_t from = nearStart, to = dtEnd - 200;
    double bestGain = 0, bestCorr = -1e300;
    long bestLag = 0;
    for (long lag = -maxLag; lag <= maxLag; ++lag) {
        double on = 0, nn = 0;
        for (std::size_t i = from; i < to; ++i) {
            const float n = nearEnd[std::size_t(long(i) - lag)];
            on += double(out[i]) * n;
            nn += double(n) * n;
        }
        if (on > bestCorr) {
            bestCorr = on;
            bestGain = on / nn;
            bestLag = lag;
        }
    }
    double residual = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double e = out[i] - bestGain * nearEnd[std::size_t(long(i) - bestLag)];
        residual += e * e;
    }
    r.dtErle = db(sumSquares(echo, from, to) / residual);
    r.nearDb = 20 * std::log10(std::max(bestGain, 1e-10));
    return r;
}

}  // namespace velto::test::speech
