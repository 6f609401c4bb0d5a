// The kit's announcements: what assistive technology is told to say, as a notification of the
// window, and a focused control's new name said the same way. Under the virtual display with the
// accessibility bridge on (xcb), as Velto runs.
#include "ui/kit/AccessibleStates.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace velto::ui::kit {
namespace {

// What a screen reader is told to present: each notification shown, by its name.
std::vector<QString> g_said;
QAccessible::UpdateHandler g_kitHandler = nullptr;
void recordSaid(QAccessibleEvent* event) {
    if (event->type() == QAccessible::ObjectShow)
        if (QAccessibleInterface* shown = event->accessibleInterface(); shown && shown->role() == QAccessible::Notification)
            g_said.push_back(shown->text(QAccessible::Name));
    if (g_kitHandler) g_kitHandler(event);
}

// Announcements, and a focused control's new name, reach the bus as a notification of the window.
class Announcements : public ::testing::Test {
protected:
    void SetUp() override {
        // The bridge turns on once it has reached the accessibility bus, which the session starts
        // when asked for it (as a screen reader does).
        QDBusConnection::sessionBus().interface()->startService(QStringLiteral("org.a11y.Bus"));
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 20000)) << "no accessibility bridge (xcb, with the bus on)";
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nRectangle { property string label: \"Pause\"; width: 80; height: 30;"
                          " activeFocusOnTab: true; Accessible.role: Accessible.Button; Accessible.name: label }", {});
        item.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_TRUE(item) << component.errorString().toStdString();
        item->setParentItem(window.contentItem());
        window.resize(200, 100);
        window.show();
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        new VeltoAccessibleAttached(item.get());
        // Ahead of the kit's handler (installed with the first attached states), which it calls.
        g_kitHandler = QAccessible::installUpdateHandler(recordSaid);
        g_said.clear();
    }
    void TearDown() override {
        QAccessible::installUpdateHandler(g_kitHandler);
        g_kitHandler = nullptr;
    }
    void settle() { QTest::qWait(20); }

    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;
};

TEST_F(Announcements, AreNotificationsOfTheWindowNamedByTheText) {
    VeltoAccessibleAttached::announce(item.get(), QStringLiteral("  Results: 3 "));
    VeltoAccessibleAttached::announce(item.get(), QString());
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_said.empty(); }, 5000));
    settle();
    ASSERT_EQ(g_said, std::vector<QString>{QStringLiteral("Results: 3")});
    // Nothing is said from a window that is not shown.
    window.hide();
    VeltoAccessibleAttached::announce(item.get(), QStringLiteral("Recording"));
    QTest::qWait(600);
    EXPECT_EQ(g_said.size(), 1u);
}

// A screen reader passes over a notification that comes amid a burst of the application's events
// (a page being made): what is said waits until they have stopped, and each utterance keeps its
// own text, in order, however close together they were asked for.
TEST_F(Announcements, WaitForTheEventsToStopAndKeepTheirOrder) {
    VeltoAccessibleAttached::announce(item.get(), QStringLiteral("Recording"));
    VeltoAccessibleAttached::announce(item.get(), QStringLiteral("Transcribing"));
    QAccessibleEvent burst(item.get(), QAccessible::NameChanged);
    for (int i = 0; i < 10; ++i) {
        QAccessible::updateAccessibility(&burst);
        QTest::qWait(50);
        ASSERT_TRUE(g_said.empty()) << "said during the burst";
    }
    ASSERT_TRUE(QTest::qWaitFor([] { return g_said.size() == 2; }, 5000));
    EXPECT_EQ(g_said, (std::vector<QString>{QStringLiteral("Recording"), QStringLiteral("Transcribing")}));
}

// After a burst (a page made) Orca is still catching up when the events stop: what was asked for
// amid it waits for a longer quiet than after a few events.
TEST_F(Announcements, WaitLongerAfterABurst) {
    QAccessibleEvent burst(item.get(), QAccessible::LocationChanged);
    for (int i = 0; i < 60; ++i) QAccessible::updateAccessibility(&burst);
    VeltoAccessibleAttached::announce(item.get(), QStringLiteral("Saving"));
    QTest::qWait(600);
    EXPECT_TRUE(g_said.empty()) << "said 600 ms after a burst";
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_said.empty(); }, 5000));
    EXPECT_EQ(g_said, std::vector<QString>{QStringLiteral("Saving")});
}

