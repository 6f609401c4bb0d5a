// An answer's display text on the main thread: a finished 20,000-character answer with 200
// citation markers linked and read should cost at most 5 ms; one update of a streamed
// 10,000-character partial answer (read, and its text document rebuilt) at most 2 ms.
#include "ask/CitationMarkers.h"
#include "ask/views/AnswerDocument.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <benchmark/benchmark.h>

using namespace velto;

namespace {

// Sentences with emphasis, code and a marker every hundred characters or so.
QString answerOf(int characters, int markers) {
    const QString sentence = QStringLiteral("The **budget** for the *second* quarter was agreed with `finance` at the review ");
    QString out;
    int placed = 0;
    while (out.size() < characters) {
        out += sentence;
        if (placed < markers) {
            out += placed % 3 == 0 ? QStringLiteral("[1, 2]. ") : QStringLiteral("[%1]. ").arg(placed % 5 + 1);
            ++placed;
        }
        if (out.size() % 7 == 0) out += QStringLiteral("\n\n- ");
    }
    out.truncate(characters);
    return out;
}

std::vector<api::AskCitation> citations(int count) {
    std::vector<api::AskCitation> out;
    for (int n = 1; n <= count; ++n) {
        api::AskCitation c;
        c.number = n;
        out.push_back(c);
    }
    return out;
}

void BM_FinishedAnswerDisplayText(benchmark::State& state) {
    const QString answer = answerOf(20000, 200);
    const auto cited = citations(5);
    for (auto _ : state) {
        auto text = ask::linkCitationMarkers(answer, cited);
        benchmark::DoNotOptimize(text.runs.data());
    }
    state.SetLabel("budget 5 ms");
}
BENCHMARK(BM_FinishedAnswerDisplayText)->Unit(benchmark::kMillisecond);

void BM_FinishedAnswerDocument(benchmark::State& state) {
    const QString answer = answerOf(20000, 200);
    const auto cited = citations(5);
    QTextDocument document;
    for (auto _ : state) {
        velto::ask::views::AnswerDocument::fill(document, ask::linkCitationMarkers(answer, cited), Qt::black, Qt::blue);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetLabel("with its document");
}
BENCHMARK(BM_FinishedAnswerDocument)->Unit(benchmark::kMillisecond);

// The partial answer grows by a piece: it is read again whole, and its document takes the new end.
void BM_StreamedUpdate(benchmark::State& state) {
    const QString partial = answerOf(10000, 100);
    const QString piece = QStringLiteral(" and the next few words");
    QTextDocument document;
    for (auto _ : state) {
        state.PauseTiming();
        const auto shown = ask::parseAnswerMarkdown(partial);
        velto::ask::views::AnswerDocument::fill(document, shown, Qt::black, Qt::blue);
        state.ResumeTiming();
        const auto next = ask::parseAnswerMarkdown(partial + piece);
        velto::ask::views::AnswerDocument::update(document, &shown, next, Qt::black, Qt::blue);
        benchmark::DoNotOptimize(document.characterCount());
    }
    state.SetLabel("budget 2 ms");
}
BENCHMARK(BM_StreamedUpdate)->Unit(benchmark::kMillisecond);

// The same partial rebuilt whole (a piece that changes earlier styling).
void BM_StreamedRebuild(benchmark::State& state) {
    const QString partial = answerOf(10000, 100);
    QTextDocument document;
    for (auto _ : state) {
        velto::ask::views::AnswerDocument::fill(document, ask::parseAnswerMarkdown(partial), Qt::black, Qt::blue);
        benchmark::DoNotOptimize(document.characterCount());
    }
}
BENCHMARK(BM_StreamedRebuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
