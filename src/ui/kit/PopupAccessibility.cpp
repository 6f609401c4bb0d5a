#include "ui/kit/PopupAccessibility.h"

#include <QMetaMethod>
#include <QQmlContext>
#include <QQmlProperty>

namespace velto::ui {

VeltoPopupAccessible::VeltoPopupAccessible(QObject* parent) : QObject(parent) {
    connect(this, &VeltoPopupAccessible::changed, this, &VeltoPopupAccessible::apply);
}

void VeltoPopupAccessible::setPopup(QObject* popup) {
    if (popup_ == popup) return;
    if (popup_) disconnect(popup_, nullptr, this, nullptr);
    popup_ = popup;
    if (popup_) {
        // The content item is made or replaced after the popup's own properties are set, and
        // the window item takes its accessible object as the popup shows.
        const QMetaMethod again = metaObject()->method(metaObject()->indexOfSignal("changed()"));
        for (const char* signal : {"contentItemChanged()", "visibleChanged()", "openedChanged()"}) {
            const int index = popup_->metaObject()->indexOfSignal(signal);
            if (index >= 0) connect(popup_, popup_->metaObject()->method(index), this, again);
        }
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

QQuickItem* VeltoPopupAccessible::popupItem(QObject* popup) {
    if (!popup) return nullptr;
    auto* content = popup->property("contentItem").value<QQuickItem*>();
    return content ? content->parentItem() : nullptr;
}

void VeltoPopupAccessible::apply() {
    QQuickItem* item = popupItem(popup_);
    QQmlContext* context = qmlContext(this);
    if (!item || !context) return;
    // The attached Accessible object of the item, reached through this file's imports.
    QQmlProperty(item, QStringLiteral("Accessible.name"), context).write(name_);
    if (!description_.isEmpty()) QQmlProperty(item, QStringLiteral("Accessible.description"), context).write(description_);
    if (role_ != 0) QQmlProperty(item, QStringLiteral("Accessible.role"), context).write(role_);
}

}  // namespace velto::ui
