#include "ui/kit/WindowVisibility.h"

#include <QEvent>

#include <atomic>

namespace velto::ui::kit {
namespace {
std::atomic<int> liveRegistrations{0};
}

WindowVisibilityWatch::WindowVisibilityWatch(QObject* parent) : QObject(parent) {}

WindowVisibilityWatch::~WindowVisibilityWatch() { unregister(); }

bool WindowVisibilityWatch::canBeSeen(const QWindow* window) {
    if (!window || !window->isVisible()) return false;
    if (window->windowStates() & Qt::WindowMinimized) return false;
    const QWindow::Visibility v = window->visibility();
    if (v == QWindow::Hidden || v == QWindow::Minimized) return false;
    return window->isExposed();
}

int WindowVisibilityWatch::registrations() { return liveRegistrations.load(); }

void WindowVisibilityWatch::unregister() {
    for (const auto& c : connections_) QObject::disconnect(c);
    connections_.clear();
    if (window_) window_->removeEventFilter(this);
    if (registered_) {
        registered_ = false;
        --liveRegistrations;
    }
    window_ = nullptr;
}

void WindowVisibilityWatch::setWindow(QQuickWindow* window) {
    unregister();
    if (window) {
        window_ = window;
        connections_ << connect(window, &QWindow::visibilityChanged, this, &WindowVisibilityWatch::report)
                     << connect(window, &QWindow::windowStateChanged, this, &WindowVisibilityWatch::report)
                     << connect(window, &QWindow::visibleChanged, this, &WindowVisibilityWatch::report)
                     << connect(window, &QObject::destroyed, this, [this] { setWindow(nullptr); });
        window->installEventFilter(this);
        registered_ = true;
        ++liveRegistrations;
    }
    report();
}

bool WindowVisibilityWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Expose) report();
    return false;
}

void WindowVisibilityWatch::report() {
    const bool visible = canBeSeen(window_);
    QMetaObject::invokeMethod(this, [this, visible] { emit reported(visible); }, Qt::QueuedConnection);
}

VeltoWindowVisibility::VeltoWindowVisibility(QQuickItem* parent) : QQuickItem(parent) {
    connect(&watch_, &WindowVisibilityWatch::reported, this, [this](bool visible) {
        emit reported(visible);
        if (visible != windowVisible_) {
            windowVisible_ = visible;
            emit windowVisibleChanged();
        }
    });
}

void VeltoWindowVisibility::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        watch_.setWindow(value.window);
        emit observedWindowChanged();
    }
}

}  // namespace velto::ui::kit
