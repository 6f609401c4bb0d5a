// Opening a long meeting: 2,000 lines of three speakers with a few screenshots and notes are read
// and grouped into the page's entries. The load should end within 50 ms, and the main thread
// should never stall for more than 16 ms meanwhile (the counter "stall_ms": the longest gap between
// two turns of a 1 ms timer while the load runs).
#include "ui/meeting/MeetingDetailModel.h"
#include "ui/meeting/MemoryMeetingPage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>

using namespace velto;
using namespace velto::store::model;

namespace {

struct LongMeeting {
    ui::meeting::MemoryMeetingPage services;
    ui::meeting::MeetingCard card;
    LongMeeting() {
        const QUuid id = QUuid::createUuid();
        StoredMeeting meeting;
        meeting.id = id;
        meeting.title = QStringLiteral("Planning");
        meeting.startedAt = QDateTime::currentDateTimeUtc().addSecs(-7200);
        meeting.endedAt = meeting.startedAt.addSecs(7000);
        services.stored[id] = meeting;
        MeetingTranscript transcript;
        const char* speakers[] = {"me", "others", "s1"};
        for (int i = 0; i < 2000; ++i) {
            TranscriptSegment s;
            s.id = QUuid::createUuid();
            s.start = i * 3.4;
            s.end = s.start + 3;
            s.text = QStringLiteral("Line %1 of the planning meeting, with a few words more.").arg(i);
            s.speaker = SpeakerID{QString::fromLatin1(speakers[(i / 7) % 3])};
            transcript.segments.push_back(s);
        }
        ui::meeting::MeetingContent content;
        content.transcript = transcript;
        for (int i = 0; i < 20; ++i) {
            store::annotations::MeetingScreenshot shot;
            shot.id = QUuid::createUuid();
            shot.at = i * 330.0;
            content.screenshots.push_back(shot);
            store::annotations::PersonalNote note;
            note.id = QUuid::createUuid();
            note.at = i * 330.0 + 7;
            note.text = QStringLiteral("note");
            content.personalNotes.push_back(note);
        }
        services.content[id] = content;
        card.id = id;
        card.meetingId = id;
    }
};

void BM_OpenLongMeeting(benchmark::State& state) {
    LongMeeting fixture;
    double longestStall = 0;
    int64_t entries = 0;
    for (auto _ : state) {
        ui::meeting::MeetingDetailModel page(&fixture.services, fixture.card, std::nullopt);
        QEventLoop loop;
        QObject::connect(&page, &ui::meeting::MeetingDetailModel::loadFinished, &loop, &QEventLoop::quit);
        QElapsedTimer sinceTurn;
        QTimer turns;
        turns.setInterval(1);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, double(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
        });
        sinceTurn.start();
        turns.start();
        page.appear();
        loop.exec();
        longestStall = std::max(longestStall, double(sinceTurn.nsecsElapsed()) / 1e6);
        turns.stop();
        entries = page.entries()->count();
        // Reading every row once, as a list scrolled through would.
        for (int row = 0; row < page.entries()->count(); ++row)
            benchmark::DoNotOptimize(page.entries()->data(page.entries()->index(row), ui::meeting::TranscriptEntryModel::TextRole));
    }
    state.counters["stall_ms"] = longestStall;
    state.counters["entries"] = double(entries);
}
BENCHMARK(BM_OpenLongMeeting)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
