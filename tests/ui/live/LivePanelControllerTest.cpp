// The panel's controller with its real window under the offscreen platform: construction and
// corner placement before the window is made and on it, drags and corner adoption, showing, the
// hot keys on the fake back end and the clicks outside the panel.
#include "LivePanelFixture.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace velto::ui::live::testing {
namespace {

using Surface = LivePanelLayout::Surface;
using recorder::testing::runToEnd;
using recorder::testing::spinUntil;

TEST_F(LivePanelTest, ConstructionPlacesTheHiddenPanelInTheStoredCornerWithoutAWindow) {
    preferences.setValue(LivePanelLayout::cornerKey, "bottomLeft");
    preferences.setValue(LivePanelLayout::compactKey, false);
    make();
    EXPECT_EQ(preferences.boolValue(LivePanelLayout::compactKey), true);
    EXPECT_FALSE(layout->compactTooltipBelow());
    EXPECT_FALSE(controller->isVisible()) << "not shown at construction";
    EXPECT_EQ(controller->window(), nullptr) << "the window waits for the first showing";
    EXPECT_EQ(frame(), QRect(16, 900 - 16 - 608, 412, 608));
    controller->show(false);
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_EQ(controller->window()->geometry(), QRect(16, 900 - 16 - 608, 412, 608));
    EXPECT_EQ(controller->window()->minimumSize(), QSize(412, 608));
    const auto flags = controller->window()->flags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
}

// Everything the controller answers before the panel first shows works on the frame it keeps
// and makes no window; the window made afterwards sits where those left the panel.
TEST_F(LivePanelTest, BeforeTheFirstShowingEveryActionKeepsToTheFrame) {
    struct Case {
        const char* name;
        std::function<void()> act;
        QPoint origin;  // the frame's top left afterwards
    };
    const QPoint topRight(1440 - 16 - 412, 46), bottomLeft(16, 900 - 16 - 608);
    const std::vector<Case> cases{
        {"the corner from the settings", [this] { controller->placePanelAtCorner(PanelCorner::bottomLeft, true); },
         bottomLeft},
        {"a corner key", [this] { keys->press(row(2)); }, QPoint(16, 46)},
        {"the compact size again", [this] { controller->applyCompact(true); }, topRight},
        {"a drag's callbacks",
         [this] {
             pointer = QPoint(1200, 60);
             controller->capsuleDragChanged();
             pointer = QPoint(1100, 160);
             controller->capsuleDragChanged();
             controller->capsuleDragEnded();
         },
         topRight + QPoint(-100, 100)},
        {"the corner read from the frame", [this] { controller->adoptCornerFromFrame(); }, topRight},
        {"a click outside",
         [this] {
             layout->setActiveSurface(Surface::transcript);
             controller->closeSurfaceOnOutsideClick(QPoint(5, 890));
             EXPECT_EQ(layout->activeSurface(), Surface::transcript) << "nothing shows to close";
         },
         topRight},
        {"the input region and the keyboard",
         [this] {
             controller->setInputRegion({QRectF(18, 18, 376, 50)});
             controller->takeKeyboard();
         },
         topRight},
        {"putting it away", [this] { controller->orderOut(); }, topRight},
        {"the pause and screenshot keys",
         [this] {
             keys->press(row(6));
             keys->press(row(7));
         },
         topRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        c.act();
        settle();
        EXPECT_EQ(controller->window(), nullptr);
        EXPECT_FALSE(controller->isVisible());
        EXPECT_EQ(frame().topLeft(), c.origin);
        layout->setActiveSurface(std::nullopt);
        controller->showWithoutActivating();
        ASSERT_NE(controller->window(), nullptr);
        EXPECT_TRUE(controller->isVisible());
        EXPECT_EQ(controller->window()->geometry(), QRect(c.origin, QSize(412, 608)));
        EXPECT_EQ(controller->window()->minimumSize(), QSize(412, 608));
        controller.reset();
        preferences.remove(LivePanelLayout::cornerKey);
    }
}

TEST_F(LivePanelTest, TheToggleKeyMakesTheWindowOnItsFirstPress) {
    make();
    ASSERT_EQ(controller->window(), nullptr);
    ASSERT_TRUE(keys->press(row(1)));
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(frame(), QRect(1440 - 16 - 412, 46, 412, 608));
    EXPECT_TRUE(controller->window()->property("_q_showWithoutActivating").toBool());
    settle();
    EXPECT_FALSE(controller->window()->mask().isEmpty()) << "the view set its region on the new window";
    ASSERT_TRUE(keys->press(row(1)));
    EXPECT_FALSE(controller->isVisible());
}

TEST_F(LivePanelTest, ASmallScreenGivesASmallerWindowAndNoScreenKeepsItHidden) {
    screens = {{QRect(0, 0, 1000, 500), QRect(0, 0, 1000, 500)}};
    make();
    EXPECT_EQ(frame().size(), QSize(412, 468));
    controller->show(false);
    ASSERT_TRUE(controller->isVisible());
    EXPECT_EQ(frame().size(), QSize(412, 468));
    EXPECT_EQ(controller->window()->minimumSize(), QSize(412, 468));
    screens.clear();
    controller->applyCompact(false);
    EXPECT_FALSE(controller->isVisible()) << "no screen to sit on";
    controller->showWithoutActivating();
    EXPECT_FALSE(controller->isVisible());
    screens = {{QRect(0, 0, 1440, 900), QRect(0, 30, 1440, 870)}};
    controller->applyCompact(false);
    EXPECT_TRUE(controller->isVisible()) << "back once a screen is there";
    EXPECT_EQ(frame(), QRect(1440 - 16 - 412, 46, 412, 608));
}

TEST_F(LivePanelTest, AShowingWithoutAScreenMakesTheWindowOnceOneComes) {
    screens.clear();
    make();
    controller->showWithoutActivating();
    controller->show(true);
    EXPECT_EQ(controller->window(), nullptr) << "nowhere to show it";
    screens = {{QRect(0, 0, 1440, 900), QRect(0, 30, 1440, 870)}};
    controller->applyCompact(false);
    ASSERT_NE(controller->window(), nullptr);
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(frame(), QRect(1440 - 16 - 412, 46, 412, 608));
    EXPECT_EQ(controller->window()->minimumSize(), QSize(412, 608));
}

TEST_F(LivePanelTest, DraggingMovesTheCapsuleClampsItAndAdoptsTheCorner) {
    make();
    controller->show(false);
    const QRect start = frame();
    pointer = QPoint(1200, 60);
    controller->capsuleDragChanged();
    EXPECT_TRUE(controller->isDraggingCapsule());
    // Far past the left edge: the capsule's centre stops 188 inside the visible frame.
    pointer = QPoint(-2000, 60);
    controller->capsuleDragChanged();
    EXPECT_EQ(frame().x() + 206, 188);
    EXPECT_EQ(frame().size(), start.size()) << "a drag never resizes";
    // Into the lower half: the room flips above the capsule, which stays under the pointer.
    pointer = QPoint(-2000, 700);
    QSignalSpy flipped(layout.get(), &LivePanelLayout::compactTooltipBelowChanged);
    controller->capsuleDragChanged();
    EXPECT_FALSE(layout->compactTooltipBelow());
    EXPECT_EQ(flipped.count(), 1);
    EXPECT_EQ(frame().y() + 565, start.y() + 43 + 640);
    settle();
    EXPECT_EQ(layout->corner(), PanelCorner::topRight) << "no adoption during the drag";
    controller->capsuleDragEnded();
    EXPECT_FALSE(controller->isDraggingCapsule());
    EXPECT_EQ(layout->corner(), PanelCorner::bottomLeft);
    EXPECT_EQ(preferences.stringValue(LivePanelLayout::cornerKey), "bottomLeft");
}

TEST_F(LivePanelTest, AMoveByTheDesktopAdoptsTheQuarterAndSwapsTheRoom) {
    make();
    controller->show(false);
    // Someone else puts the window with its capsule in the lower right quarter.
    controller->window()->setPosition(1000, 700 - 43);
    settle();
    EXPECT_EQ(layout->corner(), PanelCorner::bottomRight);
    EXPECT_FALSE(layout->compactTooltipBelow());
    EXPECT_EQ(frame().y() + 565, 700) << "the capsule stayed where it was";
    // The corner's own move does not adopt anything on the way.
    controller->placePanelAtCorner(PanelCorner::topLeft, true);
    settle();
    EXPECT_EQ(layout->corner(), PanelCorner::topLeft);
    ASSERT_TRUE(spinUntil([&] { return frame().topLeft() == QPoint(16, 46); }, 3000));
    settle();
    EXPECT_EQ(layout->corner(), PanelCorner::topLeft);
}

TEST_F(LivePanelTest, ShowingCollapsesAndDropsTheRequest) {
    make();
    layout->setActiveSurface(Surface::transcript);
    layout->setQuickAnswerRequest(QStringLiteral("m-1"));
    controller->show(false);
    EXPECT_TRUE(controller->isVisible());
    EXPECT_FALSE(layout->activeSurface());
    EXPECT_FALSE(layout->quickAnswerRequest());
    // Mapped with a user time of 0 (the offscreen platform activates every window it shows;
    // the X11 test checks the focus).
    EXPECT_TRUE(controller->window()->property("_q_showWithoutActivating").toBool());
}

TEST_F(LivePanelTest, ShortcutsFollowTheirSwitchAndTheMeeting) {
    preferences.setValue(LivePanelLayout::shortcutsKey, false);
    make();
    EXPECT_EQ(hotKeys->count(), 0u) << "nothing is grabbed while shortcuts are off";
    layout->setShortcutsEnabled(true);
    settle();
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->grabs().size(), 7u) << "rows 1 to 7 at once";
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(keys->isGrabbed(row(i))) << i;
    EXPECT_FALSE(keys->isGrabbed(row(8)));

    // A cloud meeting with a service id: row 8 while it records.
    startCloudTranscribed();
    ASSERT_TRUE(spinUntil([&] { return recorder->liveCloudMeetingId().has_value(); }, 5000));
    settle();
    EXPECT_TRUE(keys->isGrabbed(row(8)));
    EXPECT_EQ(keys->grabs().size(), 8u);
    runToEnd(recorder->stop(true));
    settle();
    EXPECT_FALSE(keys->isGrabbed(row(8)));
    EXPECT_EQ(keys->grabs().size(), 7u);

    layout->setShortcutsEnabled(false);
    settle();
    EXPECT_TRUE(keys->grabs().empty());
}

TEST_F(LivePanelTest, TheToggleHidesAndShowsThePanelAsItWas) {
    make();
    controller->show(false);
    layout->setActiveSurface(Surface::note);
    ASSERT_TRUE(keys->press(row(1)));
    EXPECT_FALSE(controller->isVisible());
    ASSERT_TRUE(keys->press(row(1)));
    EXPECT_TRUE(controller->isVisible());
    EXPECT_EQ(layout->activeSurface(), Surface::note) << "the same surface open";
}

TEST_F(LivePanelTest, AnArrowTowardsTheCornersSideBringsADraggedCapsuleBack) {
    preferences.setValue(LivePanelLayout::cornerKey, "topLeft");
    make();
    controller->show(false);
    const QRect home = frame();
    pointer = QPoint(100, 60);
    controller->capsuleDragChanged();
    pointer = QPoint(400, 200);
    controller->capsuleDragChanged();
    controller->capsuleDragEnded();
    ASSERT_NE(frame().topLeft(), home.topLeft());
    ASSERT_EQ(layout->corner(), PanelCorner::topLeft);
    preferences.remove(LivePanelLayout::cornerKey);
    ASSERT_TRUE(keys->press(row(2)));  // Super+Alt+Left
    EXPECT_EQ(preferences.stringValue(LivePanelLayout::cornerKey), "topLeft") << "written again";
    ASSERT_TRUE(spinUntil([&] { return frame().topLeft() == home.topLeft(); }, 3000));
    ASSERT_TRUE(keys->press(row(5)));  // Super+Alt+Down
    EXPECT_EQ(layout->corner(), PanelCorner::bottomLeft);
}

TEST_F(LivePanelTest, PauseKeyResumesAPausedRecordingAndNothingOutsideOne) {
    make();
    ASSERT_TRUE(keys->press(row(6)));
    EXPECT_FALSE(recorder->isPaused()) << "no recording";
    start();
    recorder->pause();
    ASSERT_TRUE(recorder->isPaused());
    ASSERT_TRUE(keys->press(row(6)));
    EXPECT_FALSE(recorder->isPaused());
    ASSERT_TRUE(keys->press(row(6)));
    EXPECT_TRUE(recorder->isPaused());
}

TEST_F(LivePanelTest, QuickAnswerOpensAskForTheCloudMeeting) {
    make();
    controller->requestQuickAnswer();
    EXPECT_FALSE(layout->quickAnswerRequest()) << "no cloud meeting";
    startCloudTranscribed();
    ASSERT_TRUE(spinUntil([&] { return recorder->liveCloudMeetingId().has_value(); }, 5000));
    settle();
    ASSERT_TRUE(keys->press(row(8)));
    EXPECT_EQ(layout->quickAnswerRequest(), recorder->liveCloudMeetingId());
    EXPECT_EQ(layout->activeSurface(), Surface::ask);
    EXPECT_TRUE(controller->isVisible());
}

TEST_F(LivePanelTest, AClickOutsideWhatThePanelDrawsClosesItsSurface) {
    make();
    controller->show(false);
    const QPoint origin = frame().topLeft();
    // The capsule and an open card below it.
    controller->setInputRegion({QRectF(18, 18, 376, 50), QRectF(18, 76, 376, 240)});
    EXPECT_FALSE(controller->window()->mask().isEmpty());
    layout->setActiveSurface(Surface::transcript);
    controller->closeSurfaceOnOutsideClick(origin + QPoint(100, 200));
    EXPECT_EQ(layout->activeSurface(), Surface::transcript) << "a click on the card";
    // An open-file dialog of ours keeps the surface open.
    QObject dialog;
    dialog.setProperty("visible", true);
    OpenFileDialogs::shared().track(&dialog);
    controller->closeSurfaceOnOutsideClick(QPoint(5, 890));
    EXPECT_EQ(layout->activeSurface(), Surface::transcript);
    OpenFileDialogs::shared().untrack(&dialog);
    // The transparent room lets clicks through: a click there is outside.
    controller->closeSurfaceOnOutsideClick(origin + QPoint(100, 500));
    EXPECT_FALSE(layout->activeSurface());
    layout->setActiveSurface(Surface::ask);
    controller->orderOut();
    controller->closeSurfaceOnOutsideClick(QPoint(5, 890));
    EXPECT_EQ(layout->activeSurface(), Surface::ask) << "nothing while hidden";
}

TEST_F(LivePanelTest, TheViewReportsItsDrawnPartsAsTheInputRegion) {
    make();
    controller->show(false);
    settle();
    const QRegion mask = controller->window()->mask();
    ASSERT_FALSE(mask.isEmpty()) << "the view set the region";
    EXPECT_TRUE(mask.contains(QPoint(206, 43))) << "the capsule";
    EXPECT_FALSE(mask.contains(QPoint(206, 400))) << "the room";
    layout->setActiveSurface(Surface::transcript);
    settle();
    EXPECT_TRUE(controller->window()->mask().contains(QPoint(206, 200))) << "the card";
}

}  // namespace
}  // namespace velto::ui::live::testing
