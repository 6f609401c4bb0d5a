// The two answer streams of Ask, one line of the input per line of the stream: the turn stream
// (models, deltas, the turn, errors) and a meeting's assist stream. What the lines leave is read
// as the person sees it: the deltas as they arrive, then the finished answer with its citation
// markers linked; its runs stay in order, inside the text, and a citation link leads to a
// citation of the answer. The last byte chooses the stream. Each line is also read as the other
// Ask records: a stored conversation (its turns' answers shown the same way), what is offered
// before a question, the menu of models, a file of a turn and a meeting's whole answer.
#include "FuzzSupport.h"
#include "api/APIError.h"
#include "api/AskRecords.h"
#include "api/Decoding.h"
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

template <class T>
std::optional<T> decoded(const api::wire::json& value) {
    try {
        return api::wire::decode<T>(value);
    } catch (const api::DecodingError&) {
        return std::nullopt;
    }
}

void records(const QByteArray& line) {
    api::wire::json value;
    try {
        value = api::wire::parse(line);
    } catch (const api::DecodingError&) {
        return;
    }
    if (const auto chat = decoded<api::AskChat>(value))
        for (const auto& turn : chat->turns) checkAnswer(turn.answer.value_or(QString()), turn.citations);
    (void)decoded<api::PrepareResult>(value);
    (void)decoded<api::AskModelMenu>(value);
    (void)decoded<std::vector<api::AskAttachment>>(value);
    if (const auto answer = decoded<api::AssistAnswer>(value)) checkRuns(ask::parseAnswerMarkdown(answer->answer));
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
    for (const QByteArray& line : lines) records(line);
    return 0;
}
