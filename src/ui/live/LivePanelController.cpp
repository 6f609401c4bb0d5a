#include "ui/live/LivePanelController.h"

#include "accounts/AssistSettings.h"
#include "core/Logging.h"
#include "recorder/MeetingRecorder.h"
#include "ui/kit/AccessibilitySettings.h"
#include "ui/live/HotKeyCenter.h"
#include "ui/live/MeetingWorkspaceModel.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>
#include <qcoro/qcorotask.h>

VELTO_LOGGING_CATEGORY(lcLivePanel, "velto.livepanel")

namespace velto::ui::live {

namespace hk = platform::hotkeys;

namespace {

// Room around the drawn parts that still takes input, for their shadows.
constexpr int kInputMargin = 16;
constexpr int kFrameAnimationMs = 220;

std::vector<geometry::ScreenArea> qtScreens() {
    std::vector<geometry::ScreenArea> areas;
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        screens.removeAll(primary);
        screens.prepend(primary);
    }
    for (QScreen* screen : screens) areas.push_back({screen->geometry(), screen->availableGeometry()});
    return areas;
}

QCoro::Task<> takeScreenshotIn(QPointer<recorder::MeetingRecorder> recorder) {
    if (!recorder) co_return;
    auto taking = recorder->takeScreenshot();
    co_await taking;
}

}  // namespace

// ---- Open-file dialogs

OpenFileDialogs& OpenFileDialogs::shared() {
    static OpenFileDialogs* instance = new OpenFileDialogs();
    return *instance;
}

void OpenFileDialogs::track(QObject* dialog) {
    if (!dialog) return;
    std::erase_if(dialogs_, [](const QPointer<QObject>& d) { return d.isNull(); });
    for (const auto& d : dialogs_)
        if (d == dialog) return;
    dialogs_.emplace_back(dialog);
}

void OpenFileDialogs::untrack(QObject* dialog) {
    std::erase_if(dialogs_, [dialog](const QPointer<QObject>& d) { return d.isNull() || d == dialog; });
}

bool OpenFileDialogs::anyVisible() const {
    for (const auto& d : dialogs_)
        if (d && d->property("visible").toBool()) return true;
    return false;
}

// ---- The controller

LivePanelController::LivePanelController(recorder::MeetingRecorder& recorder, MeetingWorkspaceModel& workspace,
                                         LivePanelLayout& layout, accounts::AssistSettings* assist, velto::ask::AskDockStore* asks,
                                         Desktop desktop,
                                         QObject* parent)
    : QObject(parent), recorder_(recorder), workspace_(workspace), layout_(layout), assist_(assist), asks_(asks),
      desktop_(std::move(desktop)), frame_(0, 0, geometry::contentWidth, geometry::contentHeight) {
    if (!desktop_.pointer) desktop_.pointer = [] { return QCursor::pos(); };
    if (!desktop_.screens) desktop_.screens = qtScreens;
    if (!desktop_.hotKeys) desktop_.hotKeys = &HotKeyCenter::shared();
    if (!desktop_.clickMonitor) desktop_.clickMonitor = hk::makeGlobalClickMonitor;

    layout_.setCompact(true);
    layout_.setActiveSurface(std::nullopt);
    layout_.setCompactTooltipBelow(isTop(layout_.corner()));
    applyCompact(false);
    placePanelAtCorner(layout_.corner(), false);
    watchScreens();

    // The hot keys follow what they read.
    connect(&layout_, &LivePanelLayout::shortcutsEnabledChanged, this, &LivePanelController::scheduleHotKeys);
    using R = recorder::MeetingRecorder;
    for (auto input : {&R::stateChanged, &R::kindChanged, &R::modeChanged, &R::remoteIdChanged})
        connect(&recorder_, input, this, &LivePanelController::scheduleHotKeys);
    if (assist_) {
        connect(assist_, &accounts::AssistSettings::policyChanged, this, &LivePanelController::scheduleHotKeys);
        connect(assist_, &accounts::AssistSettings::preferencesChanged, this, &LivePanelController::scheduleHotKeys);
    }
    registerPanelHotKeys();
}

LivePanelController::~LivePanelController() {
    if (auto* app = qApp) app->removeEventFilter(this);
    globalClicks_.reset();
    if (desktop_.hotKeys) desktop_.hotKeys->unregisterAll();
    delete window_;
    engine_.reset();
}

QQuickWindow& LivePanelController::ensureWindow() {
    if (!window_) buildWindow();
    return *window_;
}

