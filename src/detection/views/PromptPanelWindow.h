#pragma once
// The prompt panel's window: a frameless, transparent tool window above other windows, on every
// virtual desktop, without a window shadow (the card draws its own inside its transparent margin),
// sized to its content and shown without taking focus; a click may focus it, so that Escape
// reaches the offer. Each prompt gets a fresh view over fresh PromptActions; before a prompt is
// replaced or taken away, its open menus close and its actions retire.
//
// The desktop has no way to keep a window out of screenshots or screen sharing, so the panel
// claims nothing of the kind.

#include "detection/prompts/MeetingPromptPanel.h"
#include "detection/views/PromptActions.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

class QQmlEngine;

namespace velto::detection::views {

class PromptPanelWindow final : public detection::prompts::PromptWindow {
public:
    // Views are made in the engine given, or in one of the window's own.
    explicit PromptPanelWindow(QQmlEngine* engine = nullptr);
    ~PromptPanelWindow() override;

    QSize presentOffer(const detection::prompts::OfferPrompt& prompt) override;
    QSize presentEnded(const detection::prompts::EndedPrompt& prompt) override;
    [[nodiscard]] std::optional<QRect> availableArea() const override;
    void setGeometry(const QRect& geometry) override;
    void showWithoutActivating() override;
    void orderOut() override;

    [[nodiscard]] QQuickWindow* window() const { return window_.get(); }
    [[nodiscard]] QQuickItem* view() const { return view_; }
    [[nodiscard]] PromptActions* actions() const { return actions_; }

private:
    QSize present(const QString& url, PromptActions* actions);
    void takeDown();
    void keepOnEveryDesktop();

    std::unique_ptr<QQmlEngine> ownEngine_;
    QQmlEngine* engine_;
    std::unique_ptr<QQuickWindow> window_;
    QPointer<QQuickItem> view_;
    QPointer<PromptActions> actions_;
};

}  // namespace velto::detection::views
