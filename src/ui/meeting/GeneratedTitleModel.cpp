#include "ui/meeting/GeneratedTitleModel.h"

#include "ui/meeting/TitleTransition.h"

namespace velto::ui::meeting {

GeneratedTitleModel::GeneratedTitleModel(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kFrameMs);
    connect(&timer_, &QTimer::timeout, this, &GeneratedTitleModel::advance);
}

void GeneratedTitleModel::setTitle(const QString& title) {
    if (title == title_) {
        return;
    }
    const QString old = title_;
    const QString shown = shownText();
    title_ = title;
    emit titleChanged();
    quiet_ = true;
    startTitleReveal(old, title);
    quiet_ = false;
    if (shownText() != shown) {
        emit shownTextChanged();
    }
}

void GeneratedTitleModel::setChangeTitle(const QString& title) {
    if (title != changeTitle_) {
        changeTitle_ = title;
        emit changeChanged();
    }
}

void GeneratedTitleModel::setChangeCreatedAt(const QDateTime& at) {
    if (at != changeCreatedAt_) {
        changeCreatedAt_ = at;
        emit changeChanged();
    }
}

void GeneratedTitleModel::setHasChange(bool has) {
    if (has != hasChange_) {
        hasChange_ = has;
        emit changeChanged();
    }
}

void GeneratedTitleModel::setReduceMotion(bool on) {
    if (on == reduceMotion_) {
        return;
    }
    reduceMotion_ = on;
    emit reduceMotionChanged();
    if (on) {
        stop();
    }
}

void GeneratedTitleModel::setScrollVisible(bool visible) {
    if (visible != scrollVisible_) {
        scrollVisible_ = visible;
        emit scrollVisibleChanged();
    }
    if (!visible) {
        stop();
    }
}

void GeneratedTitleModel::setWindowVisible(bool visible) {
    if (visible != windowVisible_) {
        windowVisible_ = visible;
        emit windowVisibleChanged();
    }
    if (!visible) {
        stop();
    }
}

void GeneratedTitleModel::appeared() {
    setDisplayed(std::nullopt);
}

void GeneratedTitleModel::disappeared() {
    setScrollVisible(false);
}

void GeneratedTitleModel::setDisplayed(std::optional<QString> displayed) {
    const QString shown = shownText();
    displayed_ = std::move(displayed);
    if (!quiet_ && shownText() != shown) {
        emit shownTextChanged();
    }
}

void GeneratedTitleModel::stop() {
    const bool wasRunning = timer_.isActive();
    timer_.stop();
    frames_.clear();
    next_ = 0;
    setDisplayed(std::nullopt);
    if (wasRunning) {
        emit runningChanged();
    }
}

void GeneratedTitleModel::startTitleReveal(const QString& oldTitle, const QString& newTitle) {
    stop();
    if (!scrollVisible_ || !windowVisible_ || reduceMotion_) {
        return;
    }
    if (!hasChange_ ||
        changeTitle_.normalized(QString::NormalizationForm_C) != newTitle.normalized(QString::NormalizationForm_C)) {
        return;
    }
    // A change stamped later than now (a clock set back) counts as fresh.
    if (!changeCreatedAt_.isValid() || changeCreatedAt_.msecsTo(clock_->now()) >= kFreshMs) {
        return;
    }
    frames_ = MeetingTitleTransition::frames(oldTitle, newTitle);
    if (frames_.isEmpty()) {
        return;
    }
    setDisplayed(oldTitle);
    next_ = 0;
    timer_.start();
    emit runningChanged();
}

void GeneratedTitleModel::advance() {
    if (!timer_.isActive()) {
        return;
    }
    if (next_ >= frames_.size() - 1) {
        // The last frame is the full new title: showing the plain title moves nothing.
        stop();
        return;
    }
    setDisplayed(frames_.at(next_++));
}

}  // namespace velto::ui::meeting
