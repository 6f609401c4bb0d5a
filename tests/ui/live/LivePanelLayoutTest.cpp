// The panel's layout over the typed preferences, its corners, the geometry's pure functions and
// the hot-key registry on the fake back end.
#include "core/Preferences.h"
#include "platform/hotkeys/FakeHotKeys.h"
#include "ui/live/HotKeyCenter.h"
#include "ui/live/LivePanelGeometry.h"
#include "ui/live/LivePanelLayout.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>

namespace velto::ui::live {
namespace {

using Surface = LivePanelLayout::Surface;
namespace g = geometry;

TEST(LivePanelLayoutTest, WithNoStoredPreferencesEverySettingHasItsDefault) {
    core::Preferences preferences;
    LivePanelLayout layout(preferences);
    EXPECT_TRUE(layout.isCompact());
    EXPECT_TRUE(layout.isHiddenFromShare());
    EXPECT_TRUE(layout.shortcutsEnabled());
    EXPECT_TRUE(layout.compactTooltipBelow());
    EXPECT_EQ(layout.corner(), PanelCorner::topRight);
    EXPECT_FALSE(layout.activeSurface());
    EXPECT_FALSE(layout.quickAnswerRequest());
    EXPECT_TRUE(preferences.keys().empty()) << "reading writes nothing back";
}

TEST(LivePanelLayoutTest, StoredValuesReadByTheirRules) {
    struct Case {
        nlohmann::json corner;
        PanelCorner expected;
    };
    const Case corners[] = {
        {"bottomLeft", PanelCorner::bottomLeft}, {"topLeft", PanelCorner::topLeft},
        {"bottomright", PanelCorner::topRight},  {"BottomRight", PanelCorner::topRight},
        {"", PanelCorner::topRight},             {"middle", PanelCorner::topRight},
        {3, PanelCorner::topRight},
    };
    for (const auto& c : corners) {
        core::Preferences preferences;
        preferences.setValue(LivePanelLayout::cornerKey, c.corner);
        EXPECT_EQ(LivePanelLayout(preferences).corner(), c.expected) << c.corner.dump();
    }
    core::Preferences preferences;
    preferences.setValue(LivePanelLayout::shortcutsKey, "false");
    preferences.setValue(LivePanelLayout::compactKey, false);
    preferences.setValue(LivePanelLayout::hiddenFromShareKey, false);
    LivePanelLayout layout(preferences);
    EXPECT_TRUE(layout.shortcutsEnabled()) << "a text is not a boolean";
    EXPECT_FALSE(layout.isCompact());
    EXPECT_FALSE(layout.isHiddenFromShare());
}

TEST(LivePanelLayoutTest, EveryAssignmentWritesAndOnlyAChangeNotifies) {
    core::Preferences preferences;
    LivePanelLayout layout(preferences);
    QSignalSpy corner(&layout, &LivePanelLayout::cornerChanged);
    QSignalSpy shortcuts(&layout, &LivePanelLayout::shortcutsEnabledChanged);
    QSignalSpy written(&preferences, &core::Preferences::changed);

    layout.setCorner(PanelCorner::topRight);
    EXPECT_EQ(corner.count(), 0);
    EXPECT_EQ(preferences.stringValue(LivePanelLayout::cornerKey), "topRight") << "an equal value is written too";
    layout.setCorner(PanelCorner::bottomRight);
    EXPECT_EQ(corner.count(), 1);
    EXPECT_EQ(preferences.stringValue(LivePanelLayout::cornerKey), "bottomRight");

    layout.setShortcutsEnabled(true);
    EXPECT_EQ(shortcuts.count(), 0);
    EXPECT_EQ(preferences.boolValue(LivePanelLayout::shortcutsKey), true);
    layout.setShortcutsEnabled(false);
    layout.setHiddenFromShare(false);
    layout.setCompact(true);
    EXPECT_EQ(shortcuts.count(), 1);
    EXPECT_EQ(preferences.boolValue(LivePanelLayout::shortcutsKey), false);
    EXPECT_EQ(preferences.boolValue(LivePanelLayout::hiddenFromShareKey), false);
    EXPECT_EQ(preferences.boolValue(LivePanelLayout::compactKey), true);
    EXPECT_EQ(written.count(), 6);

    QSignalSpy surface(&layout, &LivePanelLayout::activeSurfaceChanged);
    layout.setActiveSurface(Surface::note);
    layout.setActiveSurface(Surface::note);
    layout.setActiveSurfaceValue(-1);
    EXPECT_EQ(surface.count(), 2);
    layout.setQuickAnswerRequest(QStringLiteral("m-1"));
    EXPECT_EQ(layout.takeQuickAnswerRequest(), QStringLiteral("m-1"));
    EXPECT_FALSE(layout.quickAnswerRequest());
}

TEST(PanelCornerTest, RawValuesAndNeighbours) {
    using C = PanelCorner;
    using D = PanelDirection;
    for (C c : {C::topLeft, C::topRight, C::bottomLeft, C::bottomRight}) EXPECT_EQ(panelCornerFromRaw(rawValue(c)), c);
    EXPECT_EQ(rawValue(C::bottomRight), QStringLiteral("bottomRight"));
    const C table[4][4] = {
        // left, right, up, down
        {C::topLeft, C::topRight, C::topLeft, C::bottomLeft},
        {C::topLeft, C::topRight, C::topRight, C::bottomRight},
        {C::bottomLeft, C::bottomRight, C::topLeft, C::bottomLeft},
        {C::bottomLeft, C::bottomRight, C::topRight, C::bottomRight},
    };
    for (int from = 0; from < 4; ++from)
        for (int move = 0; move < 4; ++move)
            EXPECT_EQ(neighbour(C(from), D(move)), table[from][move]) << rawValue(C(from)).toStdString() << " " << move;
}

// ---- Geometry (y grows downwards)

const QRect kVisible(0, 30, 1440, 870);  // a 1440 × 900 screen with a 30-point bar on top

TEST(LivePanelGeometryTest, CompactSizeAndCornerPlacement) {
    EXPECT_EQ(g::compactSize(kVisible), QSize(412, 608));
    EXPECT_EQ(g::compactSize(QRect(0, 0, 1000, 500)), QSize(412, 468));
    EXPECT_EQ(g::compactSize(QRect(0, 0, 300, 200)), QSize(268, 168));

    const QSize size(412, 608);
    struct Case {
        PanelCorner corner;
        QPoint origin;
    };
    const Case cases[] = {
        {PanelCorner::topLeft, {16, 46}},
        {PanelCorner::topRight, {1440 - 16 - 412, 46}},
        {PanelCorner::bottomLeft, {16, 900 - 16 - 608}},
        {PanelCorner::bottomRight, {1440 - 16 - 412, 900 - 16 - 608}},
    };
    for (const auto& c : cases) EXPECT_EQ(g::cornerOrigin(kVisible, size, c.corner), c.origin) << int(c.corner);
    // In the bottom-left corner the capsule's bottom edge is 34 above the visible frame's.
    const QRect frame(g::cornerOrigin(kVisible, size, PanelCorner::bottomLeft), size);
    const QPointF center = g::capsuleCenter(frame, false);
    EXPECT_DOUBLE_EQ(center.y() + 25, 900 - 34);
    EXPECT_DOUBLE_EQ(center.x(), 16 + 206);
    EXPECT_EQ(g::capsuleCenter(QRect(100, 100, 412, 608), true), QPointF(306, 143));
    EXPECT_EQ(g::windowOriginForCapsule(QPointF(306, 143), size, true), QPoint(100, 100));
    EXPECT_EQ(g::windowOriginForCapsule(QPointF(306, 665), size, false), QPoint(100, 100));
}

TEST(LivePanelGeometryTest, DragClampsTheCapsuleAndFlipsItsSide) {
    const QPointF start(700, 100);
    // Far past the left edge: the centre stops 188 inside the visible frame.
    EXPECT_EQ(g::draggedCenter(start, QPointF(700, 100), QPointF(-500, 100), kVisible), QPointF(188, 100));
    // Past the top: 25 inside.
    EXPECT_EQ(g::draggedCenter(start, QPointF(700, 100), QPointF(700, -400), kVisible), QPointF(700, 55));
    // From the upper to the lower half: the room swaps sides and the window jumps by 522.
    const QPointF moved = g::draggedCenter(start, QPointF(700, 100), QPointF(700, 700), kVisible);
    EXPECT_FALSE(g::isUpperHalf(moved, kVisible));
    const QSize size(412, 608);
    EXPECT_EQ(g::windowOriginForCapsule(moved, size, true).y() - g::windowOriginForCapsule(moved, size, false).y(), 522);
    // A visible frame narrower than the capsule: the centre stays in its middle.
    EXPECT_EQ(g::draggedCenter(start, start, QPointF(0, 0), QRect(0, 0, 300, 40)), QPointF(150, 20));
}

TEST(LivePanelGeometryTest, CornerOfAPointOnTheMiddleLines) {
    const QPointF middle(720, 465);
    EXPECT_EQ(g::cornerAt(middle, kVisible), PanelCorner::topRight) << "on both lines: top, right";
    EXPECT_EQ(g::cornerAt(QPointF(719, 465.5), kVisible), PanelCorner::bottomLeft);
    EXPECT_EQ(g::cornerAt(QPointF(100, 100), kVisible), PanelCorner::topLeft);
    EXPECT_EQ(g::cornerAt(QPointF(1400, 800), kVisible), PanelCorner::bottomRight);
    const std::vector<g::ScreenArea> screens = {{QRect(0, 0, 1440, 900), kVisible},
                                                {QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1050)}};
    EXPECT_EQ(g::screenAt(screens, QPointF(2000, 10), &screens[0]), &screens[1]);
    EXPECT_EQ(g::screenAt(screens, QPointF(-5, 10), &screens[0]), &screens[0]) << "the fallback";
}

// ---- Hot-key registry

class HotKeyCenterTest : public ::testing::Test {
protected:
    platform::hotkeys::FakeHotKeys* fake = nullptr;
    HotKeyCenter center{[this] {
        auto made = std::make_unique<platform::hotkeys::FakeHotKeys>();
        fake = made.get();
        return made;
    }};
    const KeyCombination a{platform::hotkeys::keysym::a, platform::hotkeys::super};
    const KeyCombination b{platform::hotkeys::keysym::s, platform::hotkeys::super};
};

TEST_F(HotKeyCenterTest, IdentifiersAreNeverGivenTwice) {
    int presses = 0;
    EXPECT_TRUE(center.registerHotKey(a, [&] { ++presses; }));
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->attempts.back().first, 1u);
    EXPECT_TRUE(center.registerHotKey(b, [] {}));
    EXPECT_EQ(center.backendsMade(), 1) << "one handler for every registration";
    center.unregisterAll();
    EXPECT_TRUE(fake->grabs().empty());
    EXPECT_TRUE(center.registerHotKey(a, [&] { ++presses; }));
    EXPECT_EQ(fake->attempts.back().first, 3u);
    EXPECT_EQ(center.backendsMade(), 1);
    EXPECT_TRUE(fake->press(a));
    EXPECT_EQ(presses, 1);
}

