// A 2,000-line meeting with a note of 30 items (each citing three lines) and 20 personal notes,
// rendered as Markdown (goal: at most 20 ms) and laid out as PDF (measured).
#include "export/MeetingExport.h"
#include "store/pdf/MeetingPDF.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

using namespace velto;
using namespace velto::store::model;
using namespace velto::exporting;

namespace {

struct Meeting {
    ExportMeeting head{QStringLiteral("Quarterly planning"), QDateTime(QDate(2026, 3, 4), QTime(9, 0), Qt::UTC), 7200};
    MeetingNote note;
    ExportTranscript transcript;
    std::vector<ExportPersonalNote> personal;
};

const Meeting& meeting() {
    static const Meeting m = [] {
        Meeting out;
        out.transcript.speakers = {{QStringLiteral("spk_1"), QStringLiteral("Ana Ruiz"), std::nullopt}};
        for (int i = 0; i < 2000; ++i) {
            TranscriptSegment s;
            s.id = QUuid::createUuid();
            s.start = i * 3.5;
            s.text = QStringLiteral("Line %1: we went through the plan for the next quarter and its budget.").arg(i);
            s.speaker = SpeakerID{i % 3 == 0 ? QStringLiteral("me") : QStringLiteral("spk_1")};
            s.channel = i % 3 == 0 ? AudioChannel::microphone : AudioChannel::system;
            out.transcript.segments.push_back(s);
        }
        out.note.overview = QStringLiteral("The plan for the next quarter.");
        out.note.modelId = QStringLiteral("m");
        out.note.generatedAt = out.head.startedAt;
        for (int i = 0; i < 30; ++i) {
            MeetingNote::Item item;
            item.id = QString::number(i);
            item.kind = allNoteKinds[i % 6];
            item.text = QStringLiteral("Item %1 of the note").arg(i);
            for (int k = 0; k < 3; ++k)
                item.evidenceIds.push_back(out.transcript.segments[(i * 61 + k * 7) % 2000].id.toString(QUuid::WithoutBraces).toUpper());
            out.note.items.push_back(item);
        }
        for (int i = 0; i < 20; ++i) out.personal.push_back({i * 300.0, QStringLiteral("My note %1").arg(i)});
        return out;
    }();
    return m;
}

QString markdown() {
    const Meeting& m = meeting();
    return MeetingExport::markdown(m.head, m.note, m.transcript, ExportScope::both, m.personal, std::nullopt, {},
                                   QLocale(QStringLiteral("en_US")));
}

void BM_Markdown2000Lines(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(markdown());
}
BENCHMARK(BM_Markdown2000Lines)->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Pdf2000Lines(benchmark::State& state) {
    const QString text = markdown();
    for (auto _ : state) benchmark::DoNotOptimize(store::pdf::render(text));
}
BENCHMARK(BM_Pdf2000Lines)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    meeting();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
