#pragma once
// The controller of the small floating prompt window in the top-right corner of the screen: the
// offer to take notes of a detected call, and, once the recorded call has let go of the
// microphone, the choice to keep recording or stop. Each prompt answers by itself when its time
// runs out: not now after 45 s, stop after 20 s. The window itself (a frameless tool window that
// takes no focus, stays on top and is kept out of screen captures) sits behind PromptWindow.
// Main thread only.

#include "core/Clock.h"
#include "core/Generation.h"
#include "detection/MeetingDetector.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace velto::detection::prompts {

using Action = std::function<void()>;

struct OfferPrompt {
    detection::Meeting meeting;
    QString ignoreTitle;
    QDateTime shownAt;
    QDateTime deadline;
    Action transcribe, dismiss, ignore;
};

struct EndedPrompt {
    QDateTime shownAt;
    QDateTime deadline;
    Action keep, stop;  // each hides the panel after running
};

// The window the prompts are shown in.
class PromptWindow {
public:
    virtual ~PromptWindow() = default;
    // Puts the prompt's view in (replacing the previous one) and yields the view's fitted size.
    virtual QSize presentOffer(const OfferPrompt& prompt) = 0;
    virtual QSize presentEnded(const EndedPrompt& prompt) = 0;
    // The part of the primary screen not taken by panels and docks; none without a screen.
    [[nodiscard]] virtual std::optional<QRect> availableArea() const = 0;
    virtual void setGeometry(const QRect& geometry) = 0;
    // Shows the window above others without activating the application.
    virtual void showWithoutActivating() = 0;
    virtual void orderOut() = 0;
    // Whether a person can see what the window presents; a prompt nobody could see is taken away
    // at its time-out without its time-out answer.
    [[nodiscard]] virtual bool canBeSeen() const { return true; }
};

class MeetingPromptPanel {
public:
    static constexpr std::chrono::seconds offerTimeout{45};
    static constexpr std::chrono::seconds endedTimeout{20};
    static constexpr int margin = 16;

    // The window is made on first use.
    using WindowFactory = std::function<std::unique_ptr<PromptWindow>()>;
    explicit MeetingPromptPanel(WindowFactory makeWindow, core::Clock& clock = core::Clock::system());
    ~MeetingPromptPanel();

    // Shows the offer. An offer equal to the one shown (every field) changes nothing: its deadline
    // stays and the new actions are dropped. None of the actions hides the panel.
    void showOffer(const detection::Meeting& meeting, const QString& ignoreTitle, Action transcribe, Action dismiss,
                   Action ignore);
    // Shows the meeting-ended prompt; while it is shown, a second call changes nothing.
    void showEnded(Action keep, Action stop);
    // Takes the prompt away and cancels its time-out.
    void hide();

    [[nodiscard]] const std::optional<detection::Meeting>& shown() const { return shown_; }
    [[nodiscard]] bool showingEnding() const { return showingEnding_; }
    [[nodiscard]] bool hasWindow() const { return window_ != nullptr; }
    [[nodiscard]] std::optional<QDateTime> deadline() const { return deadline_; }
    // The window's place for a fitted size: 16 from the right and the top of the area.
    static QPoint placement(const QRect& area, const QSize& size);

private:
    PromptWindow& window();
    void present(const QSize& size);
    static QCoro::Task<> timeOut(std::weak_ptr<MeetingPromptPanel*> self, core::Generation::Token token,
                                 std::chrono::seconds after, core::Clock& clock);
    void expire(core::Generation::Token token);

    WindowFactory makeWindow_;
    core::Clock& clock_;
    std::unique_ptr<PromptWindow> window_;
    std::optional<detection::Meeting> shown_;
    bool showingEnding_ = false;
    std::optional<QDateTime> deadline_;
    Action timeoutAction_;
    core::Generation timeouts_;
    // Held by the time-out tasks weakly, so that they find nothing once the panel is gone.
    std::shared_ptr<MeetingPromptPanel*> alive_;
};

}  // namespace velto::detection::prompts
