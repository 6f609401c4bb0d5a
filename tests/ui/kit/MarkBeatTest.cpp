// The marks' beat: every started beat times out in the same turn of the event loop (so a window's
// marks move in one frame), at the marks' rate, and the shared timer stops with the last beat,
// also one that is destroyed while started.
#include "ui/kit/Marks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace velto::ui::kit {
namespace {

TEST(MarkBeat, StartedBeatsTimeOutTogetherAndTheTimerStopsWithTheLast) {
    ASSERT_EQ(MarkBeat::started(), 0);
    MarkBeat first;
    auto second = std::make_unique<MarkBeat>();
    MarkBeat idle;
    int turn = 0, firstTurn = -1, secondTurn = -1, firstBeats = 0, idleBeats = 0;
    QObject::connect(&first, &MarkBeat::timeout, [&] { firstTurn = turn; ++firstBeats; });
    QObject::connect(second.get(), &MarkBeat::timeout, [&] { secondTurn = turn; });
    QObject::connect(&idle, &MarkBeat::timeout, [&] { ++idleBeats; });
    first.start();
    first.start();  // a second start changes nothing
    second->start();
    EXPECT_EQ(MarkBeat::started(), 2);

    QElapsedTimer clock;
    clock.start();
    while (firstBeats < 6 && clock.elapsed() < 5000) {
        ++turn;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (firstTurn == turn) EXPECT_EQ(secondTurn, turn) << "the second beat came in another turn";
    }
    ASSERT_EQ(firstBeats, 6);
    // Six beats take five intervals at least, and not many more.
    EXPECT_GE(clock.elapsed(), 5 * markRedrawIntervalMs - 10);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(idleBeats, 0);

    second.reset();  // destroyed while started
    EXPECT_EQ(MarkBeat::started(), 1);
    first.stop();
    first.stop();
    EXPECT_EQ(MarkBeat::started(), 0);
    EXPECT_FALSE(first.isActive());
    const int beats = firstBeats;
    clock.restart();
    while (clock.elapsed() < 3 * markRedrawIntervalMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(firstBeats, beats);
}

// A beat in which one mark asks for a frame gives every started beat `catchUp` after all the
// timeouts; a beat in which none asks gives none.
TEST(MarkBeat, MarksCatchUpInTheFramesOthersDraw) {
    ASSERT_EQ(MarkBeat::started(), 0);
    MarkBeat drawing, waiting;
    int beats = 0, catchUps = 0, framedBeats = 0;
    bool frame = false;
    std::vector<char> order;
    QObject::connect(&drawing, &MarkBeat::timeout, [&] {
        ++beats;
        frame = beats % 2 == 0;
        if (frame) {
            ++framedBeats;
            MarkBeat::frameOnBeat();
        }
        order.push_back('t');
    });
    QObject::connect(&waiting, &MarkBeat::timeout, [&] { order.push_back('t'); });
    QObject::connect(&waiting, &MarkBeat::catchUp, [&] {
        EXPECT_TRUE(frame);
        ++catchUps;
        order.push_back('c');
    });
    QObject::connect(&drawing, &MarkBeat::catchUp, [&] { order.push_back('c'); });
    drawing.start();
    waiting.start();
    QElapsedTimer clock;
    clock.start();
    while (beats < 6 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(beats, 6);
    EXPECT_EQ(catchUps, framedBeats);
    // t t (beat 1), t t c c (beat 2), …: catch-ups come after both timeouts.
    const std::vector<char> expected = {'t', 't', 't', 't', 'c', 'c'};
    ASSERT_GE(order.size(), expected.size());
    EXPECT_EQ(std::vector<char>(order.begin(), order.begin() + 6), expected);
    drawing.stop();
    waiting.stop();
}

// Seconds and waiting work ride the marks' beat while it runs: a second beat ticks in the turn of
// a mark beat, and requests made between two beats run once, in the next beat's turn; without a
// mark beat a request runs at once, and one left waiting when the last beat stops still runs.
TEST(MarkBeat, SecondsAndWaitingWorkComeOnTheBeat) {
    ASSERT_EQ(MarkBeat::started(), 0);
    int runs = 0;
    OnMarkBeat work([&] { ++runs; });
    work.request();
    EXPECT_EQ(runs, 1) << "no beat: at once";

    MarkBeat marks;
    SecondBeat seconds;
    int turn = 0, markTurn = -1, seconds1 = 0;
    bool secondOnMarkTurn = true;
    QObject::connect(&marks, &MarkBeat::timeout, [&] { markTurn = turn; });
    QObject::connect(&seconds, &SecondBeat::timeout, [&] {
        ++seconds1;
        secondOnMarkTurn = secondOnMarkTurn && markTurn == turn;
    });
    marks.start();
    seconds.start();
    work.request();
    work.request();
    EXPECT_TRUE(work.pending());
    EXPECT_EQ(runs, 1);
    QElapsedTimer clock;
    clock.start();
    while (seconds1 < 2 && clock.elapsed() < 5000) {
        ++turn;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_EQ(seconds1, 2);
    EXPECT_TRUE(secondOnMarkTurn) << "a second ticked apart from the marks' beat";
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_EQ(runs, 2) << "two requests between beats run once";

    work.request();
    marks.stop();  // the last beat stops with work waiting
    clock.restart();
    while (runs < 3 && clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(runs, 3);
    seconds.stop();
}

}  // namespace
}  // namespace velto::ui::kit
