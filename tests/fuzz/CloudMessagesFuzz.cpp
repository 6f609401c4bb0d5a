// The two speech providers' socket messages, one per line of the input, decoded and fed to their
// line assemblers (with room speaker numbering for the one that separates speakers), and the
// service's stream grant with the socket dialect made from it.
#include "FuzzSupport.h"
#include "api/Decoding.h"
#include "transcription/cloud/CloudStreamDialect.h"
#include "transcription/CloudStreamOptions.h"
#include "transcription/cloud/DeepgramLineAssembly.h"
#include "transcription/cloud/RoomSpeakerNumbering.h"
#include "transcription/cloud/SonioxLineAssembly.h"
#include "transcription/cloud/TranscriptionSession.h"

#include <QList>
#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>

using namespace velto;
using namespace velto::store::model;
using namespace velto::transcription::cloud;

namespace {

void checkUpdates(const std::vector<transcription::TranscriptUpdate>& updates) {
    for (const auto& update : updates) {
        VELTO_FUZZ_CHECK(!std::isnan(update.start) && !std::isnan(update.end));
    }
}

void deepgram(const QList<QByteArray>& lines, AudioChannel channel, double origin) {
    DeepgramLineAssembler assembler(channel, StreamClock{origin}, QStringLiteral("en"));
    for (const QByteArray& line : lines) {
        if (auto message = DeepgramMessage::decode(line)) checkUpdates(assembler.ingest(*message));
    }
    if (auto last = assembler.flush()) checkUpdates({*last});
}

void soniox(const QList<QByteArray>& lines, AudioChannel channel, double origin, bool speakers) {
    std::optional<RoomSpeakerNumbering::Stream> numbering;
    if (speakers) numbering = RoomSpeakerNumbering::make(2)->stream();
    SonioxLineAssembler assembler(channel, StreamClock{origin}, numbering);
    for (const QByteArray& line : lines) {
        if (auto response = SonioxResponse::decode(line)) checkUpdates(assembler.ingest(response->tokens, response->finalAudioProcMs));
    }
    if (auto last = assembler.flush()) checkUpdates({*last});
}

void grant(const QByteArray& bytes) {
    TranscriptionSession session;
    try {
        session = TranscriptionSession::fromJson(api::wire::parse(bytes));
    } catch (const api::DecodingError&) {
        return;
    }
    (void)session.description();
    const transcription::CloudStreamOptions options({QStringLiteral("en"), QStringLiteral("de")}, {QStringLiteral("Velto")},
                                     QStringLiteral("en"), true);
    try {
        const auto dialect = CloudStreamDialect::make(session, options);
        // A dialect is made only for a socket that keeps the token from travelling in clear.
        VELTO_FUZZ_CHECK(CloudStreamDialect::isSecureEnough(dialect.request.url()) ||
                         CloudStreamDialect::isSecureEnough(session.url));
    } catch (const CloudStreamDialect::DialectError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const uint8_t mode = input.ConsumeIntegral<uint8_t>();
    const auto channel = static_cast<AudioChannel>(input.ConsumeIntegralInRange<int>(0, 2));
    const double origin = input.ConsumeIntegralInRange<int>(0, 7200) / 10.0;
    const QByteArray bytes = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
    switch (mode % 4) {
    case 0:
        deepgram(bytes.split('\n'), channel, origin);
        break;
    case 1:
    case 2:
        soniox(bytes.split('\n'), channel, origin, mode % 4 == 2);
        break;
    default:
        grant(bytes);
        break;
    }
    return 0;
}
