#pragma once
// The one-second ticker every per-second text of the live views reads (the elapsed badge, the
// voice note's timer): one timer for the process, running only while something holds it.
// `now` is read from the ticker's clock (the system clock unless a test gives another).
// Main thread only.

#include "core/Clock.h"

#include <QDateTime>
#include <QObject>
#include "ui/kit/Marks.h"

#include <QTimer>

namespace velto::ui::live {

class LiveSecondTicker : public QObject {
    Q_OBJECT

public:
    static LiveSecondTicker& shared();

    [[nodiscard]] QDateTime now() const { return clock_->now(); }
    [[nodiscard]] core::Clock& clock() const { return *clock_; }
    // Tests: fake time (nullptr: the system clock again).
    void setClock(core::Clock* clock);

    // Holding keeps the timer running; each hold is released once.
    void hold();
    void release();
    [[nodiscard]] bool running() const { return timer_.isActive(); }
    [[nodiscard]] int holders() const { return holders_; }

    // One tick now, as the timer gives it (tests on fake time).
    void tick() { emit ticked(); }

signals:
    void ticked();

private:
    LiveSecondTicker();
    core::Clock* clock_;
    kit::SecondBeat timer_;  // with the sidebar's seconds and the marks' frames
    int holders_ = 0;
};

// Seconds from `start` to `now`, rounded to whole seconds and never negative (an invalid start counts as none).
[[nodiscard]] qint64 elapsedSecondsBetween(const QDateTime& start, const QDateTime& now);
// m:ss, or h:mm:ss from one hour on.
[[nodiscard]] QString minuteSecondText(qint64 seconds);

}  // namespace velto::ui::live
