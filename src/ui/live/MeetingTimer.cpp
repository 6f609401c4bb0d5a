#include "ui/live/MeetingTimer.h"

#include "ui/live/LiveSecondTicker.h"

namespace velto::ui::live {

MeetingTimer::MeetingTimer(QObject* parent) : QObject(parent), text_(minuteSecondText(0)) {
    connect(&LiveSecondTicker::shared(), &LiveSecondTicker::ticked, this, &MeetingTimer::refresh);
    LiveSecondTicker::shared().hold();
    holding_ = true;
}

MeetingTimer::~MeetingTimer() {
    if (holding_) LiveSecondTicker::shared().release();
}

void MeetingTimer::setStartedAt(const QDateTime& value) {
    if (value == startedAt_) return;
    startedAt_ = value;
    emit startedAtChanged();
    refresh();
}

void MeetingTimer::setRunning(bool value) {
    if (value == running_) return;
    running_ = value;
    if (running_ != holding_) {
        holding_ = running_;
        holding_ ? LiveSecondTicker::shared().hold() : LiveSecondTicker::shared().release();
    }
    emit runningChanged();
    refresh();
}

void MeetingTimer::refresh() {
    const qint64 seconds = elapsedSecondsBetween(startedAt_, LiveSecondTicker::shared().now());
    if (seconds == seconds_ && !text_.isEmpty()) return;
    seconds_ = seconds;
    text_ = minuteSecondText(seconds);
    emit textChanged();
}

}  // namespace velto::ui::live
