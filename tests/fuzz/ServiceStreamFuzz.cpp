// The newline-delimited JSON reader of the client: a body cut into pieces chosen by the fuzzer.
// Every line handed on is non-empty, valid UTF-8 and free of line breaks, and the lines are the
// same however the body was cut.
#include "CannedClient.h"
#include "FuzzSupport.h"

#include <QString>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

using namespace velto;
using namespace velto::api;

namespace {

using Context = fuzz::CannedClient;

Context& context() { return fuzz::cannedClient(); }

bool hasLineBreak(const QByteArray& line) {
    for (const char c : line)
        if (c == '\n' || c == '\r') return true;
    const QString text = QString::fromUtf8(line);
    return text.contains(QChar(0x0085)) || text.contains(QChar(0x2028)) || text.contains(QChar(0x2029));
}

std::vector<QByteArray> readAll(Context& c, bool& completed) {
    std::vector<QByteArray> lines;
    LineHandler handler = [&lines](QByteArray line) -> QCoro::Task<void> {
        lines.push_back(line);
        co_return;
    };
    StreamRequest request{.path = QStringLiteral("meetings/M1/ask")};
    completed = fuzz::finish(c.client.stream(request, handler)).has_value();
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Context& c = context();
    const uint8_t mode = input.ConsumeIntegral<uint8_t>();
    std::vector<qsizetype> pieces(input.ConsumeIntegralInRange<size_t>(0, 16));
    for (auto& piece : pieces) piece = input.ConsumeIntegralInRange<qsizetype>(0, 64);
    const QByteArray body = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());

    c.tokens->save({QStringLiteral("access"), QStringLiteral("refresh")});
    c.network.answer = {.status = mode < 240 ? 200 : 400 + mode % 104, .body = body, .pieces = pieces,
                        .breakOff = (mode & 0x70) == 0x70};
    bool cutCompleted = false;
    const auto cut = readAll(c, cutCompleted);
    for (const QByteArray& line : cut) {
        VELTO_FUZZ_CHECK(!line.isEmpty());
        VELTO_FUZZ_CHECK(QString::fromUtf8(line).toUtf8() == line);
        VELTO_FUZZ_CHECK(!hasLineBreak(line));
    }
    if (c.network.answer.status != 200 || c.network.answer.breakOff) return 0;

    c.network.answer.pieces.clear();
    bool wholeCompleted = false;
    const auto whole = readAll(c, wholeCompleted);
    VELTO_FUZZ_CHECK(cutCompleted && wholeCompleted);
    VELTO_FUZZ_CHECK(cut == whole);
    return 0;
}
