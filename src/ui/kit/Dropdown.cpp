#include "ui/kit/Dropdown.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUuid>

namespace velto::ui {

DropdownEscapeRegistry& DropdownEscapeRegistry::shared() {
    static auto* registry = new DropdownEscapeRegistry;
    return *registry;
}

void DropdownEscapeRegistry::add(const QString& id, std::function<void()> dismiss) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (it != entries_.end()) it->dismiss = std::move(dismiss);
    else entries_.push_back({id, std::move(dismiss)});
    if (!installed_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        installed_ = true;
    }
}

void DropdownEscapeRegistry::remove(const QString& id) {
    std::erase_if(entries_, [&](const Entry& e) { return e.id == id; });
    if (entries_.empty() && installed_) {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
        installed_ = false;
    }
}

QStringList DropdownEscapeRegistry::ids() const {
    QStringList out;
    for (const Entry& e : entries_) out << e.id;
    return out;
}

bool DropdownEscapeRegistry::isPlainEscape(const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    constexpr auto held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return key->key() == Qt::Key_Escape && !(key->modifiers() & held);
}

bool DropdownEscapeRegistry::eventFilter(QObject* watched, QEvent* event) {
    if (entries_.empty() || !isPlainEscape(event)) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Keeps the window's own Escape shortcut from taking the press that closes the panel.
        event->accept();
        return true;
    }
    const std::function<void()> dismiss = entries_.back().dismiss;
    if (dismiss) dismiss();
    return true;
}

VeltoEscape::VeltoEscape(QObject* parent) : QObject(parent) {}

void VeltoEscape::add(const QString& id, QObject* panel) {
    QPointer<QObject> target = panel;
    DropdownEscapeRegistry::shared().add(id, [target] {
        if (target) QMetaObject::invokeMethod(target, "dismiss");
    });
    emit countChanged();
}

void VeltoEscape::remove(const QString& id) {
    DropdownEscapeRegistry::shared().remove(id);
    emit countChanged();
}

QString VeltoEscape::newId() const { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// ---- The popup window

namespace {
std::vector<QPointer<VeltoPopupWindow>>& stack() {
    static std::vector<QPointer<VeltoPopupWindow>> panels;
    return panels;
}
}  // namespace

VeltoPopupWindow::VeltoPopupWindow(QWindow* parent) : QQuickWindow() {
    if (parent) setTransientParent(parent);
    setFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setColor(Qt::transparent);
}

VeltoPopupWindow::~VeltoPopupWindow() { leaveStack(); }

const std::vector<QPointer<VeltoPopupWindow>>& VeltoPopupWindow::openPanels() {
    std::erase_if(stack(), [](const QPointer<VeltoPopupWindow>& p) { return p.isNull(); });
    return stack();
}

void VeltoPopupWindow::showEvent(QShowEvent* event) {
    QQuickWindow::showEvent(event);
    leaveStack();
    stack().push_back(this);
    grab();
}

// The display refuses a grab of a window that is not mapped yet: try again once it shows.
void VeltoPopupWindow::exposeEvent(QExposeEvent* event) {
    QQuickWindow::exposeEvent(event);
    if (isExposed() && !stack().empty() && stack().back() == this) grab();
}

void VeltoPopupWindow::grab() {
    setMouseGrabEnabled(true);
    setKeyboardGrabEnabled(true);
}

void VeltoPopupWindow::hideEvent(QHideEvent* event) {
    setMouseGrabEnabled(false);
    setKeyboardGrabEnabled(false);
    leaveStack();
    QQuickWindow::hideEvent(event);
}

void VeltoPopupWindow::leaveStack() {
    auto& panels = stack();
    const bool wasTop = !panels.empty() && panels.back() == this;
    std::erase_if(panels, [this](const QPointer<VeltoPopupWindow>& p) { return p.isNull() || p == this; });
    if (wasTop && !panels.empty() && panels.back()->isVisible()) panels.back()->grab();
}

void VeltoPopupWindow::mousePressEvent(QMouseEvent* event) {
    if (!QRectF(QPointF(0, 0), QSizeF(size())).contains(event->position())) {
        event->accept();
        emit outsidePressed();
        return;
    }
    QQuickWindow::mousePressEvent(event);
}

}  // namespace velto::ui
