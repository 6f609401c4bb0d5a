#include "platform/accessibility/FakeAccessibility.h"
#include "speakers/readers/BrowserMeetingPages.h"

#include <gtest/gtest.h>

using namespace velto::speakers;
using namespace velto::speakers::readers;
using namespace velto::platform::accessibility;

TEST(BrowserMeetingPages, ClassifiesMeetingAddresses) {
    const std::vector<std::pair<std::string, std::optional<MeetingService>>> cases{
        {"https://meet.google.com/abc-defg-hij", MeetingService::googleMeet},
        {"https://meet.google.com/", std::nullopt},
        {"https://meet.google.com", std::nullopt},
        {"https://us02web.zoom.us/j/812345", MeetingService::zoom},
        {"https://acme.zoom.us/wc/812345/join", MeetingService::zoom},
        {"https://zoom.us/signin", std::nullopt},
        {"https://TEAMS.MICROSOFT.COM/_#/calendar", MeetingService::teams},
        {"https://teams.live.com/meet/123", MeetingService::teams},
        {"https://teams.cloud.microsoft/", MeetingService::teams},
        {"https://app.slack.com/huddle/T1/C2", MeetingService::slack},
        {"https://app.slack.com/client/T1/C2", std::nullopt},
        {"https://acme.webex.com/meet/ann", MeetingService::webex},
        {"https://acme.webex.com/webappng/sites", std::nullopt},
        {"https://example.com/meet.google.com/x", std::nullopt},
        {"not a url", std::nullopt},
    };
    for (const auto& [url, service] : cases) EXPECT_EQ(BrowserMeetingPages::classifyMeetingURL(url), service) << url;
    EXPECT_EQ(BrowserMeetingPages::classifyMeetingURL(std::nullopt), std::nullopt);
}

TEST(BrowserMeetingPages, ListsPagesOfBrowsersAndForgetsSwitchedProcessesWithoutTrust) {
    FakeAccessibility ax;
    auto addPage = [](const std::shared_ptr<FakeNode>& app, const std::string& url, bool focused = false) {
        auto window = app->add(makeNode(Role::window, url));
        window->focused = focused;
        auto tabs = window->add(makeNode(Role::tabGroup));
        tabs->add(makeNode(Role::webArea))->url = "https://meet.google.com/hidden-in-tabs";
        window->add(makeNode(Role::group))->add(makeNode(Role::webArea))->url = url;
    };
    addPage(ax.addApplication(1, "chrome"), "https://meet.google.com/aaa-bbbb-ccc", true);
    addPage(ax.addApplication(2, "gedit"), "https://meet.google.com/not-a-browser");
    auto ff = ax.addApplication(3, "firefox-esr");
    addPage(ff, "https://teams.microsoft.com/x");
    addPage(ff, "https://example.com/");
    BrowserMeetingPages pages(ax);
    auto found = pages.meetingPages();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].service, MeetingService::googleMeet);
    EXPECT_EQ(found[1].service, MeetingService::teams);
    EXPECT_EQ(pages.enabled, (std::set<int64_t>{1})) << "Firefox needs no switch";
    pages.meetingPages();
    EXPECT_EQ(ax.manualAccessibilityRequests().size(), 1u) << "switched once per process";
    ax.setTrusted(false);
    EXPECT_TRUE(pages.meetingPages().empty());
    EXPECT_TRUE(pages.enabled.empty());
}

TEST(BrowserMeetingPages, CallControlButton) {
    FakeAccessibility ax;
    auto page = makeNode(Role::webArea);
    EXPECT_EQ(BrowserMeetingPages::findCallControlButton(ax.element(page)), std::nullopt);
    page->add(makeNode(Role::button))->description = "Turn off microphone";
    EXPECT_EQ(BrowserMeetingPages::findCallControlButton(ax.element(page)), std::optional<bool>(false));
    page->add(makeNode(Role::group))->add(makeNode(Role::button, "Leave call"));
    EXPECT_EQ(BrowserMeetingPages::findCallControlButton(ax.element(page)), std::optional<bool>(true));
}
