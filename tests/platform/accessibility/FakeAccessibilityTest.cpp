#include "platform/accessibility/FakeAccessibility.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace velto::platform::accessibility;

TEST(FakeAccessibility, LoadsAFixtureAndReadsItLikeARealTree) {
    auto fake = FakeAccessibility::fromJson(nlohmann::json::parse(R"({
      "applications": [{"pid": 7, "identifier": "chrome", "windows": [
        {"role": "window", "title": "Meet", "focused": true, "children": [
          {"id": "page", "role": "webArea", "url": "https://meet.google.com/abc-defg-hij", "children": [
            {"id": "main", "role": "landmark", "subrole": "main", "classes": ["a", "b"]},
            {"id": "gone", "role": "button", "title": "x", "unreadable": true}
          ]}
        ]}
      ]}]})"));
    const auto apps = fake->runningApplications();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].identifier, "chrome");
    const auto windows = fake->windows(apps[0].element);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(fake->focusedWindow(apps[0].element), windows[0]);
    const auto page = windows[0].children().at(0);
    EXPECT_EQ(page.url(), "https://meet.google.com/abc-defg-hij");
    const auto info = page.read();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->role, Role::webArea);
    ASSERT_EQ(info->children.size(), 2u);
    EXPECT_EQ(info->children[0].subrole(), "main");
    EXPECT_EQ(info->children[0].classes(), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(info->children[1].role());
    EXPECT_FALSE(info->children[1].read());
    EXPECT_TRUE(info->children[0] == fake->element(fake->find("main")));
    EXPECT_FALSE(info->children[0] == info->children[1]);

    fake->find("main")->unreadable = true;
    EXPECT_FALSE(info->children[0].role()) << "fixture nodes stay editable after loading";
}

TEST(FakeAccessibility, RejectsAnUnknownRoleAndAPidThatIsNotAWholeNumber) {
    for (const char* fixture : {R"({"applications": [{"pid": 1, "windows": [{"role": "spaceship"}]}]})",
                                R"({"applications": [{"pid": 1.5}]})",
                                R"({"applications": [{"pid": 520222222222222222222222222222222222220}]})",
                                R"({"applications": [{"pid": "7"}]})"}) {
        EXPECT_THROW(FakeAccessibility::fromJson(nlohmann::json::parse(fixture)), std::runtime_error) << fixture;
    }
}

TEST(EnabledScope, SwitchesTheSessionFlagOnOnlyWhenItWasOffAndPutsItBack) {
    FakeAccessibility fake;
    {
        EnabledScope scope(fake);
        EXPECT_EQ(fake.enabled(), std::optional<bool>(true));
    }
    EXPECT_EQ(fake.enabled(), std::optional<bool>(false));
    fake.setEnabled(true);
    { EnabledScope scope(fake); }
    EXPECT_EQ(fake.enabled(), std::optional<bool>(true)) << "a flag the user had on stays on";
}
