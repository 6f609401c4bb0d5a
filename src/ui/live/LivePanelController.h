#pragma once
// LivePanelController: the owner of the floating live panel. One frameless, transparent,
// shadowless tool window, above the others and on every desktop, made the first time the panel
// shows and never closed after, only shown and hidden. It keeps the panel in a corner of a screen
// or wherever the user drags its capsule, remembers the corner, answers the panel's global hot keys
// (rebuilt whenever what they depend on changes) and closes an open surface when the user clicks
// outside the panel.
//
// Until the window is made (with the panel's own QML engine and view) the controller keeps what
// it would have set on it, the frame, the smallest size and the input region, and the window is
// made with them.
//
// The window's input region is what the panel draws (capsule, card, status items): clicks in
// its transparent room reach the windows below. Hiding from screen sharing has no Linux
// counterpart: the setting is kept, the window is not changed.
//
// Main thread only.

#include "ask/AskDockStore.h"
#include "detection/prompts/CapturePorts.h"
#include "platform/hotkeys/HotKeys.h"
#include "ui/live/LivePanelGeometry.h"
#include "ui/live/LivePanelLayout.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QRect>
#include <QRegion>
#include <QUrl>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQuickWindow;
class QVariantAnimation;

namespace velto::accounts {
class AssistSettings;
}
namespace velto::recorder {
class MeetingRecorder;
}

namespace velto::ui::live {

class HotKeyCenter;
class MeetingWorkspaceModel;

// The application's open-file dialogs: while one of them shows, clicks outside the panel leave
// its surface open (the dialog was probably opened from it).
class OpenFileDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static OpenFileDialogs& shared();
    static OpenFileDialogs* create(QQmlEngine*, QJSEngine*) { return &shared(); }
    // Follows a dialog (anything with a "visible" property) until it is destroyed.
    Q_INVOKABLE void track(QObject* dialog);
    Q_INVOKABLE void untrack(QObject* dialog);
    [[nodiscard]] bool anyVisible() const;

private:
    OpenFileDialogs() = default;
    std::vector<QPointer<QObject>> dialogs_;
};

// What the controller asks of the desktop; tests replace each piece.
struct LivePanelDesktop {
    // The pointer's position on the screen (QCursor::pos()).
    std::function<QPoint()> pointer;
    // The screens; the first is the main one (QGuiApplication's screens).
    std::function<std::vector<geometry::ScreenArea>()> screens;
    // The global hot keys (HotKeyCenter::shared()).
    HotKeyCenter* hotKeys = nullptr;
    // Clicks outside the application (the X11 monitor; none elsewhere).
    std::function<std::unique_ptr<platform::hotkeys::ClickMonitor>(platform::hotkeys::ClickHandler)> clickMonitor;
    // The root view's window file.
    QUrl window = QUrl(QStringLiteral("qrc:/Velto/Live/MeetingCompanionPanel.qml"));
};

class LivePanelController : public QObject, public detection::prompts::LivePanelPort {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The capture coordinator creates the one panel controller.")
    Q_PROPERTY(velto::ui::live::LivePanelLayout* layout READ layoutObject CONSTANT)
    Q_PROPERTY(velto::ui::live::MeetingWorkspaceModel* workspace READ workspaceObject CONSTANT)
    Q_PROPERTY(QObject* assist READ assistObject CONSTANT)
    // The process's Ask conversations, for the panel's Ask section; none without them.
    Q_PROPERTY(velto::ask::AskDockStore* asks READ asks CONSTANT)
    // The process's dictation (an AskDictation) for the Ask section's composer; none without it.
    Q_PROPERTY(QObject* dictation READ dictation NOTIFY dictationChanged)
    Q_PROPERTY(bool isDraggingCapsule READ isDraggingCapsule NOTIFY isDraggingCapsuleChanged)

public:
    using ScreenArea = geometry::ScreenArea;
    using Desktop = LivePanelDesktop;

    LivePanelController(recorder::MeetingRecorder& recorder, MeetingWorkspaceModel& workspace, LivePanelLayout& layout,
                        accounts::AssistSettings* assist, velto::ask::AskDockStore* asks = nullptr, Desktop desktop = {},
                        QObject* parent = nullptr);
    ~LivePanelController() override;

