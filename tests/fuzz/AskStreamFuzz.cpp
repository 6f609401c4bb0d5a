// The two answer streams of Ask, one line of the input per line of the stream: the turn stream
// (models, deltas, the turn, errors) and a meeting's assist stream. What the lines leave is read
// as the person sees it: the deltas as they arrive, then the finished answer with its citation
// markers linked; its runs stay in order, inside the text, and a citation link leads to a
// citation of the answer. The last byte chooses the stream.
#include "FuzzSupport.h"
#include "api/APIError.h"
#include "api/AskRecords.h"
#include "ask/CitationMarkers.h"

#include <QList>

using namespace velto;

namespace {

void checkRuns(const ask::AnswerText& shown) {
    int end = 0;
    for (const auto& run : shown.runs) {
        VELTO_FUZZ_CHECK(run.start >= end && run.length >= 0);
        VELTO_FUZZ_CHECK(run.start + run.length <= shown.text.size());
        end = run.start + run.length;
    }
}

void checkAnswer(const QString& answer, const std::vector<api::AskCitation>& citations) {
    const ask::AnswerText shown = ask::linkCitationMarkers(answer, citations);
    checkRuns(shown);
    for (const auto& run : shown.runs) {
        if (run.link.isEmpty()) continue;
        if (const auto index = ask::citationForLink(run.link, citations)) VELTO_FUZZ_CHECK(*index < citations.size());
    }
}

void turnStream(const QList<QByteArray>& lines) {
    api::StreamedTurn collector;
    QString streamed;
    for (const QByteArray& line : lines)
        api::applyAskStreamLine(
            line, [](const api::AskModelUsed&) {}, [&streamed](const QString& delta) { streamed += delta; }, collector);
    checkRuns(ask::parseAnswerMarkdown(streamed));
    try {
        const api::AskTurn turn = collector.result();
        checkAnswer(turn.answer.value_or(QString()), turn.citations);
    } catch (const api::APIError&) {
        // a stream that ended without a turn, or with an error
    }
}

void assistStream(const QList<QByteArray>& lines) {
    api::StreamedAnswer collector;
    QString streamed;
    for (const QByteArray& line : lines)
        api::applyAssistStreamLine(line, [&streamed](const QString& delta) { streamed += delta; }, collector);
    checkRuns(ask::parseAnswerMarkdown(streamed));
    try {
        const api::AssistAnswer answer = collector.result();
        checkRuns(ask::parseAnswerMarkdown(answer.answer));
        for (const auto& source : answer.knowledge) (void)source.displayTitle(QStringLiteral("Untitled"));
    } catch (const api::APIError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool assist = data[size - 1] & 1;
    const QList<QByteArray> lines = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size - 1)).split('\n');
    if (assist) assistStream(lines);
    else turnStream(lines);
    return 0;
}