void LivePanelController::buildWindow() {
    engine_ = std::make_unique<QQmlEngine>();
    engine_->addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(engine_.get(), desktop_.window);
    QObject* made = component.createWithInitialProperties({{QStringLiteral("controller"), QVariant::fromValue<QObject*>(this)}});
    window_ = qobject_cast<QQuickWindow*>(made);
    if (!window_) {
        qCWarning(lcLivePanel, "The panel's view did not load: %s", qUtf8Printable(component.errorString()));
        delete made;
        window_ = new QQuickWindow();
        window_->setColor(Qt::transparent);
    }
    QQmlEngine::setObjectOwnership(window_, QQmlEngine::CppOwnership);
    if (!inputRegion_.isEmpty()) window_->setMask(inputRegion_);
    window_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint);
    if (minimumSize_.isValid()) window_->setMinimumSize(minimumSize_);
    window_->setGeometry(frame_);
    window_->create();
    hk::makeStickyWithoutActivation(window_);

    // A move (by the window manager or the user) is looked at after the event that caused it.
    QPointer<LivePanelController> self(this);
    auto moved = [self] {
        QTimer::singleShot(0, self, [self] {
            if (self) self->adoptCornerFromFrame();
        });
    };
    connect(window_, &QWindow::xChanged, this, moved);
    connect(window_, &QWindow::yChanged, this, moved);

    // Clicks outside the panel: the application's own presses, and those of other clients.
    qApp->installEventFilter(this);
    globalClicks_ = desktop_.clickMonitor([self](QPoint point) {
        if (self) self->closeSurfaceOnOutsideClick(point);
    });
    if (!globalClicks_) qCInfo(lcLivePanel, "No desktop-wide click monitor: only clicks in this application close a surface");
}

void LivePanelController::watchScreens() {
    QPointer<LivePanelController> self(this);
    auto reapply = [self] {
        QTimer::singleShot(0, self, [self] {
            if (self) self->applyCompact(false);
        });
    };
    auto follow = [this, reapply](QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, reapply);
        connect(screen, &QScreen::geometryChanged, this, reapply);
    };
    for (QScreen* screen : QGuiApplication::screens()) follow(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [follow, reapply](QScreen* screen) {
        follow(screen);
        reapply();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, reapply);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, reapply);
}

QObject* LivePanelController::assistObject() const { return assist_.data(); }

bool LivePanelController::isVisible() const { return window_ && window_->isVisible(); }

QRect LivePanelController::frame() const { return window_ ? window_->geometry() : frame_; }

std::optional<geometry::ScreenArea> LivePanelController::currentScreen() const {
    const auto screens = desktop_.screens();
    if (screens.empty()) return std::nullopt;
    const QPointF center = geometry::capsuleCenter(frame(), layout_.compactTooltipBelow());
    return *geometry::screenAt(screens, center, &screens.front());
}

// ---- Geometry

void LivePanelController::setFrame(const QRect& frame) {
    if (window_) window_->setGeometry(frame);
    else frame_ = frame;
}

void LivePanelController::moveWindow(const QPoint& origin, const QSize& size, bool animate) {
    const QRect target(origin, size);
    if (frameAnimation_) {
        frameAnimation_->stop();
        delete frameAnimation_;
        frameAnimation_ = nullptr;
    }
    movedItself_ = true;
    if (!animate || !isVisible() || kit::AccessibilitySettings::shared().reduceMotion() || window_->geometry() == target) {
        setFrame(target);
        movedItself_ = false;
        return;
    }
    auto* animation = new QVariantAnimation(this);
    frameAnimation_ = animation;
    animation->setDuration(kFrameAnimationMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(window_->geometry());
    animation->setEndValue(target);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        movedItself_ = true;
        window_->setGeometry(value.toRect());
    });
    connect(animation, &QVariantAnimation::finished, this, [this, animation, target] {
        window_->setGeometry(target);
        movedItself_ = false;
        if (frameAnimation_ == animation) frameAnimation_ = nullptr;
        animation->deleteLater();
    });
    animation->start();
}

void LivePanelController::applyCompact(bool animate) {
    layout_.setCompactTooltipBelow(isTop(layout_.corner()));
    const auto screen = currentScreen();
    if (!screen) {
        // No screen at all: nothing to place the panel on; it shows again when one comes.
        if (isVisible()) {
            hiddenForNoScreen_ = true;
            window_->hide();
        }
        return;
    }
    const QSize size = geometry::compactSize(screen->visible);
    minimumSize_ = size;
    if (window_) window_->setMinimumSize(size);
    moveWindow(geometry::cornerOrigin(screen->visible, size, layout_.corner()), size, animate);
    if (hiddenForNoScreen_) {
        hiddenForNoScreen_ = false;
        showWithoutActivating();
    }
}

void LivePanelController::placePanelAtCorner(PanelCorner corner, bool animate) {
    layout_.setCorner(corner);
    layout_.setCompactTooltipBelow(isTop(corner));
    const auto screen = currentScreen();
    if (!screen) return;
    const QSize size = frame().size();
    moveWindow(geometry::cornerOrigin(screen->visible, size, corner), size, animate);
}