    // The panel's port of the capture coordinator.
    void show(bool activate) override;
    void showWithoutActivating() override;
    void orderOut() override;
    [[nodiscard]] bool isHiddenFromShare() const override;
    void setHiddenFromShare(bool hidden) override;
    // Nothing on Linux: no desktop there keeps a window out of screen captures.
    void setExcludedFromCapture(bool) override {}
    // Replaces the panel's hot keys with those that apply now.
    void registerPanelHotKeys() override;

    // Stores the corner and moves the window into it.
    void placePanelAtCorner(PanelCorner corner, bool animate);
    // The compact size in the current corner.
    void applyCompact(bool animate);
    // The capsule follows the pointer (called by the root view on every change of a drag).
    Q_INVOKABLE void capsuleDragChanged();
    Q_INVOKABLE void capsuleDragEnded();
    // After a move or a drag: the corner of the quarter the capsule is in.
    void adoptCornerFromFrame();

    // The hot keys' actions.
    void togglePanelVisibility();
    void movePanelToAdjacentCorner(PanelDirection direction);
    void togglePauseRecording();
    void takeScreenshotFromHotKey();
    void requestQuickAnswer();
    // A press at the point (screen coordinates) outside the panel closes its surface.
    void closeSurfaceOnOutsideClick(QPoint point);

    // The root view's drawn parts, in window coordinates: the window takes input only there.
    Q_INVOKABLE void setInputRegion(const QVariantList& rects);
    // A text field of the panel was clicked, or the note opened: the panel takes the keyboard.
    Q_INVOKABLE void takeKeyboard();

    // The panel's window; none until the panel first shows.
    [[nodiscard]] QQuickWindow* window() const { return window_; }
    // The window's frame on the screen, or the one it will be made with.
    [[nodiscard]] QRect frame() const;
    [[nodiscard]] bool isVisible() const;
    [[nodiscard]] bool isDraggingCapsule() const { return isDraggingCapsule_; }
    [[nodiscard]] LivePanelLayout& layout() const { return layout_; }
    [[nodiscard]] LivePanelLayout* layoutObject() const { return &layout_; }
    [[nodiscard]] MeetingWorkspaceModel* workspaceObject() const { return &workspace_; }
    [[nodiscard]] QObject* assistObject() const;
    [[nodiscard]] velto::ask::AskDockStore* asks() const { return asks_; }
    [[nodiscard]] QObject* dictation() const { return dictation_; }
    void setDictation(QObject* dictation);
    // The combinations of the panel's hot keys, in registration order (the last one only while a
    // cloud meeting records and may use Ask).
    [[nodiscard]] static std::vector<platform::hotkeys::KeyCombination> panelCombinations();
    // The window's screen, else the main one; none while there is no screen.
    [[nodiscard]] std::optional<ScreenArea> currentScreen() const;

signals:
    void isDraggingCapsuleChanged();
    void dictationChanged();

private:
    // The window, made with the frame, size and region kept so far when there is none yet.
    QQuickWindow& ensureWindow();
    void buildWindow();
    void activateOnceShown();
    void takePendingActivation();
    void setFrame(const QRect& frame);
    void moveWindow(const QPoint& origin, const QSize& size, bool animate);
    void placeCapsule(bool tooltipBelow, const QPointF& center);
    void watchScreens();
    void scheduleHotKeys();
    [[nodiscard]] std::optional<QString> quickAnswerMeeting() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    recorder::MeetingRecorder& recorder_;
    MeetingWorkspaceModel& workspace_;
    LivePanelLayout& layout_;
    QPointer<accounts::AssistSettings> assist_;
    QPointer<velto::ask::AskDockStore> asks_;
    QPointer<QObject> dictation_;
    Desktop desktop_;
    // The panel's own engine: once made, the window lives exactly as long as the controller.
    std::unique_ptr<QQmlEngine> engine_;
    QQuickWindow* window_ = nullptr;
    // While there is no window: where it goes, and its smallest size.
    QRect frame_;
    QSize minimumSize_;
    QVariantAnimation* frameAnimation_ = nullptr;
    bool movedItself_ = false;
    bool isDraggingCapsule_ = false;
    bool hotKeysScheduled_ = false;
    bool hiddenForNoScreen_ = false;
    // Shown to take the focus, which it asks for once it is on screen.
    bool activationPending_ = false;
    std::optional<QPointF> capsuleDragCenter_;
    std::optional<QPointF> capsuleDragPointerOrigin_;
    QRegion inputRegion_;
    std::unique_ptr<platform::hotkeys::ClickMonitor> globalClicks_;
};

}  // namespace velto::ui::live