TEST_F(Announcements, AFocusedControlSaysItsNewNameAndAnUnfocusedOneDoesNot) {
    item->forceActiveFocus();
    ASSERT_TRUE(item->hasActiveFocus());
    item->setProperty("label", QStringLiteral("Resume"));
    EXPECT_TRUE(QTest::qWaitFor([] { return !g_said.empty(); }, 5000));
    EXPECT_EQ(g_said, std::vector<QString>{QStringLiteral("Resume")});
    item->setFocus(false);
    item->setProperty("label", QStringLiteral("Pause"));
    QTest::qWait(600);
    EXPECT_EQ(g_said.size(), 1u);
}

// A new name waiting for the events to stop is no news once its control has lost the focus
// (the person moved on, or the page it was on went).
TEST_F(Announcements, ANewNameIsNotSaidOnceItsControlHasLostTheFocus) {
    QAccessibleEvent event(item.get(), QAccessible::NameChanged);
    item->forceActiveFocus();
    ASSERT_TRUE(item->hasActiveFocus());
    item->setProperty("label", QStringLiteral("Resume"));
    for (int i = 0; i < 6; ++i) {
        QAccessible::updateAccessibility(&event);
        QTest::qWait(50);
    }
    item->setFocus(false);
    QTest::qWait(1000);
    EXPECT_TRUE(g_said.empty()) << "said after its control lost the focus: " << g_said.front().toStdString();
}

// One followed at once by a burst (the next page made) is said once more after it, as the
// screen reader may have passed over it; one followed by a few events is said once.
TEST_F(Announcements, ASayingFollowedByABurstIsSaidOnceMore) {
    QAccessibleEvent event(item.get(), QAccessible::NameChanged);
    VeltoAccessibleAttached::announce(item.get(), QStringLiteral("Saving"));
    ASSERT_TRUE(QTest::qWaitFor([] { return g_said.size() == 1; }, 5000));
    for (int i = 0; i < 5; ++i) QAccessible::updateAccessibility(&event);
    QTest::qWait(1000);
    EXPECT_EQ(g_said.size(), 1u) << "said again after a few events";
    VeltoAccessibleAttached::announce(item.get(), QStringLiteral("The notes are written."));
    ASSERT_TRUE(QTest::qWaitFor([] { return g_said.size() == 2; }, 5000));
    for (int i = 0; i < 100; ++i) QAccessible::updateAccessibility(&event);
    ASSERT_TRUE(QTest::qWaitFor([] { return g_said.size() == 3; }, 5000)) << "not said again after the burst";
    EXPECT_EQ(g_said.back(), QStringLiteral("The notes are written."));
    QTest::qWait(1000);
    EXPECT_EQ(g_said.size(), 3u) << "said more than once again";
}

// Once more only while the person has not moved on: a key pressed after the burst (Pause, say)
// leaves the first saying alone, which would otherwise be heard amid the key's own news.
// Nor after the events of keys pressed after it (Tab through the page).
TEST_F(Announcements, ASayingIsNotSaidOnceMoreAfterAKeyIsPressed) {
    // (Not a rename: the Tab gives the item the focus.)
    QAccessibleEvent event(item.get(), QAccessible::LocationChanged);
    for (const bool keyBeforeBurst : {false, true}) {
        g_said.clear();
        VeltoAccessibleAttached::announce(item.get(), keyBeforeBurst ? QStringLiteral("Paused") : QStringLiteral("Recording"));
        ASSERT_TRUE(QTest::qWaitFor([] { return g_said.size() == 1; }, 5000));
        if (keyBeforeBurst) QTest::keyClick(&window, Qt::Key_Tab);
        for (int i = 0; i < 100; ++i) QAccessible::updateAccessibility(&event);
        if (!keyBeforeBurst) QTest::keyClick(&window, Qt::Key_Space);
        QTest::qWait(1500);
        EXPECT_EQ(g_said.size(), 1u) << "said again after the key: " << g_said.back().toStdString();
    }
}

// An item's current value (a count of results): a newer one replaces one still waiting, and
// none is said once the item hides (the search closed), also not once more after a burst.
TEST_F(Announcements, ACurrentValueSaysOnlyTheLatestAndNothingOnceItsItemHides) {
    auto* states = VeltoAccessibleAttached::of(item.get());
    ASSERT_TRUE(states);
    QAccessibleEvent event(item.get(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
    states->announceCurrent(QStringLiteral("Results: 6"));
    states->announceCurrent(QStringLiteral("Results: 2"));
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_said.empty(); }, 5000));
    settle();
    EXPECT_EQ(g_said, std::vector<QString>{QStringLiteral("Results: 2")});

    for (int i = 0; i < 100; ++i) QAccessible::updateAccessibility(&event);
    item->setVisible(false);
    states->announceCurrent(QStringLiteral("Results: 1"));
    QTest::qWait(1500);
    EXPECT_EQ(g_said.size(), 1u) << "said once its item was hidden: " << g_said.back().toStdString();
}

}  // namespace
}  // namespace velto::ui::kit
