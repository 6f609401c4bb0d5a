// Which keys ask for the menu bar: F10 alone, and Alt pressed and released with nothing between.
#include "ui/kit/MenuBarKeys.h"

#include <gtest/gtest.h>
#include <vector>

using velto::ui::kit::MenuBarKeyRule;
using Event = MenuBarKeyRule::Event;

namespace {

struct Step {
    Event event;
    int key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool autoRepeat = false;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    // How many of the steps ask for the menu bar, and whether the last one does.
    int asks;
    bool lastAsks;
};

}  // namespace

TEST(MenuBarKeyRule, AsksOnF10AndOnAltAlone) {
    const Step altDown{Event::keyPress, Qt::Key_Alt, Qt::AltModifier};
    const Step altUp{Event::keyRelease, Qt::Key_Alt};
    const Case cases[] = {
        {"F10", {{Event::keyPress, Qt::Key_F10}, {Event::keyRelease, Qt::Key_F10}}, 1, false},
        {"Shift+F10 is the context menu's", {{Event::keyPress, Qt::Key_F10, Qt::ShiftModifier}}, 0, false},
        {"Ctrl+F10", {{Event::keyPress, Qt::Key_F10, Qt::ControlModifier}}, 0, false},
        {"a held F10 asks once", {{Event::keyPress, Qt::Key_F10}, {Event::keyPress, Qt::Key_F10, Qt::NoModifier, true}}, 1, false},
        {"Alt pressed and released", {altDown, altUp}, 1, true},
        {"Alt held (repeats) then released", {altDown, {Event::keyPress, Qt::Key_Alt, Qt::AltModifier, true}, altUp}, 1, true},
        {"Alt+F (a chord)", {altDown, {Event::keyPress, Qt::Key_F, Qt::AltModifier}, {Event::keyRelease, Qt::Key_F, Qt::AltModifier}, altUp}, 0, false},
        {"Alt+Tab (the window manager's)", {altDown, {Event::keyPress, Qt::Key_Tab, Qt::AltModifier}, altUp}, 0, false},
        {"a click while Alt is down", {altDown, {Event::mousePress, 0}, altUp}, 0, false},
        {"Ctrl+Alt", {{Event::keyPress, Qt::Key_Control, Qt::ControlModifier}, {Event::keyPress, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier}, altUp}, 0, false},
        {"a release of Alt never pressed here", {altUp}, 0, false},
        {"Alt twice asks twice", {altDown, altUp, altDown, altUp}, 2, true},
    };
    for (const Case& c : cases) {
        MenuBarKeyRule rule;
        int asks = 0;
        bool last = false;
        for (const Step& s : c.steps) {
            last = rule.feed(s.event, s.key, s.modifiers, s.autoRepeat);
            asks += last ? 1 : 0;
        }
        EXPECT_EQ(asks, c.asks) << c.what;
        EXPECT_EQ(last, c.lastAsks) << c.what;
    }
}
