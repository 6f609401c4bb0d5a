// The settings window's live panel rows against the real panel controller: a corner choice
// stores the corner and moves the window, the shortcuts switch registers the hot keys anew; the
// keycaps as this desktop writes them.
#include "LivePanelFixture.h"

#include "ui/live/LivePanelSettingsModel.h"

#include <gtest/gtest.h>

namespace velto::ui::live {
namespace {

using testing::LivePanelTest;

class LivePanelSettingsTest : public LivePanelTest {
protected:
    LivePanelSettingsModel model{nullptr};
    std::vector<std::pair<PanelCorner, bool>> placed;
    bool hasPanel = true;

    // Attaches the rows to the controller, logging each move.
    void attach() {
        make();
        settle();
        model.attach(layout.get(), {[this] { return hasPanel; },
                                    [this](PanelCorner corner, bool animate) {
                                        placed.emplace_back(corner, animate);
                                        controller->placePanelAtCorner(corner, false);
                                    },
                                    [this] { controller->registerPanelHotKeys(); }});
    }
};

TEST_F(LivePanelSettingsTest, ChoosingACornerStoresItAndMovesThePanel) {
    attach();
    model.choose(QStringLiteral("bottomLeft"), false);
    EXPECT_EQ(preferences.stringValue(LivePanelLayout::cornerKey), "bottomLeft");
    EXPECT_EQ(model.corner(), "bottomLeft");
    EXPECT_EQ(placed, (std::vector<std::pair<PanelCorner, bool>>{{PanelCorner::bottomLeft, true}}));
    settle();
    EXPECT_EQ(frame(), QRect(16, 900 - 16 - 608, 412, 608)) << "the bottom left of the visible frame";

    model.choose(QStringLiteral("bottomLeft"), true);
    EXPECT_EQ(placed.back(), std::make_pair(PanelCorner::bottomLeft, false)) << "again, at once under reduce motion";
    model.choose(QStringLiteral("BottomLeft"), false);
    EXPECT_EQ(placed.size(), 2u) << "a text that names no corner does nothing";

    hasPanel = false;
    model.choose(QStringLiteral("topLeft"), false);
    EXPECT_EQ(preferences.stringValue(LivePanelLayout::cornerKey), "topLeft") << "stored without a panel";
    EXPECT_EQ(placed.size(), 2u) << "nothing to move";
}

TEST_F(LivePanelSettingsTest, TurningShortcutsOffUnregistersEveryHotKeyAtOnce) {
    attach();
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->grabs().size(), 7u);
    model.setShortcutsOn(false);
    EXPECT_EQ(preferences.boolValue(LivePanelLayout::shortcutsKey), false);
    EXPECT_FALSE(model.shortcutsEnabled());
    EXPECT_TRUE(keys->grabs().empty()) << "without waiting for the event loop";
    model.setShortcutsOn(true);
    EXPECT_EQ(keys->grabs().size(), 7u);
}

TEST(LivePanelKeycapsTest, ModifiersAreWrittenOutInTheirOrder) {
    struct Case {
        QStringList keys;
        QStringList shown;
    };
    const Case cases[] = {
        {{"⌘", "\\"}, {"Super", "\\"}},
        {{"⌥", "⌘", "←", "↑", "→", "↓"}, {"Alt", "Super", "←", "↑", "→", "↓"}},
        {{"⇧", "⌘", "P"}, {"Shift", "Super", "P"}},
        {{"⌃", "⇧", "⌘", "S"}, {"Ctrl", "Shift", "Super", "S"}},
        {{"⌃", "⇧", "⌘", "A"}, {"Ctrl", "Shift", "Super", "A"}},
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(linuxKeycaps(c.keys), c.shown) << c.keys.join(' ').toStdString();
}

}  // namespace
}  // namespace velto::ui::live
