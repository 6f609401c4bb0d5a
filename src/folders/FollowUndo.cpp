#include "folders/FollowUndo.h"

#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace velto::folders {

FollowUndo::FollowUndo(Wait wait, QObject* parent) : QObject(parent), wait_(std::move(wait)) {}

FollowUndo::Wait FollowUndo::monotonicWait() {
    return [](std::chrono::milliseconds duration) -> QCoro::Task<void> {
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        timer.start(duration);
        co_await qCoro(&timer).waitForTimeout();
    };
}

void FollowUndo::setCurrent(std::optional<Followed> value) {
    if (current_ == value) return;
    current_ = std::move(value);
    emit currentChanged();
}

void FollowUndo::show(Followed followed) {
    const uint64_t generation = ++generation_;
    setCurrent(followed);
    expire(QPointer<FollowUndo>(this), std::move(followed), wait_, generation);
}

QCoro::Task<void> FollowUndo::expire(QPointer<FollowUndo> self, Followed followed, Wait wait, uint64_t generation) {
    try {
        co_await wait(window);
    } catch (...) {
        co_return;
    }
    if (!self || self->generation_ != generation) co_return;
    if (self->current_ && self->current_->id == followed.id) self->setCurrent(std::nullopt);
}

void FollowUndo::dismiss() {
    ++generation_;
    setCurrent(std::nullopt);
}

QCoro::Task<std::optional<FollowUndo::Followed>> FollowUndo::take(Action action) {
    if (!current_) co_return std::nullopt;
    const Followed taken = *current_;
    ++generation_;
    setCurrent(std::nullopt);
    co_await action(taken);
    co_return taken;
}

}  // namespace velto::folders
