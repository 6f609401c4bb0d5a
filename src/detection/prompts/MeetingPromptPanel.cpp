#include "detection/prompts/MeetingPromptPanel.h"

namespace velto::detection::prompts {

MeetingPromptPanel::MeetingPromptPanel(WindowFactory makeWindow, core::Clock& clock)
    : makeWindow_(std::move(makeWindow)), clock_(clock), alive_(std::make_shared<MeetingPromptPanel*>(this)) {}

MeetingPromptPanel::~MeetingPromptPanel() = default;

PromptWindow& MeetingPromptPanel::window() {
    if (!window_) window_ = makeWindow_();
    return *window_;
}

QPoint MeetingPromptPanel::placement(const QRect& area, const QSize& size) {
    return {area.x() + area.width() - size.width() - margin, area.y() + margin};
}

void MeetingPromptPanel::present(const QSize& size) {
    PromptWindow& w = window();
    if (const auto area = w.availableArea()) w.setGeometry(QRect(placement(*area, size), size));
    w.showWithoutActivating();
}

void MeetingPromptPanel::showOffer(const detection::Meeting& meeting, const QString& ignoreTitle, Action transcribe,
                                   Action dismiss, Action ignore) {
    if (shown_ && *shown_ == meeting) return;
    const core::Generation::Token token = timeouts_.advance();
    shown_ = meeting;
    showingEnding_ = false;
    const QDateTime now = clock_.now();
    deadline_ = now.addSecs(offerTimeout.count());
    timeoutAction_ = dismiss;
    OfferPrompt prompt{meeting, ignoreTitle, now, *deadline_, std::move(transcribe), std::move(dismiss), std::move(ignore)};
    present(window().presentOffer(prompt));
    timeOut(alive_, token, offerTimeout, clock_);
}

void MeetingPromptPanel::showEnded(Action keep, Action stop) {
    if (showingEnding_) return;
    const core::Generation::Token token = timeouts_.advance();
    shown_.reset();
    showingEnding_ = true;
    const QDateTime now = clock_.now();
    deadline_ = now.addSecs(endedTimeout.count());
    timeoutAction_ = stop;
    std::weak_ptr<MeetingPromptPanel*> weak = alive_;
    const auto thenHide = [weak](Action action) {
        return [weak, action = std::move(action)] {
            if (action) action();
            if (auto panel = weak.lock()) (*panel)->hide();
        };
    };
    EndedPrompt prompt{now, *deadline_, thenHide(std::move(keep)), thenHide(std::move(stop))};
    present(window().presentEnded(prompt));
    timeOut(alive_, token, endedTimeout, clock_);
}

void MeetingPromptPanel::hide() {
    if (!shown_ && !showingEnding_) return;
    timeouts_.advance();
    timeoutAction_ = nullptr;
    deadline_.reset();
    shown_.reset();
    showingEnding_ = false;
    window().orderOut();
}

void MeetingPromptPanel::expire(core::Generation::Token token) {
    if (!timeouts_.isCurrent(token) || (!shown_ && !showingEnding_)) return;
    // The answer runs once: the hide below moves the generation on.
    // An answer nobody could give (the prompt was never seen) is no answer: nothing is stopped and
    // nothing counts as "not now".
    const Action action = window().canBeSeen() ? timeoutAction_ : nullptr;
    if (action) action();
    if (timeouts_.isCurrent(token)) hide();
}

QCoro::Task<> MeetingPromptPanel::timeOut(std::weak_ptr<MeetingPromptPanel*> self, core::Generation::Token token,
                                          std::chrono::seconds after, core::Clock& clock) {
    {
        auto sleeping = clock.sleepCountingSuspend(std::chrono::duration_cast<std::chrono::milliseconds>(after));
        co_await sleeping;
    }
    if (auto panel = self.lock()) (*panel)->expire(token);
}

}  // namespace velto::detection::prompts