void LivePanelController::capsuleDragChanged() {
    if (!layout_.isCompact()) return;
    const QPointF pointer = desktop_.pointer();
    if (!capsuleDragCenter_) {
        capsuleDragCenter_ = geometry::capsuleCenter(frame(), layout_.compactTooltipBelow());
        capsuleDragPointerOrigin_ = pointer;
    } else if (!capsuleDragPointerOrigin_) {
        return;
    }
    if (!isDraggingCapsule_) {
        isDraggingCapsule_ = true;
        emit isDraggingCapsuleChanged();
    }
    const auto screens = desktop_.screens();
    const auto current = currentScreen();
    if (!current) return;
    const geometry::ScreenArea* area = geometry::screenAt(screens, pointer, &*current);
    const QPointF center = geometry::draggedCenter(*capsuleDragCenter_, *capsuleDragPointerOrigin_, pointer, area->visible);
    placeCapsule(geometry::isUpperHalf(center, area->visible), center);
}

void LivePanelController::placeCapsule(bool tooltipBelow, const QPointF& center) {
    layout_.setCompactTooltipBelow(tooltipBelow);
    const QRect now = frame();
    setFrame(QRect(geometry::windowOriginForCapsule(center, now.size(), tooltipBelow), now.size()));
}

void LivePanelController::capsuleDragEnded() {
    if (isDraggingCapsule_) {
        isDraggingCapsule_ = false;
        emit isDraggingCapsuleChanged();
    }
    capsuleDragCenter_.reset();
    capsuleDragPointerOrigin_.reset();
    adoptCornerFromFrame();
}

void LivePanelController::adoptCornerFromFrame() {
    if (movedItself_ || isDraggingCapsule_ || !layout_.isCompact()) return;
    const QPointF center = geometry::capsuleCenter(frame(), layout_.compactTooltipBelow());
    const auto screens = desktop_.screens();
    const auto current = currentScreen();
    if (!current) return;
    const geometry::ScreenArea* area = geometry::screenAt(screens, center, &*current);
    const PanelCorner corner = geometry::cornerAt(center, area->visible);
    if (corner != layout_.corner()) layout_.setCorner(corner);
    const bool top = geometry::isUpperHalf(center, area->visible);
    if (top != layout_.compactTooltipBelow()) placeCapsule(top, center);
}

// ---- Showing

void LivePanelController::show(bool activate) {
    layout_.setQuickAnswerRequest(std::nullopt);
    layout_.setActiveSurface(std::nullopt);
    layout_.setCompact(true);
    applyCompact(true);
    if (!currentScreen()) return;
    showWithoutActivating();
    if (activate && window_) activateOnceShown();
}

void LivePanelController::activateOnceShown() {
    // Asked for before the window is on screen, the focus could come after a hiding that follows
    // at once (the live page of the main window keeps the panel out): Qt's X11 back end asks for
    // it when the window maps, and takes the hidden window for the active one, keys and all. So it
    // is asked for only once the window shows, if it still does.
    activationPending_ = true;
    if (window_->isExposed()) QTimer::singleShot(0, this, &LivePanelController::takePendingActivation);
}

void LivePanelController::takePendingActivation() {
    if (!activationPending_ || !window_ || !window_->isVisible() || !window_->isExposed()) return;
    activationPending_ = false;
    window_->raise();
    window_->requestActivate();
}

void LivePanelController::showWithoutActivating() {
    if (!currentScreen()) {
        hiddenForNoScreen_ = true;
        return;
    }
    ensureWindow();
    window_->setProperty("_q_showWithoutActivating", true);
    window_->show();
    window_->raise();
}

void LivePanelController::orderOut() {
    hiddenForNoScreen_ = false;
    activationPending_ = false;
    if (window_) window_->hide();
}

bool LivePanelController::isHiddenFromShare() const { return layout_.isHiddenFromShare(); }
void LivePanelController::setHiddenFromShare(bool hidden) { layout_.setHiddenFromShare(hidden); }

void LivePanelController::takeKeyboard() {
    if (window_ && window_->isVisible()) window_->requestActivate();
}

void LivePanelController::setInputRegion(const QVariantList& rects) {
    QRegion region;
    for (const QVariant& value : rects) {
        const QRect rect = value.toRectF().toAlignedRect();
        if (!rect.isEmpty()) region += rect.adjusted(-kInputMargin, -kInputMargin, kInputMargin, kInputMargin);
    }
    // The view reports its parts while the window is still being made.
    region &= QRect(QPoint(0, 0), window_ ? window_->size() : QSize(geometry::contentWidth, geometry::contentHeight));
    if (region == inputRegion_) return;
    inputRegion_ = region;
    if (window_) window_->setMask(region);
}

// ---- Hot keys

