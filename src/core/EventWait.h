#pragma once
// Waiting on this thread's event loop for something to happen, without keeping a processor busy.
// QCoreApplication::processEvents with a time limit never sleeps (it drops WaitForMoreEvents), so
// a loop of it polls flat out: on a small machine that takes the processor from the very threads
// and processes being waited for. Here the thread sleeps until its next event, and a timer of
// `sliceMs` wakes it, so that a condition another thread changes without posting an event here is
// still seen within a slice.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace velto::core {

class EventWait {
public:
    explicit EventWait(int sliceMs = 5) { wake_.start(sliceMs); }
    // Handles what is pending, or sleeps until the next event (at most a slice) and handles it.
    void next() { QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents); }

private:
    QTimer wake_;
};

// Handles this thread's events until `done` holds or `timeoutMs` passed; returns done().
inline bool waitForEvents(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    EventWait wait;
    while (!done() && clock.elapsed() < timeoutMs) wait.next();
    return done();
}

// Handles this thread's events for `ms` milliseconds.
inline void handleEventsFor(int ms) {
    waitForEvents([] { return false; }, ms);
}

}  // namespace velto::core
