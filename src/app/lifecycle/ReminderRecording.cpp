#include "app/lifecycle/ReminderRecording.h"

#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace velto::app::lifecycle {

namespace {
QCoro::Task<void> sleepOnce() {
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(ReminderRecording::kWaitMs);
    co_await timer;
}
}  // namespace

QCoro::Task<void> ReminderRecording::run(QString title, std::optional<QString> userId) const {
    // Copies: the task outlives the call that started it.
    const ReminderRecording self = *this;
    const auto current = self.signedInUserId ? self.signedInUserId() : std::nullopt;
    if (userId && userId != current) {
        if (self.isCapturing && self.isCapturing()) co_return;
        if (!self.isOtherAccount || !self.isOtherAccount(*userId)) co_return;
        if (!self.switchTo) co_return;
        auto switching = self.switchTo(*userId);
        const bool switched = co_await switching;
        if (!switched) co_return;
        for (int waits = 0; waits < kMaxWaits && self.libraryOwner && self.libraryOwner() != userId; ++waits) {
            if (self.wait) {
                auto waiting = self.wait();
                co_await waiting;
            } else {
                auto sleeping = sleepOnce();
                co_await sleeping;
            }
        }
        if (!self.libraryOwner || self.libraryOwner() != userId) co_return;
    }
    if (self.startMeeting) self.startMeeting(title);
}

}  // namespace velto::app::lifecycle
