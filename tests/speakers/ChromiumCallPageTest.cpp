// The Meet reader against a real Chromium showing a call grid whose speaking marker moves every
// 2 s, whose microphone toggles every 3 s and where a seventh participant joins and leaves every
// 5 s: every look returns (libatspi used to wait on itself here, for ever), and every look after
// the first one following a change names the page's tiles, its speaker and its microphone state.
// VELTO_SOAK_SECONDS runs it longer than the default 20 s.
#include "ChromiumCallPage.h"
#include "platform/accessibility/AtspiAccessibility.h"
#include "support/AccessibilityWalk.h"
#include "speakers/readers/WebCallReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace velto;
using namespace velto::core;
using namespace velto::store::model;
using namespace velto::speakers;
using namespace velto::speakers::readers;
using namespace std::chrono_literals;

TEST(ChromiumCallPage, TheMeetReaderFollowsTilesSpeakerAndMicrophoneOnARealBrowser) {
    auto& ax = platform::accessibility::AtspiAccessibility::shared();
    platform::accessibility::EnabledScope on(ax);
    ASSERT_TRUE(ax.trusted());
    test::ChromiumCallPage browser("tiles=6&every=2000&micEvery=3000&join=5000");
    ASSERT_EQ(browser.error(), "");
    const auto page = browser.waitForPage(ax, 60);
    ASSERT_TRUE(page) << "the call page never showed on the accessibility bus";

    Preferences preferences;
    preferences.setValue("speakers.meet.marker", "talking");
    WebCallReader reader(WebCallReader::Surface::meet(), ax, Clock::system(), preferences);
    auto namesOf = [](int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) names.push_back(test::ChromiumCallPage::tileName(i));
        return names;
    };

    const char* soak = std::getenv("VELTO_SOAK_SECONDS");
    const auto duration = std::chrono::seconds(soak ? std::atoi(soak) : 20);
    int samples = 0;
    int checked = 0;
    int wrongSpeaker = 0;
    std::optional<test::ChromiumCallPage::Shown> previous;
    int looksUnchanged = 0;
    std::set<bool> micStates;
    std::set<int> tileCounts;
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        const auto before = test::ChromiumCallPage::shown(*page);
        const auto sample = reader.read();
        const auto after = test::ChromiumCallPage::shown(*page);
        std::this_thread::sleep_for(200ms);  // the monitor's tick
        if (!sample) continue;
        ++samples;
        EXPECT_EQ(sample->localParticipant, namesOf(1)[0]) << "the tile with the self view";
        // Only looks during which the page did not change are checked, and not the first one
        // after a change, which may still show the page before it.
        if (!before || !after || !(*before == *after)) continue;
        looksUnchanged = previous == before ? looksUnchanged + 1 : 0;
        previous = before;
        if (looksUnchanged < 1 || !sample->byMarker) continue;
        ++checked;
        EXPECT_EQ(sample->names, namesOf(before->tiles));
        if (sample->active != std::set<std::string>{test::ChromiumCallPage::tileName(before->speaker)}) ++wrongSpeaker;
        EXPECT_EQ(sample->micMuted, std::optional<bool>(!before->micOn));
        micStates.insert(before->micOn);
        tileCounts.insert(static_cast<int>(sample->names.size()));
    }
    EXPECT_GE(samples, 40);
    EXPECT_GE(checked, 20) << "the remembered marker is adopted at the first change";
    EXPECT_EQ(wrongSpeaker, 0);
    EXPECT_EQ(micStates.size(), 2u) << "both microphone states were seen";
    EXPECT_EQ(tileCounts, (std::set<int>{6, 7})) << "the guest was seen joining and leaving";
    EXPECT_EQ(reader.callApp(), CallApp::googleMeet);
}


TEST(ChromiumCallPage, TheBulkReadOfAPageGivesWhatReadingItAttributeByAttributeGives) {
    auto& ax = platform::accessibility::AtspiAccessibility::shared();
    platform::accessibility::EnabledScope on(ax);
    ASSERT_TRUE(ax.trusted());
    test::ChromiumCallPage browser("tiles=6&every=0");
    ASSERT_EQ(browser.error(), "");
    const auto page = browser.waitForPage(ax, 60);
    ASSERT_TRUE(page) << "the call page never showed on the accessibility bus";
    // The page is whole once its last tile's name shows.
    std::vector<platform::accessibility::TreeNode> bulk;
    for (int i = 0; i < 100; ++i) {
        bulk.clear();
        ASSERT_TRUE(page->readTree(5000, bulk));
        const bool whole = std::any_of(bulk.begin(), bulk.end(), [](const platform::accessibility::TreeNode& n) {
            return n.value == test::ChromiumCallPage::tileName(5) || n.title == test::ChromiumCallPage::tileName(5);
        });
        if (whole) break;
        std::this_thread::sleep_for(100ms);
    }
    std::vector<platform::accessibility::TreeNode> single;
    platform::accessibility::reference::walkAttributeByAttribute(*page, std::nullopt, single);
    velto::platform::accessibility::reference::expectSameNodes(bulk, single);
    const auto withClasses = std::count_if(bulk.begin(), bulk.end(), [](const platform::accessibility::TreeNode& n) { return !n.classes.empty(); });
    EXPECT_GE(withClasses, 6) << "the tiles' DOM classes are read";
}