TEST_F(HotKeyCenterTest, ARefusalSpendsItsIdentifierAndStoresNothing) {
    int aPresses = 0, bPresses = 0;
    ASSERT_TRUE(center.registerHotKey(a, [&] { ++aPresses; }));
    fake->held.push_back(b);
    EXPECT_FALSE(center.registerHotKey(b, [&] { ++bPresses; }));
    EXPECT_EQ(center.nextId(), 3u);
    EXPECT_EQ(center.count(), 1u);
    center.handle(2);
    EXPECT_EQ(bPresses, 0);
    EXPECT_TRUE(fake->press(a));
    EXPECT_EQ(aPresses, 1) << "the earlier registration keeps working";
    center.unregisterAll();
    center.handle(1);
    EXPECT_EQ(aPresses, 1) << "no action after unregistering";
}

TEST_F(HotKeyCenterTest, TheCountersEndRefusesInsteadOfReusing) {
    center.setNextIdForTesting(std::numeric_limits<quint32>::max());
    EXPECT_TRUE(center.registerHotKey(a, [] {}));
    EXPECT_EQ(fake->attempts.back().first, std::numeric_limits<quint32>::max());
    EXPECT_FALSE(center.registerHotKey(b, [] {}));
    EXPECT_EQ(fake->attempts.size(), 1u) << "no identifier was left to try";
}

TEST(HotKeyCenterNullTest, WithoutABackEndEveryRegistrationFailsAndTriesAgain) {
    int made = 0;
    HotKeyCenter center([&]() -> std::unique_ptr<platform::hotkeys::HotKeyBackend> {
        ++made;
        return nullptr;
    });
    EXPECT_FALSE(center.registerHotKey({platform::hotkeys::keysym::a, 0}, [] {}));
    EXPECT_FALSE(center.registerHotKey({platform::hotkeys::keysym::a, 0}, [] {}));
    EXPECT_EQ(made, 2);
    HotKeyCenter null([] { return std::make_unique<platform::hotkeys::NullHotKeys>(); });
    EXPECT_FALSE(null.registerHotKey({platform::hotkeys::keysym::a, 0}, [] {}));
    EXPECT_EQ(null.backendsMade(), 1);
}

}  // namespace
}  // namespace velto::ui::live
