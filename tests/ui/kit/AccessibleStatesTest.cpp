// The kit's accessible interface over Qt Quick's: it and the interface it wraps sit side by side
// in Qt's cache, which deletes its interfaces in no set order when the application ends.
#include "ui/kit/AccessibleStates.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <memory>

namespace velto::ui::kit {
namespace {

class AccessibleStates : public ::testing::Test {
protected:
    void SetUp() override {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem { Accessible.role: Accessible.Button; Accessible.name: \"More\" }", {});
        item.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(item) << component.errorString().toStdString();
        item->setParentItem(window.contentItem());
        // Qt made an interface for the item as it was created; with a screen reader on, the
        // kit's states drop it to have it made anew (there is none here).
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(item.get()))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        states = new VeltoAccessibleAttached(item.get());
        states->setExpandable(true);
        iface = QAccessible::queryAccessibleInterface(item.get());
        ASSERT_TRUE(iface);
        id = QAccessible::uniqueId(iface);
        // Qt Quick's own interface, made and cached for the item just before the kit's.
        for (QAccessible::Id other = id - 1; other + 8 > id && !innerId; --other) {
            QAccessibleInterface* candidate = QAccessible::accessibleInterface(other);
            if (candidate && candidate != iface && candidate->object() == item.get()) innerId = other;
        }
        ASSERT_NE(innerId, 0u);
    }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;
    VeltoAccessibleAttached* states = nullptr;
    QAccessibleInterface* iface = nullptr;
    QAccessible::Id id = 0;
    QAccessible::Id innerId = 0;
};

TEST_F(AccessibleStates, AnswerAsQtQuickDoesWithTheStatesAdded) {
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("More"));
    EXPECT_TRUE(iface->state().expandable);
    EXPECT_TRUE(iface->state().collapsed);
    states->setExpanded(true);
    EXPECT_TRUE(iface->state().expanded);
    EXPECT_FALSE(iface->state().collapsed);
}

TEST_F(AccessibleStates, OutliveTheInterfaceTheyWrap) {
    QAccessible::deleteAccessibleInterface(innerId);
    EXPECT_EQ(iface->object(), item.get());
    EXPECT_FALSE(iface->isValid());
    EXPECT_TRUE(iface->state().invalid);
    EXPECT_TRUE(iface->text(QAccessible::Name).isEmpty());
    EXPECT_EQ(iface->childCount(), 0);
    EXPECT_EQ(iface->parent(), nullptr);
    QAccessible::deleteAccessibleInterface(id);
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
}

TEST_F(AccessibleStates, GoWithTheItemAndTakeTheWrappedOneAlong) {
    item.reset();
    EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
    EXPECT_EQ(QAccessible::accessibleInterface(innerId), nullptr);
}

TEST_F(AccessibleStates, GoingByIdTakesTheWrappedOneAlong) {
    QAccessible::deleteAccessibleInterface(id);
    EXPECT_EQ(QAccessible::accessibleInterface(innerId), nullptr);
    // Asked again, the item gets a new pair.
    QAccessibleInterface* again = QAccessible::queryAccessibleInterface(item.get());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->state().expandable);
}

}  // namespace
}  // namespace velto::ui::kit
