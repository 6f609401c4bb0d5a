// The per-buffer and per-message work of a cloud channel: the voice test and the gate for each
// captured buffer, the wire conversion of each audio message, and decoding and assembling provider
// replies.
#include "transcription/cloud/CloudChannelTranscriber.h"
#include "transcription/cloud/CloudStreamGate.h"
#include "transcription/cloud/DeepgramLineAssembly.h"
#include "transcription/cloud/SonioxLineAssembly.h"

#include <benchmark/benchmark.h>
#include <cmath>

using namespace velto;
using namespace velto::store::model;
using namespace velto::transcription::cloud;

namespace {

std::vector<float> tone(std::size_t n) {
    std::vector<float> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = 0.1f * float(std::sin(double(i) * 0.03));
    return out;
}

void BM_VoiceGatePerBuffer(benchmark::State& state) {
    const auto samples = tone(1024);
    CloudStreamGate gate(15, 17400);
    double t = 0;
    for (auto _ : state) {
        t += 0.064;
        benchmark::DoNotOptimize(gate.update(CloudChannelTranscriber::isVoice(samples), t));
    }
}
BENCHMARK(BM_VoiceGatePerBuffer);

void BM_WireConversionPerMessage(benchmark::State& state) {
    const auto samples = tone(1920);
    std::vector<std::int16_t> out(1920);
    for (auto _ : state) {
        for (std::size_t i = 0; i < samples.size(); ++i) out[i] = CloudChannelTranscriber::wireSample(samples[i]);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_WireConversionPerMessage);

QByteArray sonioxMessage(int tokens, std::int64_t offset) {
    QByteArray json = R"({"tokens":[)";
    for (int i = 0; i < tokens; ++i) {
        if (i) json += ',';
        json += QStringLiteral(R"({"text":" word%1","start_ms":%2,"end_ms":%3,"is_final":%4,"language":"en"})")
                    .arg(i).arg(offset + i * 300).arg(offset + i * 300 + 250).arg(i < tokens / 2 ? "true" : "false")
                    .toUtf8();
    }
    json += R"(],"final_audio_proc_ms":)" + QByteArray::number(offset) + "}";
    return json;
}

void BM_SonioxMessage(benchmark::State& state) {
    SonioxLineAssembler assembler(AudioChannel::microphone, StreamClock{0});
    std::int64_t offset = 0;
    for (auto _ : state) {
        const auto message = sonioxMessage(int(state.range(0)), offset);
        const auto response = SonioxResponse::decode(message);
        benchmark::DoNotOptimize(assembler.ingest(response->tokens, response->finalAudioProcMs));
        offset += 120;
        if (offset % 3000 == 0) benchmark::DoNotOptimize(assembler.flush());  // an endpoint every 25 messages
    }
}
BENCHMARK(BM_SonioxMessage)->Arg(8)->Arg(40);

void BM_DeepgramMessage(benchmark::State& state) {
    DeepgramLineAssembler assembler(AudioChannel::system, StreamClock{0}, QStringLiteral("en"));
    const QByteArray message =
        R"({"type":"Results","is_final":false,"start":1.0,"duration":2.0,"channel":{"alternatives":[{"transcript":"so this is what we talked about yesterday","words":[{"word":"so","start":1.0,"end":1.2},{"word":"this","start":1.2,"end":1.4},{"word":"is","start":1.4,"end":1.5},{"word":"what","start":1.5,"end":1.7},{"word":"we","start":1.7,"end":1.8},{"word":"talked","start":1.8,"end":2.1},{"word":"about","start":2.1,"end":2.4},{"word":"yesterday","start":2.4,"end":3.0}]}]}})";
    for (auto _ : state) {
        const auto decoded = DeepgramMessage::decode(message);
        benchmark::DoNotOptimize(assembler.ingest(*decoded));
    }
}
BENCHMARK(BM_DeepgramMessage);

}  // namespace

BENCHMARK_MAIN();
