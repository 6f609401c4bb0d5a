#include "ui/live/LiveSecondTicker.h"

#include "ui/transcript/PassageListModel.h"

#include <algorithm>

namespace velto::ui::live {

LiveSecondTicker& LiveSecondTicker::shared() {
    static LiveSecondTicker* ticker = new LiveSecondTicker;
    return *ticker;
}

LiveSecondTicker::LiveSecondTicker() : clock_(&core::Clock::system()) {
    connect(&timer_, &kit::SecondBeat::timeout, this, &LiveSecondTicker::ticked);
}

void LiveSecondTicker::setClock(core::Clock* clock) {
    clock_ = clock ? clock : &core::Clock::system();
    emit ticked();
}

void LiveSecondTicker::hold() {
    if (holders_++ == 0) timer_.start();
}

void LiveSecondTicker::release() {
    if (holders_ == 0) return;
    if (--holders_ == 0) timer_.stop();
}

qint64 elapsedSecondsBetween(const QDateTime& start, const QDateTime& now) {
    if (!start.isValid() || !now.isValid()) return 0;
    return std::max<qint64>(0, (start.msecsTo(now) + 500) / 1000);
}

QString minuteSecondText(qint64 seconds) { return transcript::elapsedText(double(seconds)); }

}  // namespace velto::ui::live