std::vector<hk::KeyCombination> LivePanelController::panelCombinations() {
    using namespace hk;
    return {
        {keysym::backslash, super},
        {keysym::left, super | alt},
        {keysym::right, super | alt},
        {keysym::up, super | alt},
        {keysym::down, super | alt},
        {keysym::p, super | shift},
        {keysym::s, control | shift | super},
        {keysym::a, control | shift | super},
    };
}

void LivePanelController::scheduleHotKeys() {
    if (hotKeysScheduled_) return;
    hotKeysScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        hotKeysScheduled_ = false;
        registerPanelHotKeys();
    });
}

std::optional<QString> LivePanelController::quickAnswerMeeting() const {
    auto id = recorder_.liveCloudMeetingId();
    if (!id || !recorder_.canRecordAudio()) return std::nullopt;
    if (assist_ && assist_->blockedMessage(accounts::AssistSettings::Feature::ask)) return std::nullopt;
    return id;
}

void LivePanelController::registerPanelHotKeys() {
    HotKeyCenter& keys = *desktop_.hotKeys;
    keys.unregisterAll();
    if (!layout_.shortcutsEnabled()) return;
    const auto combinations = panelCombinations();
    QPointer<LivePanelController> self(this);
    auto weakly = [self](void (LivePanelController::*action)()) {
        return [self, action] {
            if (self) (self.data()->*action)();
        };
    };
    auto toCorner = [self](PanelDirection direction) {
        return [self, direction] {
            if (self) self->movePanelToAdjacentCorner(direction);
        };
    };
    keys.registerHotKey(combinations[0], weakly(&LivePanelController::togglePanelVisibility));
    keys.registerHotKey(combinations[1], toCorner(PanelDirection::left));
    keys.registerHotKey(combinations[2], toCorner(PanelDirection::right));
    keys.registerHotKey(combinations[3], toCorner(PanelDirection::up));
    keys.registerHotKey(combinations[4], toCorner(PanelDirection::down));
    keys.registerHotKey(combinations[5], weakly(&LivePanelController::togglePauseRecording));
    keys.registerHotKey(combinations[6], weakly(&LivePanelController::takeScreenshotFromHotKey));
    if (!quickAnswerMeeting()) return;
    keys.registerHotKey(combinations[7], weakly(&LivePanelController::requestQuickAnswer));
}

void LivePanelController::togglePanelVisibility() {
    if (isVisible()) orderOut();
    else showWithoutActivating();
}

void LivePanelController::movePanelToAdjacentCorner(PanelDirection direction) {
    placePanelAtCorner(neighbour(layout_.corner(), direction), true);
}

void LivePanelController::togglePauseRecording() {
    auto& recorder = workspace_.recorder();
    if (recorder.isPaused()) recorder.resume();
    else recorder.pause();
}

void LivePanelController::takeScreenshotFromHotKey() {
    QPointer<recorder::MeetingRecorder> recorder(&recorder_);
    QTimer::singleShot(0, this, [recorder] { auto taking = takeScreenshotIn(recorder); });
}

void LivePanelController::requestQuickAnswer() {
    const auto meeting = quickAnswerMeeting();
    if (!meeting) return;
    layout_.setQuickAnswerRequest(meeting);
    if (layout_.activeSurface() != LivePanelLayout::Surface::ask) layout_.setActiveSurface(LivePanelLayout::Surface::ask);
    showWithoutActivating();
}

// ---- Clicks outside

void LivePanelController::closeSurfaceOnOutsideClick(QPoint point) {
    if (!isVisible() || !layout_.activeSurface()) return;
    if (OpenFileDialogs::shared().anyVisible()) return;
    // What the panel draws: the transparent room lets clicks through to the windows below, and
    // a click there is one outside the panel.
    const QRegion drawn = inputRegion_.isEmpty() ? QRegion(QRect(QPoint(0, 0), window_->size())) : inputRegion_;
    if (!drawn.translated(window_->position()).contains(point)) layout_.setActiveSurface(std::nullopt);
}

bool LivePanelController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched == window_ && activationPending_)
        QTimer::singleShot(0, this, &LivePanelController::takePendingActivation);
    if (event->type() != QEvent::MouseButtonPress || watched != window_) return false;
    closeSurfaceOnOutsideClick(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    // The panel was shown without the focus; a press that puts it into a text field takes the
    // keyboard once the press has been handled.
    QTimer::singleShot(0, this, [this] {
        const QQuickItem* focus = window_->activeFocusItem();
        if (focus && focus->flags().testFlag(QQuickItem::ItemAcceptsInputMethod)) takeKeyboard();
    });
    return false;
}

void LivePanelController::setDictation(QObject* dictation) {
    if (dictation_ == dictation) return;
    dictation_ = dictation;
    emit dictationChanged();
}

}  // namespace velto::ui::live
