#include "ui/kit/PopupAccessibility.h"

#include "ui/kit/AccessibleStates.h"
#include "ui/kit/KeyboardRules.h"

#include <QAccessible>
#include <QMetaMethod>
#include <deque>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickWindow>
#include <QTimer>

namespace velto::ui::kit {

VeltoPopupAccessible::VeltoPopupAccessible(QObject* parent) : QObject(parent) {
    connect(this, &VeltoPopupAccessible::changed, this, &VeltoPopupAccessible::apply);
}

void VeltoPopupAccessible::setPopup(QObject* popup) {
    if (popup_ == popup) return;
    if (popup_) disconnect(popup_, nullptr, this, nullptr);
    popup_ = popup;
    if (popup_) {
        // The content item is made or replaced after the popup's own properties are set, and
        // the window item, given its accessible object as the popup shows, sets its role back to
        // a dialog's: set again once it has opened.
        const QMetaMethod again = metaObject()->method(metaObject()->indexOfSignal("changed()"));
        for (const char* signal : {"contentItemChanged()", "visibleChanged()", "opened()"}) {
            const int index = popup_->metaObject()->indexOfSignal(signal);
            if (index >= 0) connect(popup_, popup_->metaObject()->method(index), this, again);
        }
        const auto on = [this](const char* signal, const char* slot) {
            const int index = popup_->metaObject()->indexOfSignal(signal);
            if (index >= 0)
                connect(popup_, popup_->metaObject()->method(index), this,
                        metaObject()->method(metaObject()->indexOfMethod(slot)));
        };
        on("aboutToShow()", "remember()");
        on("opened()", "focusFirst()");
        on("aboutToHide()", "handOver()");
        on("closed()", "giveFocusBack()");
    }
    emit changed();
}

void VeltoPopupAccessible::setName(const QString& name) {
    if (name_ == name) return;
    name_ = name;
    emit changed();
}

void VeltoPopupAccessible::setDescription(const QString& description) {
    if (description_ == description) return;
    description_ = description;
    emit changed();
}

void VeltoPopupAccessible::setRole(int role) {
    if (role_ == role) return;
    role_ = role;
    emit changed();
}

namespace {

bool holds(const QQuickItem* container, const QQuickItem* item) {
    for (; item; item = item->parentItem())
        if (item == container) return true;
    return false;
}

}  // namespace

void VeltoPopupAccessible::remember() {
    QQuickItem* item = popupItem(popup_);
    QQuickWindow* window = item ? item->window() : nullptr;
    QQuickItem* focus = window ? window->activeFocusItem() : nullptr;
    // A popup shown again while it shows keeps the item it came from.
    if (focus && !holds(item, focus)) returnTo_ = focus;
}

void VeltoPopupAccessible::focusFirst() {
    QQuickItem* item = popupItem(popup_);
    QQuickWindow* window = item ? item->window() : nullptr;
    if (!window || !item->isVisible()) return;
    QQuickItem* focus = window->activeFocusItem();
    if (focus && focus != item && holds(item, focus)) return;
    QQuickItem* first = item->nextItemInFocusChain(true);
    if (first && first != item && holds(item, first)) first->forceActiveFocus(Qt::PopupFocusReason);
}

void VeltoPopupAccessible::giveFocusBack() {
    QQuickItem* back = returnTo_;
    returnTo_ = nullptr;
    QQuickItem* item = popupItem(popup_);
    QQuickWindow* window = back ? back->window() : nullptr;
    if (!window || !back->isVisible() || holds(item, back)) return;
    QQuickItem* focus = window->activeFocusItem();
    if (!focus || focus == window->contentItem() || holds(item, focus)) back->forceActiveFocus(Qt::PopupFocusReason);
}

void VeltoPopupAccessible::handOver() {
    QQuickItem* item = popupItem(popup_);
    if (item && item->window()) KeyboardRules::popupCloses(item->window());
}

QQuickItem* VeltoPopupAccessible::popupItem(QObject* popup) {
    if (!popup) return nullptr;
    auto* content = popup->property("contentItem").value<QQuickItem*>();
    return content ? content->parentItem() : nullptr;
}

QString VeltoPopupAccessible::firstHeading(QQuickItem* root) {
    if (!root || !QAccessible::isActive()) return {};
    QString firstText;
    std::deque<QQuickItem*> queue{root};
    while (!queue.empty()) {
        QQuickItem* item = queue.front();
        queue.pop_front();
        if (item != root) {
            // Only the items that take part in the accessible tree have an interface.
            if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item)) {
                const QString name = accessible->text(QAccessible::Name).trimmed();
                if (accessible->role() == QAccessible::Heading && !name.isEmpty()) return name;
                if (firstText.isEmpty() && accessible->role() == QAccessible::StaticText) firstText = name;
            }
        }
        for (QQuickItem* child : item->childItems())
            if (child->isVisible()) queue.push_back(child);
    }
    return firstText;
}

void VeltoPopupAccessible::apply() {
    // Only a popup that shows is read (one that hides may be on its way out, its content and
    // context half gone).
    if (!popup_ || !popup_->property("visible").toBool()) return;
    QQuickItem* item = popupItem(popup_);
    QQmlContext* context = qmlContext(this);
    if (!item || !context) return;
    const QString name = name_.isEmpty() ? firstHeading(item) : name_;
    // Content that loads as the popup opens comes a little later: read the heading once more.
    if (name_.isEmpty() && item->isVisible() && !rereading_) {
        rereading_ = true;
        QTimer::singleShot(250, this, [this] {
            apply();
            rereading_ = false;
        });
    }
    // The attached Accessible object of the item, reached through this file's imports.
    if (!name.isEmpty()) QQmlProperty(item, QStringLiteral("Accessible.name"), context).write(name);
    if (!description_.isEmpty()) QQmlProperty(item, QStringLiteral("Accessible.description"), context).write(description_);
    if (role_ != 0) {
        QQmlProperty(item, QStringLiteral("Accessible.role"), context).write(role_);
        // Qt gives the window item a dialog's role back as it shows: the kit's states keep this one.
        if (VeltoAccessibleAttached* states = VeltoAccessibleAttached::of(item, true)) states->setRole(role_);
    }
}

}  // namespace velto::ui::kit
