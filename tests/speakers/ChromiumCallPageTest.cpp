// The Meet reader against a real Chromium showing a call grid whose speaking marker moves every
// 2 s and whose microphone toggles every 3 s: every look returns (libatspi used to wait on itself
// here, for ever), finds the page and its tiles, names the speaker in every look after the first
// one following a change, and follows the microphone.
#include "ChromiumCallPage.h"
#include "platform/accessibility/AtspiAccessibility.h"
#include "speakers/readers/WebCallReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace velto;
using namespace velto::speakers;
using namespace std::chrono_literals;

TEST(ChromiumCallPage, TheMeetReaderFollowsSpeakerAndMicrophoneOnARealBrowser) {
    auto& ax = ax::AtspiAccessibility::shared();
    ax::EnabledScope on(ax);
    ASSERT_TRUE(ax.trusted());
    test::ChromiumCallPage browser("tiles=6&every=2000&micEvery=3000");
    ASSERT_EQ(browser.error(), "");
    const auto page = browser.waitForPage(ax, 60);
    ASSERT_TRUE(page) << "the call page never showed on the accessibility bus";

    Preferences preferences;
    preferences.setValue("speakers.meet.marker", "talking");
    WebCallReader reader(WebCallReader::Surface::meet(), ax, Clock::system(), preferences);
    std::vector<std::string> names;
    for (int i = 0; i < 6; ++i) names.push_back(test::ChromiumCallPage::tileName(i));

    int samples = 0;
    int checkedSpeaker = 0;
    int checkedMic = 0;
    std::optional<int> speaker;
    std::optional<bool> micOn;
    int looksWithSpeaker = 0;
    int looksWithMic = 0;
    std::set<bool> micStates;
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < end) {
        const auto before = test::ChromiumCallPage::shown(*page);
        const auto sample = reader.read();
        const auto after = test::ChromiumCallPage::shown(*page);
        std::this_thread::sleep_for(200ms);  // the monitor's tick
        if (!sample) continue;
        ++samples;
        EXPECT_EQ(sample->names, names);
        EXPECT_EQ(sample->localParticipant, names[0]) << "the tile with the self view";
        // Only looks during which the page did not change are checked.
        if (!before || !after || before->speaker != after->speaker || before->micOn != after->micOn) continue;
        looksWithSpeaker = speaker == before->speaker ? looksWithSpeaker + 1 : 0;
        looksWithMic = micOn == before->micOn ? looksWithMic + 1 : 0;
        speaker = before->speaker;
        micOn = before->micOn;
        // The look right after a change may still show the one before; every later look must not.
        if (sample->byMarker && looksWithSpeaker >= 1) {
            EXPECT_EQ(sample->active, (std::set<std::string>{names[*speaker]})) << "speaker " << *speaker;
            ++checkedSpeaker;
        }
        if (looksWithMic >= 1) {
            EXPECT_EQ(sample->micMuted, std::optional<bool>(!*micOn));
            micStates.insert(*micOn);
            ++checkedMic;
        }
    }
    EXPECT_GE(samples, 40);
    EXPECT_GE(checkedSpeaker, 20) << "the remembered marker is adopted at the first change";
    EXPECT_GE(checkedMic, 20);
    EXPECT_EQ(micStates.size(), 2u) << "both microphone states were seen";
    EXPECT_EQ(reader.callApp(), CallApp::googleMeet);
}
